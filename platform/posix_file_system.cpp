#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace tallix {

std::string SystemErrorText(int err) { return std::generic_category().message(err); }

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const bool slash = folder.back() != '/';
    std::string path;
    path.reserve(folder.size() + slash + name.size());
    path.append(folder);
    if (slash) path.push_back('/');
    path.append(name);
    return path;
}

namespace {

constexpr off_t kSequentialHintFrom = off_t{1} << 20;

const char* KindText(mode_t mode) {
    if (S_ISFIFO(mode)) return "not a regular file (a named pipe)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    if (S_ISCHR(mode)) return "not a regular file (a character device)";
    if (S_ISBLK(mode)) return "not a regular file (a block device)";
    return "not a regular file";
}

class FdSource final : public ByteSource {
public:
    FdSource(int fd, std::int64_t length) : fd_(fd), length_(length) {}
    ~FdSource() override { ::close(fd_); }
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;

    std::int64_t Length() const override { return length_; }

    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return Result<std::size_t>::Error(SystemErrorText(errno));
        }
    }

    Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                               std::int64_t offset) override {
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return Result<std::size_t>::Error(SystemErrorText(errno));
        }
    }

private:
    int fd_;
    std::int64_t length_;
};

// The folder of a listing, open for opening its files by name.
class PosixListedFolder final : public ListedFolder {
public:
    explicit PosixListedFolder(int fd) : fd_(fd) {}
    ~PosixListedFolder() override { ::close(fd_); }
    PosixListedFolder(const PosixListedFolder&) = delete;
    PosixListedFolder& operator=(const PosixListedFolder&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Confirms that an opened descriptor is a regular file and wraps it; closes it otherwise.
Result<std::unique_ptr<ByteSource>> SourceOf(int fd) {
    using R = Result<std::unique_ptr<ByteSource>>;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return R::Error(SystemErrorText(EISDIR));
        return R::Error(S_ISREG(st.st_mode) || st.st_mode == 0 ? SystemErrorText(err)
                                                               : KindText(st.st_mode));
    }
    // O_NONBLOCK stays set: it has no effect on reading a regular file. Small files fit the
    // kernel's default read-ahead, so only large ones are worth a hint.
    if (st.st_size > kSequentialHintFrom) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<ByteSource>(
        std::make_unique<FdSource>(fd, static_cast<std::int64_t>(st.st_size)));
}

}  // namespace

Result<std::unique_ptr<ByteSource>> PosixFileSystem::OpenForRead(const std::string& path) {
    using R = Result<std::unique_ptr<ByteSource>>;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return R::Error(SystemErrorText(errno));
    if (S_ISDIR(st.st_mode)) return R::Error(SystemErrorText(EISDIR));
    if (!S_ISREG(st.st_mode)) return R::Error(KindText(st.st_mode));
    // O_NONBLOCK: should the path have become a pipe since the check, opening does not wait.
    const int fd = ::open(path.c_str(), kOpenFlags);
    if (fd < 0) return R::Error(SystemErrorText(errno));
    return SourceOf(fd);
}

Result<std::unique_ptr<ByteSource>> PosixFileSystem::OpenListed(const FolderEntry& entry) {
    const auto* folder = dynamic_cast<const PosixListedFolder*>(entry.folder.get());
    if (!folder) return OpenForRead(entry.path);
    const int fd = ::openat(folder->fd(), entry.name.c_str(), kOpenFlags);
    if (fd < 0) return Result<std::unique_ptr<ByteSource>>::Error(SystemErrorText(errno));
    return SourceOf(fd);
}

Result<std::vector<FolderEntry>> PosixFileSystem::ListFolder(const std::string& path) {
    using R = Result<std::vector<FolderEntry>>;
    const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return R::Error(SystemErrorText(errno));
    // The stream closes its descriptor, the entries keep a second one.
    const int kept = ::fcntl(dfd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        const int err = errno;
        ::close(dfd);
        return R::Error(SystemErrorText(err));
    }
    const auto folder = std::make_shared<const PosixListedFolder>(kept);
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        const int err = errno;
        ::close(dfd);
        return R::Error(SystemErrorText(err));
    }
    // The names go into one block first and only their places are sorted, so that the entries
    // are made once, in order, instead of being moved about by the sort.
    struct Listed {
        std::uint64_t key;     // the name's first 8 bytes, big-endian: orders most pairs at once
        std::size_t at, size;  // the name in `names`
        EntryKind kind;
        std::size_t reason;  // index in `reasons` for a Skipped or Failed entry
    };
    std::string names;
    std::vector<Listed> listed;
    std::vector<std::string> reasons;
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            if (errno != 0) {
                const int err = errno;
                ::closedir(dir);
                return R::Error(SystemErrorText(err));
            }
            break;
        }
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        if (d->d_type == DT_DIR) continue;
        Listed item{0, names.size(), std::strlen(name), EntryKind::RegularFile, 0};
        for (std::size_t i = 0; i < 8; ++i) {
            item.key = item.key << 8 | (i < item.size ? static_cast<unsigned char>(name[i]) : 0u);
        }
        if (d->d_type != DT_REG) {  // no stat for a regular file: the common case in a large folder
            struct stat st {};
            if (::fstatat(dfd, name, &st, 0) != 0) {
                item.kind = EntryKind::Failed;
                item.reason = reasons.size();
                reasons.push_back(SystemErrorText(errno));
            } else if (S_ISDIR(st.st_mode)) {
                continue;
            } else if (!S_ISREG(st.st_mode)) {
                item.kind = EntryKind::Skipped;
                item.reason = reasons.size();
                reasons.emplace_back(KindText(st.st_mode));
            }
        }
        names.append(name, item.size);
        listed.push_back(item);
    }
    ::closedir(dir);
    const auto nameOf = [&names](const Listed& item) {
        return std::string_view(names).substr(item.at, item.size);
    };
    // By the bytes of the name, as std::string orders them. Equal keys fall back on the whole
    // names; a name shorter than 8 bytes is padded with 0 bytes, which no name holds.
    std::sort(listed.begin(), listed.end(), [&](const Listed& a, const Listed& b) {
        if (a.key != b.key) return a.key < b.key;
        return nameOf(a) < nameOf(b);
    });
    std::vector<FolderEntry> entries;
    entries.reserve(listed.size());
    for (const Listed& item : listed) {
        std::string name(nameOf(item));
        std::string entryPath = JoinPath(path, name);
        const bool regular = item.kind == EntryKind::RegularFile;
        entries.push_back({std::move(name), std::move(entryPath), item.kind,
                           regular ? std::string() : std::move(reasons[item.reason]),
                           regular ? folder : nullptr});
    }
    return entries;
}

}  // namespace tallix
