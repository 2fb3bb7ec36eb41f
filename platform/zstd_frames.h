#pragma once

#include <cstddef>
#include <cstdint>

namespace tallix {

/// Follows the frames of a zstd stream as its bytes go by, without decompressing them, to tell
/// where the frames end and bytes that are no frame begin: the decoder would refuse such bytes
/// and, with them, the content it had decompressed last. Knows the frame header, the block
/// headers and the checksum of a zstd frame, and skippable frames; whether a frame's blocks
/// hold valid data is the decoder's to judge.
class ZstdFrames {
  public:
    /// Takes the next `size` bytes of the stream and returns how many of the bytes not released
    /// before (those held back by earlier calls first, then these) are released now: known to
    /// belong to a frame. The bytes held back (at most 3) begin what might be the next frame's
    /// magic number. Once Foreign(), bytes that are no frame start where the released ones end,
    /// and nothing more is released.
    std::size_t Take(const std::uint8_t* data, std::size_t size);
    /// Whether bytes that are no frame came where a frame should begin.
    bool Foreign() const { return foreign_; }
    /// Bytes taken but neither released nor known to be foreign.
    std::size_t Held() const { return held_; }

  private:
    // The parts of a stream: little-endian fields, and runs of bytes passed over (Skip); after a
    // reserved block type the rest of the stream is the decoder's to refuse (Rest). BlockEnd is
    // only what follows a skip: the next block, or the end of the frame.
    enum class Part : std::uint8_t {
        Magic,
        Descriptor,
        BlockHeader,
        SkippableSize,
        Skip,
        Rest,
        BlockEnd,
    };

    void Field(Part part);
    void SkipThen(std::uint64_t bytes, Part next);
    std::size_t FieldSize() const;
    void Finish(std::size_t& released);

    Part part_ = Part::Magic;
    Part then_ = Part::Magic;    // what follows the bytes skipped
    std::uint32_t field_ = 0;    // the little-endian field being read
    std::size_t fieldHave_ = 0;  // its bytes read so far
    std::size_t held_ = 0;       // bytes of a magic number not yet complete
    std::uint64_t skip_ = 0;     // bytes still to pass over
    bool lastBlock_ = false;
    bool checksum_ = false;
    bool foreign_ = false;
};

}  // namespace tallix
