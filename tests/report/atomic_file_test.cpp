/*
 * Checks on a real file system that replacing a file gives either the whole new content or the
 * untouched old one. The fixture makes a temporary folder before a test and removes it afterwards;
 * the tests put files there, call ReplaceFileAtomically, then compare content, permission bits,
 * error text or the number of entries. Conditions a plain folder cannot give, a read-only or a
 * full file system, come from a tmpfs mounted inside it. The last test goes through SaveReport
 * instead.
 */
#include "report/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "report/report_writer.h"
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
        dir_ = testing::MakeTempFolder("tallix-atomic");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        // Unmounting has to come before remove_all, which cannot delete a folder that is still a
        // mount point; MNT_DETACH lets it succeed even while something holds the mount busy.
        if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
        std::error_code ec;
        // A test may leave the folder without write permission, and its entries could not be
        // deleted then. The error code overloads keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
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

    fs::path dir_;
    fs::path mountPoint_;
    bool mounted_ = false;
};

TEST_F(AtomicFileTest, CreatesNewFileWithDefaultPermissions) {
    const fs::path p = dir_ / "new.log";
    ASSERT_TRUE(ReplaceFileAtomically(p.string(), "abc"));
    EXPECT_EQ(ReadAll(p), "abc");
    // The mask can be read only by setting it, hence the swap to 0 and straight back. With a mask
    // of 022 the expected bits are 0666 & ~022 = 0644.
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
    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave the target old.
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

TEST_F(AtomicFileTest, PermissionDeniedKeepsOldFile) {
    const fs::path p = dir_ / "r.log";
    WriteFile(p, "old");
    // Root is not bound by permission bits: the checks run as an unprivileged user instead.
    struct Unprivileged {
        bool active = false;
        // Runs on every way out, a failed ASSERT included, so that TearDown and later tests are
        // root again; if that fails, they would run as the wrong user, so the process stops.
        ~Unprivileged() {
            if (active && ::seteuid(0) != 0) std::abort();
        }
    } user;
    if (::geteuid() == 0) {
        // Ownership changes while still root: the chmod calls below work for the unprivileged user
        // only as the owner.
        ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
        user.active = true;
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const Status inFolder = ReplaceFileAtomically(p.string(), "new");
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    // Now the folder is writable and only the file is not. A rename needs write permission on the
    // folder alone, so the denial expected here has to come from the file's own bits.
    ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
    const Status readOnlyFile = ReplaceFileAtomically(p.string(), "new");
    EXPECT_EQ(inFolder.error(), "Permission denied");
    EXPECT_EQ(readOnlyFile.error(), "Permission denied");
    EXPECT_EQ(ReadAll(p), "old");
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
    // A leftover partial file would show here as a second entry, and would also hold space the
    // retry needs.
    EXPECT_EQ(EntriesIn(mountPoint_), 1u);
    // With room again the same call succeeds.
    EXPECT_TRUE(ReplaceFileAtomically(p.string(), "new report"));
    EXPECT_EQ(ReadAll(p), "new report");
}

TEST_F(AtomicFileTest, SaveReportWritesBuiltBytes) {
    const fs::path p = dir_ / "stats.log";
    ReportInput input;
    input.rus.push_back({192, "3", "100"});
    input.totalChars = 3;
    ASSERT_TRUE(SaveReport(p.string(), input));
    // Compared with BuildReport on the same input, so this checks the saving, not the report's
    // format.
    EXPECT_EQ(ReadAll(p), BuildReport(input));
    const Status s = SaveReport((dir_ / "none" / "x.log").string(), input);
    EXPECT_EQ(s.error(), "No such file or directory");
}

}  // namespace
}  // namespace tallix
