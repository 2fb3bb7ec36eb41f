#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/byte_histogram.h"
#include "core/file_system.h"
#include "core/result.h"

namespace tallix {

/// Bytes of a file's beginning that detection looks at.
inline constexpr std::size_t kDetectionSample = 10000;

/// Judges a sample of a file's first bytes from its byte counts (of at most its first 10000
/// bytes): true when it is Dos text (code page 866), false when it is Win text (1251). Bytes
/// 128..175 are Dos hits; 184, 192..199, 202..204, 206..223 and 242..255 are Win hits; Dos wins
/// ties.
bool IsDosCounts(const ByteCounts& sampleCounts);

/// True when a sample of a file's first bytes (only the first 10000 of `size` are looked at) is
/// UTF-8 text: every byte belongs to a valid sequence (no overlong forms, surrogates or code
/// points above U+10FFFF), except that the last sequence may be cut short by the end of the
/// sample, and at least one complete sequence has more than one byte (a byte order mark counts).
/// Pure ASCII is not UTF-8 here: it is left to IsDosCounts.
bool IsUtf8Sample(const std::uint8_t* data, std::size_t size);

}  // namespace tallix
