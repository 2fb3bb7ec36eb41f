#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/glob_filter.h"

namespace tallix {

namespace {

constexpr off_t kSequentialHintFrom = off_t{1} << 20;

const char* KindText(mode_t mode) {
    if (S_ISFIFO(mode)) return "not a regular file (a named pipe)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    if (S_ISCHR(mode)) return "not a regular file (a character device)";
    if (S_ISBLK(mode)) return "not a regular file (a block device)";
    return "not a regular file";
}

// Whether the descriptor lies on a file system whose files make their contents up when read and
// report a placeholder for their size (0 or a page).
bool OnPseudoFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case 0x62656570:  // configfs, which linux/magic.h leaves out
        case BPF_FS_MAGIC:
        case PSTOREFS_MAGIC:
            return true;
        default:
            return false;
    }
}

class FdSource final : public ByteSource {
  public:
    FdSource(int fd, std::int64_t length, FileIdentity id, bool exact)
        : fd_(fd), length_(length), id_(id), exact_(exact) {}
    ~FdSource() override { ::close(fd_); }
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;

    std::int64_t Length() const override { return length_; }
    std::optional<FileIdentity> Identity() const override { return id_; }
    bool LengthIsExact() const override { return exact_; }

    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A pipe left non-blocking by whoever gave it: wait for its writer.
                pollfd p{fd_, POLLIN, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            if (errno != EINTR) return Result<std::size_t>::Error(SystemErrorText(errno));
        }
    }

    Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                               std::int64_t offset) override {
        if (length_ == kStreamLength) return Result<std::size_t>::Error(SystemErrorText(ESPIPE));
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return Result<std::size_t>::Error(SystemErrorText(errno));
        }
    }

  private:
    int fd_;
    std::int64_t length_;
    FileIdentity id_;
    bool exact_;
};

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Marks the entry of standard input.
class StandardInputMark final : public ListedFolder {};

// The folder of a listing, open for opening its files by name. Whether it lies on a pseudo file
// system is asked once for all its files.
class PosixListedFolder final : public ListedFolder {
  public:
    PosixListedFolder(std::string path, int fd)
        : ListedFolder(std::move(path)), fd_(fd), pseudo_(OnPseudoFileSystem(fd)) {}
    ~PosixListedFolder() override { ::close(fd_); }
    int fd() const { return fd_; }
    bool pseudo() const { return pseudo_; }

  private:
    int fd_;
    bool pseudo_;
};

constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The error of an open that failed with `err`; a want of descriptors is marked as such.
Status OpenError(int err) {
    if (err == EMFILE || err == ENFILE) return Status::NoDescriptor(SystemErrorText(err));
    return Status::Error(SystemErrorText(err));
}

// fstat of an open descriptor. The C library makes it an fstatat of an empty name, which the
// kernel copies in and looks up again for every file opened; the system call of its own goes
// straight to the descriptor. On x86-64 the kernel's struct stat is the library's.
int StatOf(int fd, struct stat& st) {
#if defined(__linux__) && defined(__x86_64__) && defined(SYS_fstat)
    return static_cast<int>(::syscall(SYS_fstat, fd, &st));
#else
    return ::fstat(fd, &st);
#endif
}

