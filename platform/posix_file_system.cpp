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
#include <climits>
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
    if (!folder) return OpenForRead(entry.path);
    const int fd = OpenBelow(folder->fd(), entry.name, kOpenFlags);
    if (fd < 0) return Result<std::unique_ptr<ByteSource>>(OpenError(errno));
    return SourceOf(fd, folder->pseudo());
}

namespace {

enum class Sub : std::uint8_t { No, Folder, FolderLink };

// The entries of a folder, sorted by the bytes of the name, the names in one block.
struct FolderListing {
    struct Item {
        std::uint64_t key;     // the name's first 8 bytes, big-endian: orders most pairs at once
        std::size_t at, size;  // the name in `names`
        EntryKind kind;
        std::size_t reason;  // index in `reasons` for a Skipped or Failed entry
        Sub sub;
    };
    std::string names;
    std::vector<Item> items;
    std::vector<std::string> reasons;

    std::string_view Name(const Item& item) const {
        return std::string_view(names).substr(item.at, item.size);
    }
};

// The entries of an open folder (the descriptor stays open). Subfolders are left out unless
// `subs`, and then marked as subfolders or links to them.
Result<FolderListing> ReadListing(int dfd, bool subs) {
    using R = Result<FolderListing>;
    // The stream closes its own descriptor.
    const int own = ::fcntl(dfd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return R::Error(SystemErrorText(errno));
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int err = errno;
        ::close(own);
        return R::Error(SystemErrorText(err));
    }
    FolderListing out;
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
        FolderListing::Item item{0, out.names.size(), std::strlen(name), EntryKind::RegularFile,
                                 0, Sub::No};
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
                item.reason = out.reasons.size();
                out.reasons.push_back(SystemErrorText(errno));
            } else if (S_ISDIR(st.st_mode)) {
                if (!subs) continue;
                struct stat self {};
                const bool link =
                    d->d_type == DT_LNK || (::fstatat(dfd, name, &self, AT_SYMLINK_NOFOLLOW) == 0 &&
                                            S_ISLNK(self.st_mode));
                item.sub = link ? Sub::FolderLink : Sub::Folder;
            } else if (!S_ISREG(st.st_mode)) {
                item.kind = EntryKind::Skipped;
                item.reason = out.reasons.size();
                out.reasons.emplace_back(KindText(st.st_mode));
            }
        }
        out.names.append(name, item.size);
        out.items.push_back(item);
    }
    ::closedir(dir);
    // By the bytes of the name, as std::string orders them. Equal keys fall back on the whole
    // names; a name shorter than 8 bytes is padded with 0 bytes, which no name holds.
    std::sort(out.items.begin(), out.items.end(),
              [&out](const FolderListing::Item& a, const FolderListing::Item& b) {
                  if (a.key != b.key) return a.key < b.key;
                  return out.Name(a) < out.Name(b);
              });
    return out;
}

// The entry of a listed item: named `prefix` + its name, its path the folder's joined with it.
// Regular files carry `opener`.
FolderEntry EntryOf(FolderListing& listing, const FolderListing::Item& item,
                    const std::string& folderPath, const std::string& prefix,
                    const std::shared_ptr<const ListedFolder>& opener) {
    const std::string_view base = listing.Name(item);
    std::string name;
    name.reserve(prefix.size() + base.size());
    name.append(prefix).append(base);
    std::string path = JoinPath(folderPath, std::string(base));
    const bool regular = item.kind == EntryKind::RegularFile;
    return {std::move(name), std::move(path), item.kind,
            regular ? std::string() : std::move(listing.reasons[item.reason]),
            regular ? opener : nullptr};
}

// Folders below this depth keep their descriptors while the walk is below them; deeper ones
// are closed on the way down and opened again from their subfolder on the way up.
constexpr std::size_t kFoldersHeldOpen = 64;

// Walks the folders below the one given, depth first in name order, with a stack of its own
// (a tree of any depth), each folder opened relative to its parent, so that no path the walk
// uses is longer than one name. The names and paths of the folder being listed grow and shrink
// in one string each.
class TreeWalk {
  public:
    TreeWalk(const TreeOptions& options, std::shared_ptr<const ListedFolder> opener,
             TreeListing& out)
        : options_(options), opener_(std::move(opener)), out_(out) {}

