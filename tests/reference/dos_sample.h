#pragma once

#include <cstddef>
#include <cstdint>

namespace tallix::reference {

/// The plain form of the Dos-or-Win judgement, written out from its rule for the tests to check
/// the program's judgement against: over the first 10000 of `size` bytes, bytes 128..175 are Dos
/// hits; 184, 192..199, 202..204, 206..223 and 242..255 are Win hits; Dos wins ties.
inline bool IsDosSample(const std::uint8_t* data, std::size_t size) {
    if (size > 10000) size = 10000;
    long dos = 0, win = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int b = data[i];
        if (b >= 128 && b <= 175) {
            ++dos;
        } else if (b == 184 || (b >= 192 && b <= 199) || (b >= 202 && b <= 204) ||
                   (b >= 206 && b <= 223) || b >= 242) {
            ++win;
        }
    }
    return dos >= win;
}

}  // namespace tallix::reference
