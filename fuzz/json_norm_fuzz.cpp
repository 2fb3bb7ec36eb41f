// The JSON reader, the norm reader and the reader of a run's output on arbitrary input: they
// never crash, a refusal says where; an accepted norm has shares from 0 to 100 summing to 100
// per class; a run's output merges alone exactly when it passes the checks; and any byte
// string the JSON writer escapes reads back as the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "results/json_value.h"
#include "results/letter_norm.h"
#include "results/run_json.h"
#include "results/run_merge.h"
#include "results/text_escape.h"

using namespace tallix;
using tallix::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Result<JsonValue> json = ParseJson(text);
    if (!json) Check(json.error().starts_with("line "));

    const Result<LetterNorm> norm = ParseNorm(text);
    if (norm) {
        Check(json.ok());
        Check(norm->rus || norm->eng);
        for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
            const std::vector<double>* shares = norm->Shares(c);
            if (shares == nullptr) continue;
            Check(shares->size() == static_cast<std::size_t>(SlotCount(c)));
            double sum = 0;
            for (double s : *shares) {
                Check(s >= 0 && s <= 100);
                sum += s;
            }
            Check(std::fabs(sum - 100) < 1e-6);
        }
    } else {
        Check(!norm.error().empty());
    }

    // A run's output read back for merging: accepted only as JSON, with shares in range.
    const Result<RunJson> run = ReadRunJson(text);
    if (run) {
        Check(json.ok() && !run->paths.empty());
        for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
            Check(run->totals[i] >= 0);
            Check(run->recordShare[i] >= 0 && run->recordShare[i] <= 100);
            Check(run->highestShare[i] >= 0 && run->highestShare[i] <= 100);
        }
        // What passes the checks merges alone, its counts adding up to its total.
        const bool adds = CheckRunJson(*run).ok();
        RunMerger merger;
        Check(merger.Add(*run, "input").ok() == adds);
        if (adds) {
            Check(merger.stats().totalChars == run->stated.totalChars);
            Check(merger.stats().totals == run->totals);
        }
    } else {
        Check(!run.error().empty());
    }

    const Result<JsonValue> back = ParseJson(JsonString(text));
    Check(back.ok() && back->isString() && back->string() == text);
    return 0;
}
