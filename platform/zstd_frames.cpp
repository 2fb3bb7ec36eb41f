/*
 * Walks a zstd stream as a state machine driven by its bytes. Take gives them either to a run
 * being skipped or to a little-endian field; once FieldSize bytes are in, Finish reads the field
 * and picks the next part through Field or SkipThen. All state lives in the object, so a field or
 * a run may be split across calls at any byte.
 */
#include "platform/zstd_frames.h"

#include <algorithm>

namespace tallix {

namespace {

constexpr std::uint32_t kFrameMagic = 0xFD2FB528;
constexpr std::uint32_t kSkippableMagic = 0x184D2A50;  // the low four bits are free
constexpr std::uint32_t kSkippableMask = 0xFFFFFFF0;
constexpr std::uint64_t kChecksumSize = 4;

}  // namespace

std::size_t ZstdFrames::FieldSize() const {
    switch (part_) {
        case Part::Magic:
        case Part::SkippableSize:
            return 4;
        case Part::Descriptor:
            return 1;
        case Part::BlockHeader:
            return 3;
        case Part::Skip:
        case Part::Rest:
        case Part::BlockEnd:
            break;
    }
    // Zero marks the parts that collect no field. Take deals with Skip and Rest before it compares
    // sizes, and Field resolves BlockEnd at once, so it is never the current part.
    return 0;
}

void ZstdFrames::Field(Part part) {
    if (part == Part::BlockEnd) {
        if (!lastBlock_) {
            part = Part::BlockHeader;
        } else if (checksum_) {
            checksum_ = false;
            SkipThen(kChecksumSize, Part::Magic);
            return;
        } else {
            part = Part::Magic;
        }
    }
    part_ = part;
    field_ = 0;
    fieldHave_ = 0;
}

void ZstdFrames::SkipThen(std::uint64_t bytes, Part next) {
    if (bytes == 0) {
        Field(next);
        return;
    }
    // The old field value stays during the run; Field clears it when the run ends.
    skip_ = bytes;
    then_ = next;
    part_ = Part::Skip;
}

// The field just completed decides what comes next.
void ZstdFrames::Finish(std::size_t& released) {
    const std::uint32_t v = field_;
    switch (part_) {
        case Part::Magic:
            if (v == kFrameMagic) {
                Field(Part::Descriptor);
            } else if ((v & kSkippableMask) == kSkippableMagic) {
                Field(Part::SkippableSize);
            } else {
                foreign_ = true;
                return;
            }
            // Only now are the four magic bytes known to open a frame, so they are released
            // together.
            released += held_;
            held_ = 0;
            return;
        case Part::Descriptor: {
            // Frame header descriptor: content size flag (bits 7-6), single segment (5),
            // checksum (2), dictionary id size (1-0). The window descriptor is there unless
            // the frame is a single segment, which always gives its content size.
            static constexpr std::uint64_t kDictionaryIdSize[] = {0, 1, 2, 4};
            static constexpr std::uint64_t kContentSizeSize[] = {0, 2, 4, 8};
            const unsigned sizeFlag = v >> 6;
            const bool singleSegment = (v >> 5) & 1;
            checksum_ = (v >> 2) & 1;
            const std::uint64_t contentSize =
                sizeFlag == 0 && singleSegment ? 1 : kContentSizeSize[sizeFlag];
            // Descriptor 0x24 is a single segment with a checksum and size flag 0: 0 + 0 + 1 = 1
            // byte to skip before the first block.
            SkipThen((singleSegment ? 0 : 1) + kDictionaryIdSize[v & 3] + contentSize,
                     Part::BlockHeader);
            return;
        }
        case Part::BlockHeader: {
            // Last block (bit 0), type (2-1: raw, RLE, compressed, reserved), size (23-3); an
            // RLE block holds one byte.
            lastBlock_ = v & 1;
            const unsigned type = (v >> 1) & 3;
            const std::uint64_t size = v >> 3;
            if (type == 3) {
                part_ = Part::Rest;
            } else {
                // Bytes 29 00 00 give v = 41: last block, type 0, size 5, so five bytes are
                // skipped.
                SkipThen(type == 1 ? 1 : size, Part::BlockEnd);
            }
            return;
        }
        case Part::SkippableSize:
            SkipThen(v, Part::Magic);
            return;
        case Part::Skip:
        case Part::Rest:
        case Part::BlockEnd:
            return;
    }
}

std::size_t ZstdFrames::Take(const std::uint8_t* data, std::size_t size) {
    std::size_t released = 0;
    std::size_t i = 0;
    while (i < size && !foreign_) {
        if (part_ == Part::Rest) {
            released += size - i;
            break;
        }
        if (part_ == Part::Skip) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, size - i));
            i += n;
            released += n;
            skip_ -= n;
            if (skip_ == 0) Field(then_);
            continue;
        }
        // The first byte is the lowest: 28 B5 2F FD builds 0xFD2FB528.
        field_ |= static_cast<std::uint32_t>(data[i++]) << (8 * fieldHave_);
        ++fieldHave_;
        if (part_ == Part::Magic) {
            ++held_;
        } else {
            ++released;
        }
        if (fieldHave_ == FieldSize()) Finish(released);
    }
    return released;
}

}  // namespace tallix
