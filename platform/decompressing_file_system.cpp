#include "platform/decompressing_file_system.h"

#include <archive.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/posix_file_system.h"
#include "platform/zstd_frames.h"

namespace tallix {

const char* CompressionOf(const std::uint8_t* head, std::size_t size) {
    struct Magic {
        const char* name;
        std::size_t size;
        std::uint8_t bytes[6];
    };
    static constexpr Magic kMagic[] = {
        {"gzip", 2, {0x1F, 0x8B}},
        {"bzip2", 3, {'B', 'Z', 'h'}},
        {"xz", 6, {0xFD, '7', 'z', 'X', 'Z', 0x00}},
        {"zstd", 4, {0x28, 0xB5, 0x2F, 0xFD}},
    };
    for (const Magic& m : kMagic) {
        if (size >= m.size && std::memcmp(head, m.bytes, m.size) == 0) return m.name;
    }
    return nullptr;
}

namespace {

constexpr std::size_t kHead = 6;
constexpr std::size_t kInputPiece = std::size_t{1} << 16;

using Opened = Result<std::unique_ptr<ByteSource>>;

Result<std::size_t> NoSeek() { return Result<std::size_t>::Error(SystemErrorText(ESPIPE)); }

// A stream whose first bytes were taken already to look at: gives them back first.
class PeekedSource final : public ByteSource {
  public:
    PeekedSource(std::unique_ptr<ByteSource> inner, std::vector<std::uint8_t> head)
        : inner_(std::move(inner)), head_(std::move(head)) {}
    std::int64_t Length() const override { return kStreamLength; }
    std::optional<FileIdentity> Identity() const override { return inner_->Identity(); }
    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        if (given_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - given_);
            std::memcpy(buffer, head_.data() + given_, n);
            given_ += n;
            return n;
        }
        return inner_->Read(buffer, size);
    }
    Result<std::size_t> ReadAt(std::uint8_t*, std::size_t, std::int64_t) override {
        return NoSeek();
    }

  private:
    std::unique_ptr<ByteSource> inner_;
    std::vector<std::uint8_t> head_;
    std::size_t given_ = 0;
};

// The decompressed content of a source, one layer of it, through the libarchive filter of its
// compression and the "raw" format (the filtered bytes as one entry) or the "empty" one.
class ArchiveSource final : public ByteSource {
  public:
    ArchiveSource(std::unique_ptr<ByteSource> inner, const char* kind)
        : inner_(std::move(inner)), kind_(kind), input_(kInputPiece) {
        if (FilterCode() == ARCHIVE_FILTER_ZSTD) frames_.emplace();
    }
    ~ArchiveSource() override {
        if (archive_) archive_read_free(archive_);
    }
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    Status Open() {
        archive_ = archive_read_new();
        if (!archive_) return Status::Error(SystemErrorText(ENOMEM));
        // The one filter the first bytes name, without bidding: bidding would go on to unwrap
        // a compressed file inside the compressed one, layer after layer.
        archive_read_append_filter(archive_, FilterCode());
        // The decompressed bytes as one entry, or none when they are empty.
        archive_read_support_format_raw(archive_);
        archive_read_support_format_empty(archive_);
        // A decoder that failed while the format looked at its first bytes may leave the open
        // to succeed with an empty entry: its error tells.
        if (archive_read_open(archive_, this, nullptr, &ArchiveSource::Supply, nullptr) !=
                ARCHIVE_OK ||
            archive_errno(archive_) != 0) {
            return Failure();
        }
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(archive_, &entry);
        if (r == ARCHIVE_EOF) return Ended();  // nothing inside
        if (r != ARCHIVE_OK) return Failure();
        return Status::Ok();
    }

