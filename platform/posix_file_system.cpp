#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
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
    explicit PosixListedFolder(int fd) : fd_(fd), pseudo_(OnPseudoFileSystem(fd)) {}
    ~PosixListedFolder() override { ::close(fd_); }
    PosixListedFolder(const PosixListedFolder&) = delete;
    PosixListedFolder& operator=(const PosixListedFolder&) = delete;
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

// Confirms that an opened descriptor is a regular file and wraps it; closes it otherwise.
// `pseudo`: the file lies on a pseudo file system (its length is no more than a hint).
Result<std::unique_ptr<ByteSource>> SourceOf(int fd, bool pseudo) {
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
    return std::unique_ptr<ByteSource>(std::make_unique<FdSource>(
        fd, static_cast<std::int64_t>(st.st_size), IdentityOf(st), !pseudo));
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
    if (!folder) return OpenForRead(entry.path);
    const int fd = ::openat(folder->fd(), entry.name.c_str(), kOpenFlags);
    if (fd < 0) return Result<std::unique_ptr<ByteSource>>(OpenError(errno));
    return SourceOf(fd, folder->pseudo());
}

namespace {

enum class Sub : std::uint8_t { No, Folder, FolderLink };

// The entries of an open folder (the descriptor stays open), sorted by the bytes of the name;
// each name is `prefix` followed by the entry's name, each path the folder's path joined with it.
// Subfolders are left out unless `subs` is given, which then gets, entry by entry, whether it is
// a subfolder or a link to one. Regular files carry `opener`.
Result<std::vector<FolderEntry>> ReadEntries(int dfd, const std::string& path,
                                             const std::string& prefix,
                                             const std::shared_ptr<const ListedFolder>& opener,
                                             std::vector<Sub>* subs) {
    using R = Result<std::vector<FolderEntry>>;
    // The stream closes its own descriptor.
    const int own = ::fcntl(dfd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return R::Error(SystemErrorText(errno));
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int err = errno;
        ::close(own);
        return R::Error(SystemErrorText(err));
    }
    // The names go into one block first and only their places are sorted, so that the entries
    // are made once, in order, instead of being moved about by the sort.
    struct Listed {
        std::uint64_t key;     // the name's first 8 bytes, big-endian: orders most pairs at once
        std::size_t at, size;  // the name in `names`
        EntryKind kind;
        std::size_t reason;  // index in `reasons` for a Skipped or Failed entry
        Sub sub;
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
        Listed item{0, names.size(), std::strlen(name), EntryKind::RegularFile, 0, Sub::No};
        if (d->d_type == DT_DIR) {
            if (!subs) continue;
            item.sub = Sub::Folder;
        }
        for (std::size_t i = 0; i < 8; ++i) {
            item.key = item.key << 8 | (i < item.size ? static_cast<unsigned char>(name[i]) : 0u);
        }
        // No stat for a regular file or a folder: the common cases in a large folder.
        if (d->d_type != DT_REG && d->d_type != DT_DIR) {
            struct stat st {};
            if (::fstatat(dfd, name, &st, 0) != 0) {
                item.kind = EntryKind::Failed;
                item.reason = reasons.size();
                reasons.push_back(SystemErrorText(errno));
            } else if (S_ISDIR(st.st_mode)) {
                if (!subs) continue;
                struct stat self {};
                const bool link =
                    d->d_type == DT_LNK || (::fstatat(dfd, name, &self, AT_SYMLINK_NOFOLLOW) == 0 &&
                                            S_ISLNK(self.st_mode));
                item.sub = link ? Sub::FolderLink : Sub::Folder;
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
    if (subs) subs->reserve(listed.size());
    for (const Listed& item : listed) {
        std::string name(nameOf(item));
        std::string entryPath = JoinPath(path, name);
        if (!prefix.empty()) name.insert(0, prefix);
        const bool regular = item.kind == EntryKind::RegularFile && item.sub == Sub::No;
        entries.push_back(
            {std::move(name), std::move(entryPath), item.kind,
             item.kind == EntryKind::RegularFile ? std::string() : std::move(reasons[item.reason]),
             regular ? opener : nullptr});
        if (subs) subs->push_back(item.sub);
    }
    return entries;
}

// Walks the folders below the one given, depth first in name order.
class TreeWalk {
  public:
    TreeWalk(const TreeOptions& options, std::shared_ptr<const ListedFolder> opener,
             TreeListing& out)
        : options_(options), opener_(std::move(opener)), out_(out) {}

    bool Enter(int dfd) {
        struct stat st {};
        if (::fstat(dfd, &st) != 0) return true;
        return seen_.insert({st.st_dev, st.st_ino}).second;
    }

    // Lists the folder open as `dfd` at `path`, whose entries are named `prefix` + name.
    Status Walk(int dfd, const std::string& path, const std::string& prefix) {
        std::vector<Sub> subs;
        auto listed = ReadEntries(dfd, path, prefix, opener_, &subs);
        if (!listed) return listed.status();
        const GlobFilter* filter = options_.filter;
        for (std::size_t i = 0; i < listed->size(); ++i) {
            FolderEntry& entry = (*listed)[i];
            if (subs[i] == Sub::No) {
                if (!filter || filter->TakesFile(entry.name))
                    out_.entries.push_back(std::move(entry));
                continue;
            }
            if (filter && !filter->EntersFolder(entry.name)) continue;
            if (subs[i] == Sub::FolderLink) {
                ++out_.folderLinks;
                continue;
            }
            if (!options_.recursive) {
                ++out_.subfoldersLeftOut;
                continue;
            }
            const std::string base = entry.name.substr(prefix.size());
            const int sub =
                ::openat(dfd, base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            Status s = sub < 0 ? Status::Error(SystemErrorText(errno)) : Status::Ok();
            if (s && Enter(sub)) s = Walk(sub, entry.path, entry.name + "/");
            if (sub >= 0) ::close(sub);
            if (!s) {
                out_.entries.push_back({std::move(entry.name), std::move(entry.path),
                                        EntryKind::Failed, s.error(), nullptr});
            }
        }
        return Status::Ok();
    }

  private:
    const TreeOptions& options_;
    std::shared_ptr<const ListedFolder> opener_;
    TreeListing& out_;
    std::set<std::pair<dev_t, ino_t>> seen_;
};

}  // namespace

Result<std::vector<FolderEntry>> PosixFileSystem::ListFolder(const std::string& path) {
    using R = Result<std::vector<FolderEntry>>;
    const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return R::Error(SystemErrorText(errno));
    // The entries keep the folder open (it is closed with the last of them).
    const auto folder = std::make_shared<const PosixListedFolder>(dfd);
    return ReadEntries(dfd, path, {}, folder, nullptr);
}

Result<TreeListing> PosixFileSystem::ListTree(const std::string& path, const TreeOptions& options) {
    using R = Result<TreeListing>;
    const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return R::Error(SystemErrorText(errno));
    // Files below the folder are opened by their relative names through this one descriptor, so
    // a deep tree holds no descriptor per folder once it is listed.
    const auto folder = std::make_shared<const PosixListedFolder>(dfd);
    TreeListing out;
    TreeWalk walk(options, folder, out);
    walk.Enter(dfd);
    if (Status s = walk.Walk(dfd, path, {}); !s) return R(s);
    return out;
}

}  // namespace tallix
