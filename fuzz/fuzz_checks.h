#pragma once

#include <cstdlib>
#include <string>

namespace tallix::fuzz {

/// Ends the run where a property does not hold, so that libFuzzer keeps the input as a finding.
inline void Check(bool ok) {
    if (!ok) std::abort();
}

/// Whether `text` holds no control character (below 0x20, or DEL), nothing that could act on a
/// terminal it is printed to.
inline bool Visible(const std::string& text) {
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

}  // namespace tallix::fuzz
