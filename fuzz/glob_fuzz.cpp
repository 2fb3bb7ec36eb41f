// The glob patterns of -g on arbitrary input, as long as a command-line argument may be: the
// input up to its first NUL byte is a pattern, the pieces after it names. A pattern is taken or
// refused with a visible reason, and matching any name ends (the fuzzer's timeout catches one
// that takes too long). Each name, written as a pattern with its special characters quoted,
// matches itself and not a longer name; as many stars as the first byte says before or after it
// change nothing.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "platform/glob_filter.h"

using namespace tallix;
using tallix::fuzz::Check;
using tallix::fuzz::Visible;

namespace {

// A name as an anchored pattern that matches just that name: ASCII signs and blanks quoted.
std::string Quoted(const std::string& name) {
    std::string p = "/";
    for (char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80 && !std::isalnum(b)) p += '\\';
        p += ch;
    }
    return p;
}

bool Takes(const std::string& pattern, const std::string& name) {
    GlobFilter filter;
    Check(filter.Add(pattern).ok());
    return filter.TakesFile(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            pieces.emplace_back();
        } else {
            pieces.back() += static_cast<char>(data[i]);
        }
    }
    GlobFilter filter;
    if (Status s = filter.Add(pieces[0]); !s) Check(!s.error().empty() && Visible(s.error()));
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        filter.TakesFile(pieces[i]);
        filter.EntersFolder(pieces[i]);
    }

    const std::string stars(size > 0 ? std::size_t{data[0]} * 200 : 0, '*');
    for (std::size_t i = 1; i < pieces.size() && i <= 4; ++i) {
        const std::string& name = pieces[i];
        if (name.empty() || name.back() == '/' || name.size() > 4096) continue;
        const std::string quoted = Quoted(name);
        Check(Takes(quoted, name));
        Check(!Takes(quoted, name + "x"));
        Check(Takes("/" + stars + quoted.substr(1), name));
        Check(Takes(quoted + stars, name));
    }
    return 0;
}
