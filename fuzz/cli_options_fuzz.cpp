// The command-line parser on arbitrary arguments (the input split at NUL bytes): it never
// crashes, and whatever it accepts or refuses stays within its contract; a refusal's message
// shows every byte of what it quotes visibly, so no argument can act on the terminal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "fuzz/fuzz_checks.h"
#include "results/quoting.h"

using namespace tallix;
using tallix::fuzz::Check;
using tallix::fuzz::Visible;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() <= 64; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());

    const auto parsed = tallix::cli::ParseCliOptions(static_cast<int>(argv.size()), argv.data());
    if (!parsed) {
        Check(!parsed.error().empty() && Visible(parsed.error()));
        return 0;
    }
    const tallix::cli::CliOptions& o = *parsed;
    if (!o.help && !o.version) {
        Check(!o.paths.empty());
        for (const std::string& path : o.paths) Check(!path.empty());
    }
    // Patterns that were taken match any name without failing.
    if (o.globs) {
        for (const std::string& a : args) {
            o.globs->TakesFile(a);
            o.globs->EntersFolder(a);
        }
    }
    if (o.jobs != 0) Check(o.jobs <= 1024);
    if (o.reportPath) Check(!o.reportPath->empty());

    // Any byte string, quoted, is visible text.
    for (const std::string& a : args) Check(Visible(QuoteName(a)) && Visible(QuoteValue(a)));
    return 0;
}