    Status Walk(int rootFd, const std::string& path) {
        auto listed = ReadListing(rootFd, true);
        if (!listed) return listed.status();
        path_ = path;
        Frame root{rootFd, false, IdentityOf(rootFd), std::move(*listed), 0, 0, 0};
        seen_.insert(root.id);
        stack_.push_back(std::move(root));
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.listing.items.size()) {
                Leave();
                continue;
            }
            const FolderListing::Item item = frame.listing.items[frame.next++];
            if (item.sub == Sub::No) {
                FolderEntry entry = EntryOf(frame.listing, item, path_, prefix_, opener_);
                if (!options_.filter || options_.filter->TakesFile(entry.name))
                    out_.entries.push_back(std::move(entry));
                continue;
            }
            Visit(frame, item);
        }
        return Status::Ok();
    }

  private:
    struct Frame {
        int fd;     // -1 while closed (a deep folder the walk is below)
        bool owns;  // the walk closes it (the root's belongs to the listing)
        std::pair<dev_t, ino_t> id;
        FolderListing listing;
        std::size_t next;          // the next item to look at
        std::size_t prefixLength;  // prefix_ and path_ of the folder that holds this one
        std::size_t pathLength;
    };

    static std::pair<dev_t, ino_t> IdentityOf(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return {0, 0};
        return {st.st_dev, st.st_ino};
    }

    void Fail(std::string name, std::string path, std::string reason) {
        out_.entries.push_back(
            {std::move(name), std::move(path), EntryKind::Failed, std::move(reason), nullptr});
    }

    // A subfolder, or a link to one, met in `frame`.
    void Visit(Frame& frame, const FolderListing::Item& item) {
        const std::string base(frame.listing.Name(item));
        std::string name = prefix_ + base;
        if (options_.filter && !options_.filter->EntersFolder(name)) return;
        if (item.sub == Sub::FolderLink) {
            ++out_.folderLinks;
            return;
        }
        if (!options_.recursive) {
            ++out_.subfoldersLeftOut;
            return;
        }
        const int sub =
            ::openat(frame.fd, base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) {
            Fail(std::move(name), JoinPath(path_, base), SystemErrorText(errno));
            return;
        }
        const auto id = IdentityOf(sub);
        if (!seen_.insert(id).second) {
            ::close(sub);  // a folder entered before (a bind mount, say)
            return;
        }
        auto listed = ReadListing(sub, true);
        if (!listed) {
            ::close(sub);
            Fail(std::move(name), JoinPath(path_, base), listed.error());
            return;
        }
        if (stack_.size() >= kFoldersHeldOpen && frame.owns) {
            ::close(frame.fd);
            frame.fd = -1;
        }
        Frame child{sub, true, id, std::move(*listed), 0, prefix_.size(), path_.size()};
        prefix_.append(base).push_back('/');
        if (!path_.empty() && path_.back() != '/') path_.push_back('/');
        path_.append(base);
        stack_.push_back(std::move(child));
    }

    // Done with the folder on top: back to the one that holds it, opened again through ".."
    // if it was closed, and only if it is still the same folder.
    void Leave() {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        if (!stack_.empty()) {
            Frame& parent = stack_.back();
            if (parent.fd < 0 && done.fd >= 0) {
                const int up = ::openat(done.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (up >= 0 && IdentityOf(up) == parent.id) {
                    parent.fd = up;
                } else if (up >= 0) {
                    ::close(up);
                }
            }
        }
        if (done.owns && done.fd >= 0) ::close(done.fd);
        prefix_.resize(done.prefixLength);
        path_.resize(done.pathLength);
        if (stack_.empty()) return;
        Frame& parent = stack_.back();
        if (parent.fd < 0 && parent.next < parent.listing.items.size()) {
            // Its other entries cannot be reached any more: the folder moved meanwhile.
            std::string name = prefix_;
            if (!name.empty()) name.pop_back();
            Fail(std::move(name), path_, kFolderMovedText);
            parent.next = parent.listing.items.size();
        }
    }

    static constexpr const char* kFolderMovedText = "the folder moved while it was listed";

    const TreeOptions& options_;
    std::shared_ptr<const ListedFolder> opener_;
    TreeListing& out_;
    std::set<std::pair<dev_t, ino_t>> seen_;
    std::vector<Frame> stack_;
    std::string prefix_;  // the relative name of the folder on top, with a slash ("a/b/")
    std::string path_;    // its path
};

}  // namespace

Result<std::vector<FolderEntry>> PosixFileSystem::ListFolder(const std::string& path) {
    using R = Result<std::vector<FolderEntry>>;
    const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return R::Error(SystemErrorText(errno));
    // The entries keep the folder open (it is closed with the last of them).
    const auto folder = std::make_shared<const PosixListedFolder>(dfd);
    auto listed = ReadListing(dfd, false);
    if (!listed) return R(listed.status());
    std::vector<FolderEntry> entries;
    entries.reserve(listed->items.size());
    for (const FolderListing::Item& item : listed->items) {
        entries.push_back(EntryOf(*listed, item, path, {}, folder));
    }
    return entries;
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
    if (Status s = walk.Walk(dfd, path); !s) return R(s);
    return out;
}

}  // namespace tallix
