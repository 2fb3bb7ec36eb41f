// The scanner with detection on arbitrary bytes: the page it settles on is the one detection
// gives for the first block, and its counts are those of the plain one-byte-at-a-time count
// under that page, whatever the size of the reads.
#include <cstdint>
#include <cstdlib>

#include "core/code_page.h"
#include "core/detection.h"
#include "core/scanner.h"
#include "core/utf8_histogram.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/memory_source.h"
#include "tests/reference/utf8_counted_byte.h"

using namespace tallix;
using tallix::fuzz::Check;
using tallix::fuzz::MemorySource;

namespace {

// Slot 0 holds the characters in none of the classes: in UTF-8 every character begins with a
// byte other than 0x80..0xBF, and those that have no counted cp1251 byte are in slot 0.
SlotCounts ReferenceCounts(const std::uint8_t* data, std::size_t size, CodePage page) {
    SlotCounts counts{};
    std::uint8_t before = 0;
    std::int64_t characters = 0, counted = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = data[i];
        characters += page != CodePage::Utf8 || (b & 0xC0) != 0x80;
        if (page == CodePage::Utf8) {
            b = reference::Utf8CountedByte(before, data[i]);
            before = data[i];
            if (b == 0) continue;
        }
        if (const int slot = TableFor(page)[b]; slot != 0) {
            ++counts[static_cast<std::size_t>(slot)];
            ++counted;
        }
    }
    counts[0] = characters - counted;
    return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t inputSize) {
    if (inputSize == 0) return 0;
    // The first byte chooses how many bytes a read hands out (0: as many as asked for).
    const std::size_t piece = input[0] == 0 ? inputSize : input[0];
    const std::uint8_t* data = input + 1;
    const std::size_t size = inputSize - 1;

    FileScanner scanner;
    MemorySource file(data, size, piece);
    const Result<FileScan> detected = scanner.Scan(file, true, CodePage::Win, nullptr);
    Check(detected.ok());
    const CodePage page = DetectCodePage(data, std::min(size, kDetectionSample));
    Check(detected->page == page);
    Check(detected->length == static_cast<std::int64_t>(size));
    Check(detected->counts == ReferenceCounts(data, size, page));

    for (const CodePageInfo& info : kCodePages) {
        MemorySource again(data, size, piece);
        const Result<FileScan> chosen = scanner.Scan(again, false, info.page, nullptr);
        Check(chosen.ok() && chosen->page == info.page);
        Check(chosen->counts == ReferenceCounts(data, size, info.page));
    }
    return 0;
}