    std::int64_t Length() const override { return kStreamLength; }
    std::optional<FileIdentity> Identity() const override { return inner_->Identity(); }

    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        if (ended_ || size == 0) return std::size_t{0};
        const la_ssize_t n = archive_read_data(archive_, buffer, size);
        if (n < 0) return Result<std::size_t>(Failure());
        if (n == 0) {
            if (Status s = Ended(); !s) return Result<std::size_t>(s);
        }
        return static_cast<std::size_t>(n);
    }
    std::string Warning() const override {
        return trailing_ ? "trailing garbage after the " + std::string(kind_) + " data ignored"
                         : std::string();
    }
    Result<std::size_t> ReadAt(std::uint8_t*, std::size_t, std::int64_t) override {
        return NoSeek();
    }

  private:
    static la_ssize_t Supply(archive* a, void* self, const void** data) {
        auto* me = static_cast<ArchiveSource*>(self);
        auto n = me->frames_ ? me->NextFrameBytes() : me->NextBytes();
        if (!n) {
            me->innerError_ = n.error();
            archive_set_error(a, EIO, "%s", n.error().c_str());
            return -1;
        }
        me->supplied_ += static_cast<std::int64_t>(*n);
        *data = me->input_.data();
        return static_cast<la_ssize_t>(*n);
    }

    Result<std::size_t> NextBytes() {
        auto n = inner_->Read(input_.data(), input_.size());
        if (n) innerEnded_ = *n == 0;
        return n;
    }

    // The next bytes of zstd frames, from the front of the buffer: 0 at the end of the file or
    // where bytes that are no frame begin. The decoder is given no such bytes, for it would fail
    // on them and drop the content it had decompressed last.
    Result<std::size_t> NextFrameBytes() {
        if (held_ > 0) std::memmove(input_.data(), input_.data() + given_, held_);
        given_ = 0;
        while (!frames_->Foreign()) {
            auto n = inner_->Read(input_.data() + held_, input_.size() - held_);
            if (!n) return n;
            if (*n == 0) {
                innerEnded_ = true;
                trailing_ = trailing_ || held_ > 0;  // too short to begin a frame
                held_ = 0;
                return std::size_t{0};
            }
            const std::size_t released = frames_->Take(input_.data() + held_, *n);
            held_ += *n - released;
            if (frames_->Foreign()) {
                trailing_ = true;
                held_ = 0;
            }
            if (released > 0) return given_ = released;
        }
        return std::size_t{0};
    }

    int FilterCode() const {
        const std::string_view kind = kind_;
        return kind == "gzip"    ? ARCHIVE_FILTER_GZIP
               : kind == "bzip2" ? ARCHIVE_FILTER_BZIP2
               : kind == "xz"    ? ARCHIVE_FILTER_XZ
                                 : ARCHIVE_FILTER_ZSTD;
    }

    // The decompressed data ended: whatever of the file the decoder left is trailing garbage,
    // unless it took nothing at all, and then the file is not what its first bytes claim.
    Status Ended() {
        ended_ = true;
        const la_int64_t used = archive_filter_bytes(archive_, -1);
        if (used <= 0) return Status::Error(Prefix() + "not " + Article() + " data");
        if (trailing_) return Status::Ok();
        if (used < supplied_) {
            trailing_ = true;
        } else if (!innerEnded_) {
            auto n = inner_->Read(input_.data(), input_.size());
            if (!n) return n.status();
            trailing_ = *n > 0;
        }
        return Status::Ok();
    }

    std::string Prefix() const { return std::string("cannot decompress the ") + kind_ + " data: "; }
    std::string Article() const { return std::string("valid ") + kind_; }

    Status Failure() const {
        // A failed read of the file itself keeps the system's text.
        if (!innerError_.empty()) return Status::Error(innerError_);
        // Any content is an entry of the raw format or none of the empty one, so a format that
        // is not recognised is data the decoder refused before its first byte came out.
        const char* why = archive_error_string(archive_);
        if (!why || !*why || std::strcmp(why, "Unrecognized archive format") == 0) {
            return Status::Error(Prefix() + (archive_filter_bytes(archive_, -1) > 0
                                                 ? "damaged data"
                                                 : "not " + Article() + " data"));
        }
        return Status::Error(Prefix() + why);
    }

    std::unique_ptr<ByteSource> inner_;
    const char* kind_;
    std::vector<std::uint8_t> input_;
    archive* archive_ = nullptr;
    std::int64_t supplied_ = 0;         // bytes of the file handed to the decoder
    std::optional<ZstdFrames> frames_;  // for zstd, whose decoder fails on trailing bytes
    std::size_t given_ = 0;             // bytes at the buffer's front handed out last
    std::size_t held_ = 0;              // bytes after them, taken from the file but not yet given
    bool innerEnded_ = false;
    bool ended_ = false;
    bool trailing_ = false;
    std::string innerError_;
};

}  // namespace

Opened Decompressed(std::unique_ptr<ByteSource> source) {
    std::vector<std::uint8_t> head(kHead);
    std::size_t have = 0;
    const bool stream = source->Length() == kStreamLength;
    while (have < kHead) {
        auto n = stream ? source->Read(head.data() + have, kHead - have)
                        : source->ReadAt(head.data() + have, kHead - have,
                                         static_cast<std::int64_t>(have));
        if (!n) return Opened(n.status());
        if (*n == 0) break;
        have += *n;
    }
    head.resize(have);
    const char* kind = CompressionOf(head.data(), have);
    if (stream) source = std::make_unique<PeekedSource>(std::move(source), std::move(head));
    if (!kind) return source;
    auto archive = std::make_unique<ArchiveSource>(std::move(source), kind);
    if (Status s = archive->Open(); !s) return Opened(s);
    return std::unique_ptr<ByteSource>(std::move(archive));
}

Result<std::unique_ptr<ByteSource>> DecompressingFileSystem::OpenForRead(const std::string& path) {
    auto opened = inner_.OpenForRead(path);
    if (!opened) return opened;
    return Decompressed(std::move(*opened));
}

Result<std::unique_ptr<ByteSource>> DecompressingFileSystem::OpenListed(const FolderEntry& entry) {
    auto opened = inner_.OpenListed(entry);
    if (!opened) return opened;
    return Decompressed(std::move(*opened));
}

}  // namespace tallix