// Confirms that an opened descriptor is a regular file and wraps it; closes it otherwise.
// `pseudo`: the file lies on a pseudo file system (its length is no more than a hint).
Result<std::unique_ptr<ByteSource>> SourceOf(int fd, bool pseudo) {
    using R = Result<std::unique_ptr<ByteSource>>;
    struct stat st {};
    if (StatOf(fd, st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return R::Error(SystemErrorText(EISDIR));
        return R::Error(S_ISREG(st.st_mode) || st.st_mode == 0 ? SystemErrorText(err)
                                                               : KindText(st.st_mode));
    }
    // O_NONBLOCK stays set: it has no effect on reading a regular file. Small files fit the
    // kernel's default read-ahead, so only large ones are worth a hint.
    if (st.st_size > kSequentialHintFrom) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<ByteSource>(std::make_unique<FdSource>(
        fd, static_cast<std::int64_t>(st.st_size), IdentityOf(st), !pseudo));
}

// openat of `name`, a path relative to `dfd` that may be longer than the system takes in one
// call (PATH_MAX: the files of a deep tree): the folders on the way are opened a piece of whole
// names at a time. errno tells why it failed.
int OpenBelow(int dfd, const std::string& name, int flags) {
    constexpr std::size_t kLongest = PATH_MAX - 1;
    if (name.size() <= kLongest) return ::openat(dfd, name.c_str(), flags);
    int at = dfd;
    std::size_t start = 0;
    while (name.size() - start > kLongest) {
        const std::size_t cut = name.rfind('/', start + kLongest - 1);
        int next = -1;
        if (cut == std::string::npos || cut <= start) {
            errno = ENAMETOOLONG;  // one name longer than any the system takes
        } else {
            const std::string piece = name.substr(start, cut - start);
            next = ::openat(at, piece.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        const int err = errno;
        if (at != dfd) ::close(at);
        if (next < 0) {
            errno = err;
            return -1;
        }
        at = next;
        start = cut + 1;
    }
    const int fd = ::openat(at, name.c_str() + start, flags);
    const int err = errno;
    ::close(at);
    errno = err;
    return fd;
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
    if (fd < 0) return R(OpenError(errno));
    return SourceOf(fd, OnPseudoFileSystem(fd));
}

FolderEntry StandardInputEntry(const std::string& path) {
    return {path == "-" ? path : BaseName(path),
            path,
            EntryKind::RegularFile,
            {},
            std::make_shared<const StandardInputMark>()};
}

bool IsStandardInput(const std::string& path) {
    struct stat named {
    }, input{};
    if (::stat(path.c_str(), &named) != 0 || ::fstat(STDIN_FILENO, &input) != 0) return false;
    return !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode) && named.st_dev == input.st_dev &&
           named.st_ino == input.st_ino;
}

Result<std::unique_ptr<ByteSource>> PosixFileSystem::OpenListed(const FolderEntry& entry) {
    using R = Result<std::unique_ptr<ByteSource>>;
    if (dynamic_cast<const StandardInputMark*>(entry.folder.get())) {
        // A copy of the descriptor, so that closing the source leaves standard input open.
        const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return R::Error(SystemErrorText(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return R::Error(SystemErrorText(err));
        }
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            return R::Error(SystemErrorText(EISDIR));
        }
        return std::unique_ptr<ByteSource>(
            std::make_unique<FdSource>(fd, kStreamLength, IdentityOf(st), false));
    }
    const auto* folder = dynamic_cast<const PosixListedFolder*>(entry.folder.get());
    if (!folder) return OpenForRead(entry.path());
    const int fd = OpenBelow(folder->fd(), entry.name, kOpenFlags);
    if (fd < 0) return Result<std::unique_ptr<ByteSource>>(OpenError(errno));
    return SourceOf(fd, folder->pseudo());
}

#if defined(__SANITIZE_THREAD__)
#define TALLIX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TALLIX_THREAD_SANITIZER 1
#endif
#endif

bool PosixFileSystem::OwnDescriptorsForThread() {
#ifdef TALLIX_THREAD_SANITIZER
    // The thread sanitizer knows one table of descriptors for all threads, and takes the same
    // number in two tables for a race. Under it the threads keep the shared table but share
    // their work as if they had tables of their own, so that it checks that sharing.
    return true;
#else
    return ::unshare(CLONE_FILES) == 0;
#endif
}

namespace {

// Adds the entry `name` of type `type` (a d_type) of the folder `dfd` to `out`, unless it is a
// subfolder and not `subs`.
void AddEntry(FolderListing& out, int dfd, const char* name, std::size_t size, unsigned char type,
              bool subs) {
    const std::string_view view(name, size);
    SubKind sub = SubKind::No;
    if (type == DT_DIR) {
        if (!subs) return;
        sub = SubKind::Folder;
    }
    // No stat for a regular file or a folder: the common cases in a large folder.
    if (type != DT_REG && type != DT_DIR) {
        struct stat st {};
        if (::fstatat(dfd, name, &st, 0) != 0) {
            out.Add(view, EntryKind::Failed, sub, SystemErrorText(errno));
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!subs) return;
            struct stat self {};
            const bool link =
                type == DT_LNK ||
                (::fstatat(dfd, name, &self, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(self.st_mode));
            sub = link ? SubKind::FolderLink : SubKind::Folder;
        } else if (!S_ISREG(st.st_mode)) {
            out.Add(view, EntryKind::Skipped, sub, KindText(st.st_mode));
            return;
        }
    }
    out.Add(view, EntryKind::RegularFile, sub);
}

// The records of one getdents64 call: a large folder takes a few hundred calls.
constexpr std::size_t kListingBuffer = 64 * 1024;

}  // namespace

Result<FolderListing> ReadListing(int dfd, bool subs) {
    using R = Result<FolderListing>;
    // From the first entry, wherever an earlier reading of the descriptor ended.
    ::lseek(dfd, 0, SEEK_SET);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kListingBuffer);
    FolderListing out;
    for (;;) {
        const ssize_t got = ::getdents64(dfd, buffer.get(), kListingBuffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return R::Error(SystemErrorText(errno));
        }
        if (got == 0) break;
        const auto filled = static_cast<std::size_t>(got);
        for (std::size_t at = 0; at < filled;) {
            // A record: inode, offset, its length, the type, the name ending in a 0 byte.
            const char* record = buffer.get() + at;
            unsigned short length = 0;
            unsigned char type = DT_UNKNOWN;
            std::memcpy(&length, record + offsetof(dirent64, d_reclen), sizeof length);
            std::memcpy(&type, record + offsetof(dirent64, d_type), sizeof type);
            constexpr std::size_t kNameAt = offsetof(dirent64, d_name);
            if (length <= kNameAt || length > filled - at) return R::Error(SystemErrorText(EIO));
            at += length;
            const char* name = record + kNameAt;
            const std::size_t size = ::strnlen(name, length - kNameAt);
            if (size == 0 || size == length - kNameAt) return R::Error(SystemErrorText(EIO));
            if (name[0] == '.' && (size == 1 || (size == 2 && name[1] == '.'))) continue;
            if (!out.Holds(size)) return R::Error(kFolderTooLargeText);
            AddEntry(out, dfd, name, size, type, subs);
        }
    }
    out.Sort();
    // The listing is held while the folder is walked: none of the room it grew into beyond.
    out.items.shrink_to_fit();
    out.names.shrink_to_fit();
    return out;
}

namespace {

FileIdentity IdentityOfFd(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    return IdentityOf(st);
}

// The folders of a walk over POSIX: handles are descriptors, each folder opened relative to
// the one that holds it.
class PosixFolderTree final : public FolderTree {
  public:
    Result<FolderListing> List(int folder) override { return ReadListing(folder, true); }
    Result<int> OpenSub(int folder, const std::string& name) override {
        const int fd =
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return Result<int>::Error(SystemErrorText(errno));
        return fd;
    }
    Result<int> OpenParent(int folder) override {
        const int fd = ::openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return Result<int>::Error(SystemErrorText(errno));
        return fd;
    }
    FileIdentity Identity(int folder) override { return IdentityOfFd(folder); }
    void Close(int folder) override { ::close(folder); }
};

}  // namespace

Result<std::vector<FolderEntry>> PosixFileSystem::ListFolder(const std::string& path) {
    using R = Result<std::vector<FolderEntry>>;
    const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return R::Error(SystemErrorText(errno));
    // The entries keep the folder open (it is closed with the last of them).
    const auto folder = std::make_shared<const PosixListedFolder>(path, dfd);
    auto listed = ReadListing(dfd, false);
    if (!listed) return R(listed.status());
    std::vector<FolderEntry> entries;
    entries.reserve(listed->items.size());
    for (std::size_t i = 0; i < listed->items.size(); ++i) {
        listed->Prefetch(i + FolderListing::kPrefetchAhead);
        entries.push_back(EntryOf(*listed, listed->items[i], path, {}, folder));
    }
    return entries;
}

Result<TreeListing> PosixFileSystem::ListTree(const std::string& path, const TreeOptions& options) {
    using R = Result<TreeListing>;
    const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return R::Error(SystemErrorText(errno));
    // Files below the folder are opened by their relative names through this one descriptor, so
    // a deep tree holds no descriptor per folder once it is listed.
    const std::shared_ptr<const ListedFolder> folder =
        std::make_shared<const PosixListedFolder>(path, dfd);
    TreeListing out;
    PosixFolderTree tree;
    if (Status s = WalkTree(tree, dfd, path, options, folder, out); !s) return R(s);
    return out;
}

}  // namespace tallix
