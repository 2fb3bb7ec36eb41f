// Prints the code page that detection settles on for each of many small texts, the way the
// scanner settles it for a file of exactly those bytes. The texts come on stdin, each ended by a
// NUL byte; one name per text ("win", "dos", "utf8", ...) goes to stdout, one a line.
// bench/detection_figures.py feeds it and tallies the answers.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/scanner.h"

namespace {

// One text held in memory, read as a file is.
class TextSource final : public tallix::ByteSource {
  public:
    explicit TextSource(const std::string& text) : text_(text) {}
    std::int64_t Length() const override { return static_cast<std::int64_t>(text_.size()); }
    tallix::Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, text_.size() - position_);
        std::memcpy(buffer, text_.data() + position_, n);
        position_ += n;
        return n;
    }
    tallix::Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                                       std::int64_t offset) override {
        const auto from = std::min(text_.size(), static_cast<std::size_t>(offset));
        const std::size_t n = std::min(size, text_.size() - from);
        std::memcpy(buffer, text_.data() + from, n);
        return n;
    }

  private:
    const std::string& text_;
    std::size_t position_ = 0;
};

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    const std::string input{std::istreambuf_iterator<char>(std::cin), {}};
    tallix::FileScanner scanner;
    std::string out;
    std::size_t begin = 0;
    while (begin < input.size()) {
        std::size_t end = input.find('\0', begin);
        if (end == std::string::npos) end = input.size();
        const std::string text = input.substr(begin, end - begin);
        TextSource source(text);
        auto scan = scanner.Scan(source, true, tallix::CodePage::Win, nullptr);
        if (!scan) {
            std::fprintf(stderr, "detect_pages: %s\n", scan.error().c_str());
            return 1;
        }
        out += tallix::CodePageName(scan->page);
        out += '\n';
        begin = end + 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
