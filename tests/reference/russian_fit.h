#pragma once

#include <cmath>
#include <cstddef>

#include "core/byte_histogram.h"
#include "core/code_tables.h"
#include "core/high_bytes.h"
#include "core/russian_letter_norm.h"

namespace tallix::reference {

/// How well the bytes above 127 of a sample fit Russian text when read in a single-byte page
/// (`letters` its byte table, `page` its HighByteTable), as a log-likelihood in natural-log units
/// (0 at best, lower is worse), written out one byte value at a time: each byte that is a
/// Russian letter there adds the natural log of that letter's share of Russian text
/// (kRussianLetterNorm, as a fraction), each sign adds ln 0.01, and each other byte, letters of
/// other alphabets included, ln 0.0001. `sampleCounts` are the byte counts of the sample.
inline double RussianFit(const ByteCounts& sampleCounts, const ByteTable& letters,
                         const HighByteTable& page) {
    double fit = 0.0;
    for (std::size_t b = 128; b < 256; ++b) {
        const int flat = letters[b];
        const HighByte what = page[b - 128];
        double weight = std::log(0.0001);
        if (flat >= 1 && flat <= kRusSlots) {
            weight = std::log(kRussianLetterNorm[static_cast<std::size_t>(flat)] / 100.0);
        } else if (what == HighByte::Sign || what == HighByte::LeadingSign) {
            weight = std::log(0.01);
        }
        fit += static_cast<double>(sampleCounts[b]) * weight;
    }
    return fit;
}

}  // namespace tallix::reference
