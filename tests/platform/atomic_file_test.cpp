#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-atomic");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    // Only the files a test made itself: no temporary file may be left behind.
    std::size_t EntriesIn(const fs::path& folder) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
    // A tmpfs of `size` mounted in the test folder; false when this process may not mount.
    bool MountTmpfs(const char* options) {
        mountPoint_ = dir_ / "mnt";
        fs::create_directory(mountPoint_);
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, options) != 0) return false;
        mounted_ = true;
        return true;
    }

    testing::TempFolder temp_;

    fs::path dir_;
    fs::path mountPoint_;
    bool mounted_ = false;
};

TEST_F(AtomicFileTest, CreatesNewFileWithDefaultPermissions) {
    const fs::path p = dir_ / "new.log";
    ASSERT_TRUE(ReplaceFileAtomically(p.string(), "abc"));
    EXPECT_EQ(ReadAll(p), "abc");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(AtomicFileTest, ReplacesWholeContentAndKeepsPermissions) {
    const fs::path p = dir_ / "stats";  // no extension: written under exactly this name
    WriteFile(p, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileAtomically(p.string(), "short"));
    EXPECT_EQ(ReadAll(p), "short");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(AtomicFileTest, WritesThroughSymbolicLink) {
    WriteFile(dir_ / "target.log", "old");
    fs::create_symlink("target.log", dir_ / "link.log");
    ASSERT_TRUE(ReplaceFileAtomically((dir_ / "link.log").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.log"));
    EXPECT_EQ(ReadAll(dir_ / "target.log"), "new");
}

TEST_F(AtomicFileTest, FailuresLeaveOldFileAndNoLeftovers) {
    WriteFile(dir_ / "keep.log", "old report");
    fs::create_directory(dir_ / "folder");
    WriteFile(dir_ / "folder" / "inside", "x");
    WriteFile(dir_ / "plain", "file");
    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        {dir_ / "missing" / "r.log", "No such file or directory"},
        {dir_ / "folder", "Is a directory"},
        {dir_ / "plain" / "r.log", "Not a directory"},
        {"", "No such file or directory"},
    };
    for (const Case& c : cases) {
        const Status s = ReplaceFileAtomically(c.path.string(), "new");
        ASSERT_FALSE(s) << c.path;
        EXPECT_EQ(s.error(), c.error) << c.path;
    }
    EXPECT_EQ(ReadAll(dir_ / "keep.log"), "old report");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_EQ(EntriesIn(dir_ / "folder"), 1u);
    EXPECT_EQ(EntriesIn(dir_), 3u);
}

// Root is not bound by permission bits: these checks run as an unprivileged user instead.
TEST_F(AtomicFileTest, UnwritableFolderRewritesTheFileInPlaceAndNamesTheFolderOtherwise) {
    const fs::path p = dir_ / "r.log";
    WriteFile(p, "old");
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    testing::AsUnprivilegedUser user;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.c_str(), user.kNobody, user.kNobody), 0);
        ASSERT_EQ(::chown(p.c_str(), user.kNobody, user.kNobody), 0);
    }
    ASSERT_TRUE(user.Become());
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    // The file may be written, its folder not: the report is written over the old bytes.
    std::string about;
    EXPECT_TRUE(ReplaceFileAtomically(p.string(), "new, and longer", &about)) << about;
    EXPECT_EQ(ReadAll(p), "new, and longer");
    EXPECT_TRUE(ReplaceFileAtomically(p.string(), "new", &about));
    EXPECT_EQ(ReadAll(p), "new");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A new file needs the folder: the error is about the folder.
    const Status created = ReplaceFileAtomically((dir_ / "new.log").string(), "x", &about);
    EXPECT_EQ(created.error(), "Permission denied");
    EXPECT_EQ(about, dir_.string());
    // A file that may not be written is refused, and the error is about the file.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
    const Status readOnlyFile = ReplaceFileAtomically(p.string(), "other", &about);
    EXPECT_EQ(readOnlyFile.error(), "Permission denied");
    EXPECT_EQ(about, p.string());
    EXPECT_EQ(ReadAll(p), "new");
    EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(AtomicFileTest, ReadOnlyFileSystemKeepsOldFile) {
    if (!MountTmpfs("size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here";
    const fs::path p = mountPoint_ / "r.log";
    WriteFile(p, "old");
    ASSERT_EQ(::mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const Status s = ReplaceFileAtomically(p.string(), "new");
    EXPECT_EQ(s.error(), "Read-only file system");
    EXPECT_EQ(ReadAll(p), "old");
}

TEST_F(AtomicFileTest, FullDiskKeepsOldFile) {
    if (!MountTmpfs("size=16k")) GTEST_SKIP() << "cannot mount a tmpfs here";
    const fs::path p = mountPoint_ / "r.log";
    WriteFile(p, "old report");
    const Status s = ReplaceFileAtomically(p.string(), std::string(1 << 20, 'r'));
    EXPECT_EQ(s.error(), "No space left on device");
    EXPECT_EQ(ReadAll(p), "old report");
    EXPECT_EQ(EntriesIn(mountPoint_), 1u);
    // With room again the same call succeeds.
    EXPECT_TRUE(ReplaceFileAtomically(p.string(), "new report"));
    EXPECT_EQ(ReadAll(p), "new report");
}

TEST_F(AtomicFileTest, FullDiskLeavesAFileRewrittenInPlaceAsItWas) {
    if (::geteuid() != 0 || !MountTmpfs("size=64k")) GTEST_SKIP() << "needs root to mount a tmpfs";
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const fs::path folder = mountPoint_ / "closed";
    fs::create_directory(folder);
    const fs::path p = folder / "r.log";
    WriteFile(p, "old report");
    ASSERT_EQ(::chown(folder.c_str(), testing::AsUnprivilegedUser::kNobody, 0), 0);
    ASSERT_EQ(::chown(p.c_str(), testing::AsUnprivilegedUser::kNobody, 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    testing::AsUnprivilegedUser user;
    ASSERT_TRUE(user.Become());
    EXPECT_EQ(ReplaceFileAtomically(p.string(), std::string(1 << 20, 'r')).error(),
              "No space left on device");
    EXPECT_EQ(ReadAll(p), "old report");
    EXPECT_TRUE(ReplaceFileAtomically(p.string(), "new report"));
    EXPECT_EQ(ReadAll(p), "new report");
}

// Saves as the unprivileged user in a child process: "ok", or the error and the path it is about.
std::string SaveAsUnprivilegedChild(const fs::path& p, const std::string& bytes) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        testing::AsUnprivilegedUser user;
        std::string text = "cannot drop root";
        if (user.Become()) {
            std::string about;
            const Status s = ReplaceFileAtomically(p.string(), bytes, &about);
            text = s ? "ok" : s.error() + " @ " + about;
        }
        (void)!::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// In a sticky folder that everyone may write, a link only redirects the save when it is the
// user's own or the folder owner's: anyone else's may have been planted there.
TEST_F(AtomicFileTest, LinksPlantedByOthersInStickyFoldersAreNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    constexpr uid_t kUser = testing::AsUnprivilegedUser::kNobody, kOther = kUser - 1;
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const fs::path shared = dir_ / "shared", home = dir_ / "home";
    fs::create_directory(shared);
    fs::create_directory(home);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(home.c_str(), kUser, kUser), 0);
    struct Case {
        const char* name;
        uid_t linkOwner;
        bool dangling;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link", kOther, false, false},
        {"another user's dangling link", kOther, true, false},
        {"the user's own link", kUser, false, true},
        {"the user's own dangling link", kUser, true, true},
        {"the folder owner's link", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = home / "mine.log", link = shared / "stats.log";
        fs::remove(target);
        fs::remove(link);
        if (!c.dangling) {
            WriteFile(target, "precious");
            ASSERT_EQ(::chown(target.c_str(), kUser, kUser), 0);
        }
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const std::string result = SaveAsUnprivilegedChild(link, "report");
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.followed) {
            EXPECT_EQ(result, "ok");
            EXPECT_EQ(ReadAll(target), "report");
        } else {
            EXPECT_EQ(result, std::string(kForeignLinkText) + " @ " + link.string());
            EXPECT_EQ(fs::exists(target), !c.dangling);
            if (!c.dangling) {
                EXPECT_EQ(ReadAll(target), "precious");
            }
        }
        EXPECT_EQ(EntriesIn(home), c.followed || !c.dangling ? 1u : 0u);
    }
    // A planted link higher up the path is refused the same way.
    const fs::path planted = shared / "reports";
    fs::create_directory_symlink(home, planted);
    ASSERT_EQ(::lchown(planted.c_str(), kOther, kOther), 0);
    EXPECT_EQ(SaveAsUnprivilegedChild(planted / "mine.log", "x"),
              std::string(kForeignLinkText) + " @ " + planted.string());
}

TEST_F(AtomicFileTest, DanglingLinkMakesTheFileWhereItPoints) {
    fs::create_directory(dir_ / "out");
    fs::create_symlink("out/new.log", dir_ / "link.log");
    ASSERT_TRUE(ReplaceFileAtomically((dir_ / "link.log").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.log"));
    EXPECT_EQ(ReadAll(dir_ / "out" / "new.log"), "new");
    // A link whose folder is missing fails on that folder, and the error names the target.
    fs::create_symlink("nowhere/x.log", dir_ / "lost.log");
    std::string about;
    EXPECT_EQ(ReplaceFileAtomically((dir_ / "lost.log").string(), "x", &about).error(),
              "No such file or directory");
    EXPECT_EQ(about, (dir_ / "nowhere").string());
    // A loop of links ends.
    fs::create_symlink("b", dir_ / "a");
    fs::create_symlink("a", dir_ / "b");
    EXPECT_EQ(ReplaceFileAtomically((dir_ / "a").string(), "x").error(),
              "Too many levels of symbolic links");
}

// A signal that ends the program in the middle of a save leaves the old file and no temporary
// file, when its handler removes the pending one. Exceeding RLIMIT_FSIZE raises SIGXFSZ right in
// the write of the temporary file.
TEST_F(AtomicFileTest, SignalHandlerRemovesThePendingTemporaryFile) {
    const fs::path p = dir_ / "r.log";
    WriteFile(p, "old report");
    const pid_t child = ::fork();
    if (child == 0) {
        struct sigaction onSignal {};
        onSignal.sa_handler = [](int) {
            RemovePendingTemporaryFile();
            ::_exit(42);
        };
        ::sigaction(SIGXFSZ, &onSignal, nullptr);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        (void)ReplaceFileAtomically(p.string(), std::string(1 << 20, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(ReadAll(p), "old report");
    EXPECT_EQ(EntriesIn(dir_), 1u);
    RemovePendingTemporaryFile();  // nothing pending in this process: nothing happens
    EXPECT_EQ(EntriesIn(dir_), 1u);
}

// A device or a pipe has no content to swap: it is written directly, as a shell's redirection
// writes it, and a named pipe that nobody reads is refused at once rather than waited on.
TEST_F(AtomicFileTest, DevicesAndPipesAreWrittenDirectly) {
    EXPECT_TRUE(ReplaceFileAtomically("/dev/null", "report").ok());
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string about;
    EXPECT_EQ(ReplaceFileAtomically(fifo.string(), "report", &about).error(),
              "nobody reads the pipe");
    EXPECT_EQ(about, fifo.string());
    // With a reader the bytes arrive, also through a link to the pipe.
    fs::create_symlink(fifo, dir_ / "link");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(ReplaceFileAtomically((dir_ / "link").string(), "report").ok());
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "report");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe stays a pipe";
    // A pipe with no name, as /dev/stdout is when output goes to a pipe.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string self = "/proc/self/fd/" + std::to_string(ends[1]);
    EXPECT_TRUE(ReplaceFileAtomically(self, "via fd").ok());
    char fromPipe[16] = {};
    EXPECT_EQ(::read(ends[0], fromPipe, sizeof fromPipe), 6);
    EXPECT_STREQ(fromPipe, "via fd");
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(EntriesIn(dir_), 2u) << "no temporary file is left";
}

TEST_F(AtomicFileTest, MissingFolderIsTheSystemsError) {
    const Status s = ReplaceFileAtomically((dir_ / "none" / "x.log").string(), "bytes");
    EXPECT_EQ(s.error(), "No such file or directory");
}

}  // namespace
}  // namespace tallix
