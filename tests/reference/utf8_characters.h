#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/character_tally.h"
#include "core/utf8.h"

namespace tallix {

/// For a failure's message: "U+0436 x 3", "byte 0xFF x 1".
inline void PrintTo(const CharacterCount& c, std::ostream* os) {
    char text[32];
    if (c.code >= kInvalidByte) {
        std::snprintf(text, sizeof text, "byte 0x%02X",
                      static_cast<unsigned>(c.code - kInvalidByte));
    } else {
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c.code));
    }
    *os << text << " x " << c.count;
}

}  // namespace tallix

namespace tallix::reference {

// The plain decoder of the listing: a valid sequence is its character; every other byte is an
// entry of its own.
inline CharacterCounts Utf8Characters(const std::vector<std::uint8_t>& text) {
    std::map<char32_t, Count> counts;
    const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    for (std::size_t i = 0; i < text.size();) {
        const int length = Utf8SequenceLength(text.data() + i, text.size() - i);
        if (length > 0) {
            ++counts[DecodeUtf8(view, i).codePoint];
            i += static_cast<std::size_t>(length);
        } else {
            ++counts[kInvalidByte + text[i]];
            ++i;
        }
    }
    CharacterCounts out;
    for (const auto& [c, n] : counts) out.push_back({c, n});
    return out;
}

}  // namespace tallix::reference
