#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_system.h"
#include "core/result.h"

namespace tallix {

/// The error of a file that ends before the length it had when it was opened.
inline constexpr const char* kFileShrank = "the file became shorter while it was being read";

/// Reads exactly `size` bytes into `buffer` from the file's sequential position, continuing
/// after short reads. A file that ends first is the error kFileShrank; a failed read carries the
/// system's text. With `grew` given, `buffer` has room for `size + 1` bytes and one byte more is
/// asked for: *grew tells whether it came, that is whether the file is now longer than `size`
/// bytes from here. A read that stops exactly at `size` is taken as the end without another call,
/// so the check costs no read of its own.
Status ReadExactly(ByteSource& file, std::uint8_t* buffer, std::size_t size, bool* grew = nullptr);

/// The same from byte `offset` (0-based) with ReadAt, which leaves the sequential position alone.
Status ReadExactlyAt(ByteSource& file, std::uint8_t* buffer, std::size_t size, std::int64_t offset,
                     bool* grew = nullptr);

/// Reads until `size` bytes are in `buffer` or the file ends, and returns how many were read:
/// fewer than `size` only at the end of the file. For files whose length is not known.
Result<std::size_t> ReadUpTo(ByteSource& file, std::uint8_t* buffer, std::size_t size);

}  // namespace tallix
