#include "platform/decompressing_file_system.h"

#include <archive.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/posix_file_system.h"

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

// The decompressed content of a source, through libarchive's filters and its "raw" format
// (the filtered bytes as one entry).
class ArchiveSource final : public ByteSource {
  public:
    ArchiveSource(std::unique_ptr<ByteSource> inner, const char* kind)
        : inner_(std::move(inner)), kind_(kind), input_(kInputPiece) {}
    ~ArchiveSource() override {
        if (archive_) archive_read_free(archive_);
    }
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    Status Open() {
        archive_ = archive_read_new();
        if (!archive_) return Status::Error(SystemErrorText(ENOMEM));
        archive_read_support_filter_gzip(archive_);
        archive_read_support_filter_bzip2(archive_);
        archive_read_support_filter_xz(archive_);
        archive_read_support_filter_zstd(archive_);
        archive_read_support_format_raw(archive_);
        if (archive_read_open(archive_, this, nullptr, &ArchiveSource::Supply, nullptr) !=
            ARCHIVE_OK) {
            return Failure();
        }
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(archive_, &entry);
        if (r == ARCHIVE_EOF) {
            ended_ = true;  // nothing inside
        } else if (r != ARCHIVE_OK) {
            return Failure();
        }
        // The first bytes looked compressed, but no filter took the data: it is not what it
        // claims to be, and reading it as it is would count the wrong bytes.
        if (archive_filter_count(archive_) < 2 && !ended_) {
            return Status::Error(Prefix() + "not " + Article() + " data");
        }
        return Status::Ok();
    }

    std::int64_t Length() const override { return kStreamLength; }
    std::optional<FileIdentity> Identity() const override { return inner_->Identity(); }

    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        if (ended_ || size == 0) return std::size_t{0};
        const la_ssize_t n = archive_read_data(archive_, buffer, size);
        if (n < 0) return Result<std::size_t>(Failure());
        if (n == 0) ended_ = true;
        return static_cast<std::size_t>(n);
    }
    Result<std::size_t> ReadAt(std::uint8_t*, std::size_t, std::int64_t) override {
        return NoSeek();
    }

  private:
    static la_ssize_t Supply(archive* a, void* self, const void** data) {
        auto* me = static_cast<ArchiveSource*>(self);
        auto n = me->inner_->Read(me->input_.data(), me->input_.size());
        if (!n) {
            me->innerError_ = n.error();
            archive_set_error(a, EIO, "%s", n.error().c_str());
            return -1;
        }
        *data = me->input_.data();
        return static_cast<la_ssize_t>(*n);
    }

    std::string Prefix() const { return std::string("cannot decompress the ") + kind_ + " data: "; }
    std::string Article() const { return std::string("valid ") + kind_; }

    Status Failure() const {
        // A failed read of the file itself keeps the system's text.
        if (!innerError_.empty()) return Status::Error(innerError_);
        const char* why = archive_error_string(archive_);
        return Status::Error(Prefix() + (why && *why ? why : "damaged data"));
    }

    std::unique_ptr<ByteSource> inner_;
    const char* kind_;
    std::vector<std::uint8_t> input_;
    archive* archive_ = nullptr;
    bool ended_ = false;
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
