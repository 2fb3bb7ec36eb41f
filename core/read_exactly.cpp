#include "core/read_exactly.h"

namespace tallix {

namespace {

// The one loop behind the helpers: `read(at, want)` reads up to `want` bytes into buffer + at.
// Stops at `size` bytes, at the end of the file, or (with `probe`) after a short read that ends
// exactly at `size`; returns the bytes read, which may be size + 1 with `probe`.
template <typename ReadFn>
Result<std::size_t> ReadLoop(std::size_t size, bool probe, ReadFn read) {
    const std::size_t target = probe ? size + 1 : size;
    std::size_t have = 0;
    while (have < target) {
        auto n = read(have, target - have);
        if (!n) return n.status();
        if (*n == 0) break;
        have += *n;
        if (probe && have == size) break;  // a short read at the planned end: the end for now
    }
    return have;
}

Status Settle(const Result<std::size_t>& got, std::size_t size, bool* grew) {
    if (!got) return got.status();
    if (*got < size) return Status::Error(kFileShrank);
    if (grew) *grew = *got > size;
    return Status::Ok();
}

}  // namespace

Status ReadExactly(ByteSource& file, std::uint8_t* buffer, std::size_t size, bool* grew) {
    return Settle(
        ReadLoop(size, grew != nullptr,
                 [&](std::size_t at, std::size_t want) { return file.Read(buffer + at, want); }),
        size, grew);
}

Status ReadExactlyAt(ByteSource& file, std::uint8_t* buffer, std::size_t size, std::int64_t offset,
                     bool* grew) {
    return Settle(ReadLoop(size, grew != nullptr,
                           [&](std::size_t at, std::size_t want) {
                               return file.ReadAt(buffer + at, want,
                                                  offset + static_cast<std::int64_t>(at));
                           }),
                  size, grew);
}

Result<std::size_t> ReadUpTo(ByteSource& file, std::uint8_t* buffer, std::size_t size) {
    return ReadLoop(size, false,
                    [&](std::size_t at, std::size_t want) { return file.Read(buffer + at, want); });
}

}  // namespace tallix
