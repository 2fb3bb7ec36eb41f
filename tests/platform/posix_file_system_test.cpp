/*
 * Exercises the POSIX file system on real files, links, pipes, sockets and folders. Most tests
 * build a small tree in a temporary folder through the fixture's helpers, list it or open a path,
 * and compare names, kinds and error texts with fixed expectations. Others carry the opened files
 * on into the scanner and the counting code, to check that the layers agree on lengths, positions
 * and counts. Several depend on process-wide state, such as the user, descriptor 0 or the number
 * of open descriptors, so the order of their steps matters.
 */
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/run_count.h"
#include "core/scanner.h"
#include "tests/support/deep_chain.h"
#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and file system object. The helpers take names relative to that
// folder and return full paths, so a call can stand directly in a table of cases.
class PosixFileSystemTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on with an empty
    // folder path.
    void SetUp() override {
        dir_ = temp_.Make("tallix-posix");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        for (int fd : sockets_) ::close(fd);
    }
    std::string Path(const std::string& name) const { return JoinPath(dir_, name); }
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is returned. A name may contain slashes if its folders already exist.
    std::string Put(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Fifo(const std::string& name) {
        EXPECT_EQ(::mkfifo(Path(name).c_str(), 0600), 0) << std::strerror(errno);
        return Path(name);
    }
    // Binding is what creates the entry in the folder. The descriptor stays open until TearDown,
    // and nothing listens on it.
    std::string Socket(const std::string& name) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(fd, 0);
        sockets_.push_back(fd);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string p = Path(name);
        // Strictly less, because the terminating zero copied below needs a place in sun_path as
        // well.
        EXPECT_LT(p.size(), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
            << std::strerror(errno);
        return p;
    }
    std::string ReadAll(const std::string& path) {
        auto file = fs_.OpenForRead(path);
        EXPECT_TRUE(file.ok()) << file.error();
        if (!file) return {};
        std::string out;
        // A buffer this small makes even short files take several reads: the 12 bytes of "hello,
        // world" need at least two, and then one that returns 0 to end the loop.
        std::uint8_t buf[7];
        for (;;) {
            auto n = (*file)->Read(buf, sizeof buf);
            EXPECT_TRUE(n.ok());
            if (!n || *n == 0) break;
            out.append(reinterpret_cast<const char*>(buf), *n);
        }
        return out;
    }

    testing::TempFolder temp_;

    std::string dir_;
    std::vector<int> sockets_;
    PosixFileSystem fs_;
};

TEST_F(PosixFileSystemTest, OpensRegularFilesAndLinksToThem) {
    const std::string path = Put("a.txt", "hello, world");
    fs::create_symlink(path, Path("link.txt"));
    EXPECT_EQ(ReadAll(path), "hello, world");
    EXPECT_EQ(ReadAll(Path("link.txt")), "hello, world");

    auto file = fs_.OpenForRead(path);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ((*file)->Length(), 12);
    std::uint8_t buf[5];
    // "hello, " takes bytes 0 to 6, so offset 7 is where "world" begins.
    auto n = (*file)->ReadAt(buf, sizeof buf, 7);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), *n), "world");
    // An offset beyond the end is not an error: the call succeeds with 0 bytes.
    auto past = (*file)->ReadAt(buf, sizeof buf, 100);
    ASSERT_TRUE(past.ok());
    EXPECT_EQ(*past, 0u);
    auto first = (*file)->Read(buf, 5);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), *first), "hello")
        << "ReadAt does not move the sequential position";
}

TEST_F(PosixFileSystemTest, RefusesWhatIsNotARegularFileWithTheSystemsText) {
    fs::create_directory(Path("sub"));
    Put("file", "x");
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    struct Case {
        std::string path;
        std::string error;
    };
    // The pipe and the socket come into being while this table is initialised. Where the system
    // has an error of its own for the path, that text is expected; a pipe, socket or device is
    // named by its kind instead.
    const Case cases[] = {
        {Path("missing.txt"), "No such file or directory"},
        {Path("sub"), "Is a directory"},
        {Path("dangling"), "No such file or directory"},
        {Path("file") + "/x", "Not a directory"},
        {Fifo("pipe"), "not a regular file (a named pipe)"},  // must not wait for a writer
        {Socket("sock"), "not a regular file (a socket)"},
        {"/dev/null", "not a regular file (a character device)"},
        {"", "No such file or directory"},
    };
    for (const Case& c : cases) {
        auto file = fs_.OpenForRead(c.path);
        EXPECT_FALSE(file.ok()) << c.path;
        EXPECT_EQ(file.error(), c.error) << c.path;
    }
}

TEST_F(PosixFileSystemTest, PermissionDenied) {
    const std::string path = Put("secret.txt", "x");
    ::chmod(path.c_str(), 0);
    ::chmod(dir_.c_str(), 0755);  // the folder may be entered; only the file is closed
    // Root may read a file whatever its mode, so the refusal shows only after privileges are
    // dropped. The modes are changed before that, while the process still owns the files.
    testing::AsUnprivilegedUser user;
    if (!user.Become()) GTEST_SKIP() << "cannot drop privileges";
    auto file = fs_.OpenForRead(path);
    EXPECT_EQ(file.error(), "Permission denied");
}

TEST_F(PosixFileSystemTest, ListFolderKindsNamesAndOrder) {
    const std::string cp1251Name = "\xCF\xF0\xE8\xE2\xE5\xF2.txt";  // not valid UTF-8
    Put("b.txt", "b");
    Put("B.txt", "B");
    Put("a.txt", "a");
    Put(cp1251Name, "\xC0\xC0");
    Put("\x7F", "del");
    fs::create_directory(Path("subfolder"));
    Put("subfolder/inner.txt", "not listed");
    fs::create_symlink(Path("a.txt"), Path("link-to-a"));
    fs::create_symlink(Path("subfolder"), Path("link-to-subfolder"));
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    Fifo("pipe");
    Socket("sock");

    auto listed = fs_.ListFolder(dir_);
    ASSERT_TRUE(listed.ok()) << listed.error();
    std::vector<std::string> names;
    for (const FolderEntry& e : *listed) names.push_back(e.name);
    // Bytes compare as unsigned: "B" (0x42) precedes "a" (0x61), and 0x7F precedes the name that
    // starts with 0xCF. Compared as signed chars, that last name would come first.
    const std::vector<std::string> expected = {"B.txt", "a.txt", "b.txt", "dangling", "link-to-a",
                                               "pipe",  "sock",  "\x7F",  cp1251Name};
    EXPECT_EQ(names, expected) << "sorted by bytes, folders and links to them left out";

    // A link is judged by its target: link-to-a falls into the last branch as a regular file,
    // while the dangling one stays in the listing as a failure, so that it is not silently lost.
    for (const FolderEntry& e : *listed) {
        EXPECT_EQ(e.path(), Path(e.name));
        if (e.name == "dangling") {
            EXPECT_EQ(e.kind, EntryKind::Failed);
            EXPECT_EQ(e.reason(), "No such file or directory");
        } else if (e.name == "pipe") {
            EXPECT_EQ(e.kind, EntryKind::Skipped);
            EXPECT_EQ(e.reason(), "not a regular file (a named pipe)");
        } else if (e.name == "sock") {
            EXPECT_EQ(e.kind, EntryKind::Skipped);
            EXPECT_EQ(e.reason(), "not a regular file (a socket)");
        } else {
            EXPECT_EQ(e.kind, EntryKind::RegularFile) << e.name;
            EXPECT_TRUE(e.reason().empty());
        }
    }
    EXPECT_EQ(ReadAll(Path(cp1251Name)), "\xC0\xC0") << "a non-UTF-8 name opens by its bytes";
}

TEST_F(PosixFileSystemTest, ListFolderOrdersNamesThatShareOrEndWithinTheirFirstEightBytes) {
    // The listing sorts on the first 8 bytes before whole names: these are the cases where the
    // two must agree.
    const std::string ff = "\xFF";
    // "abcdefgh" and "abcdefgh\x01" agree in all 8 leading bytes, so length decides, whereas
    // "abcdefgi" differs in the eighth and follows every name that starts with "abcdefgh". The two
    // names led by 0xFF differ only in their tenth byte, beyond the first 8.
    const std::vector<std::string> expected = {
        "a",     "abcdefg", "abcdefgh", "abcdefgh\x01", "abcdefghi",      "abcdefgi",      "b\x7F",
        "b\x80", "b\xFF",   "\xC0",     "\xC0\xC0",     ff + "abcdefgh1", ff + "abcdefgh2"};
    // The files are created in reverse, so a listing that merely kept the order of creation would
    // fail.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) Put(*it, "x");
    auto listed = fs_.ListFolder(dir_);
    ASSERT_TRUE(listed.ok()) << listed.error();
    std::vector<std::string> names;
    for (const FolderEntry& e : *listed) names.push_back(e.name);
    EXPECT_EQ(names, expected);
}

TEST_F(PosixFileSystemTest, ListFolderReadsAFolderOfManyLongNamesWhole) {
    // Many more records than one read of the folder takes, of every length up to the longest
    // name and with every byte a name may hold; subfolders among them left out.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 3000; ++i) {
        std::string name = std::to_string(i) + "-";
        // The wanted length runs from 1 to 255: for i = 1 it is 1 + 37 = 38, so "1-" gets 36 more
        // bytes. For i = 0 it is 1, and "0-" stays as it is. The number in front keeps the names
        // distinct whatever bytes follow.
        for (std::size_t at = name.size(); name.size() < 1 + i * 37 % 255; ++at) {
            const char b = static_cast<char>(1 + (i + at) % 255);
            // A slash is the one byte in the range 1 to 255 that a file name cannot hold.
            name.push_back(b == '/' ? '_' : b);
        }
        // Thirty of the 3000 entries become folders, which leaves 2970 names to expect.
        if (i % 100 == 0) {
            ASSERT_TRUE(fs::create_directory(Path(name)));
            continue;
        }
        Put(name, "");
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    auto listed = fs_.ListFolder(dir_);
    ASSERT_TRUE(listed.ok()) << listed.error();
    std::vector<std::string> names;
    for (const FolderEntry& e : *listed) names.push_back(e.name);
    // A plain truth check, since printing thousands of names with arbitrary bytes would bury the
    // message.
    EXPECT_TRUE(names == expected) << names.size() << " names of " << expected.size();
}

TEST_F(PosixFileSystemTest, OpenListedOpensByNameAndRefusesWhatTheEntryBecameSince) {
    Put("stays.txt", "stays");
    Put("removed.txt", "gone");
    Put("to-pipe.txt", "pipe later");
    Put("to-folder.txt", "folder later");
    auto listed = fs_.ListFolder(dir_);
    ASSERT_TRUE(listed.ok()) << listed.error();
    // Fatal, because the loop below indexes four entries.
    ASSERT_EQ(listed->size(), 4u);
    // From here on the folder no longer matches the listing. The entries still describe regular
    // files, so the errors expected below have to come from the moment of opening.
    fs::remove(Path("removed.txt"));
    fs::remove(Path("to-pipe.txt"));
    Fifo("to-pipe.txt");  // no writer: opening it for reading would wait without O_NONBLOCK
    fs::remove(Path("to-folder.txt"));
    fs::create_directory(Path("to-folder.txt"));

    struct Case {
        std::string name, error;  // error empty: opens, and reads the bytes below
        std::string bytes;
    };
    // In the order of the listing, since entry i is compared with case i.
    const Case cases[] = {
        {"removed.txt", "No such file or directory", ""},
        {"stays.txt", "", "stays"},
        {"to-folder.txt", "Is a directory", ""},
        {"to-pipe.txt", "not a regular file (a named pipe)", ""},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const FolderEntry& entry = (*listed)[i];
        const Case& c = cases[i];
        ASSERT_EQ(entry.name, c.name);
        EXPECT_NE(entry.folder, nullptr) << "listed entries keep their folder";
        auto opened = fs_.OpenListed(entry);
        if (!c.error.empty()) {
            EXPECT_EQ(opened.error(), c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.error();
        std::uint8_t buf[16];
        auto n = (*opened)->Read(buf, sizeof buf);
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), *n), c.bytes);
        EXPECT_EQ((*opened)->Length(), static_cast<std::int64_t>(c.bytes.size()));
    }

    // Without a folder the entry is a path like any other: checked before it is opened.
    FolderEntry chosen{"to-pipe.txt", Path("to-pipe.txt"), EntryKind::RegularFile, {}, {}};
    EXPECT_EQ(fs_.OpenListed(chosen).error(), "not a regular file (a named pipe)");
    chosen = {"stays.txt", Path("stays.txt"), EntryKind::RegularFile, {}, {}};
    EXPECT_TRUE(fs_.OpenListed(chosen).ok());
}

TEST_F(PosixFileSystemTest, ListedEntriesStillOpenOnceTheListingIsGone) {
    Put("a.txt", "aa");
    FolderEntry kept;
    {
        auto listed = fs_.ListFolder(dir_);
        ASSERT_TRUE(listed.ok()) << listed.error();
        // The copy outlives the listing, which is destroyed at the end of this block, so it must
        // itself hold on to what OpenListed needs.
        kept = (*listed)[0];
    }
    auto opened = fs_.OpenListed(kept);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ((*opened)->Length(), 2);
}

// The records of a run keep their paths, not the folder's descriptor: a window that shows a
// run's results must not hold the folder it counted open.
TEST_F(PosixFileSystemTest, ARunsRecordsKeepThePathsButNotTheFolderOpen) {
    Put("a.txt", "aa");
    fs::create_directory(Path("sub"));
    Put("sub/b.txt", "b");
    const auto openDescriptors = [] {
        // Iterating over this folder takes a descriptor too. It is counted in both calls, so it
        // cancels out in the comparison.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto before = openDescriptors();
    auto tree = fs_.ListTree(dir_, {true, nullptr});
    ASSERT_TRUE(tree.ok()) << tree.error();
    StatsState st;
    // The entries are handed over by move: `tree` is still in scope at the final count, and
    // entries left in it could keep their folders open.
    const RunOutcome out = RunListed(st, std::move(tree->entries), false, fs_);
    ASSERT_TRUE(out.tookPlace()) << out.error.error();
    ASSERT_EQ(out.files.size(), 2u);
    EXPECT_EQ(out.files[0].path(), Path("a.txt"));
    EXPECT_EQ(out.files[1].path(), Path("sub/b.txt"));
    // The run's outcome is still alive here, so its records are covered by the check.
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(PosixFileSystemTest, ListFolderErrors) {
    Put("file", "x");
    EXPECT_EQ(fs_.ListFolder(Path("missing")).error(), "No such file or directory");
    EXPECT_EQ(fs_.ListFolder(Path("file")).error(), "Not a directory");
    fs::create_directory(Path("empty"));
    // A folder without entries is a success with an empty list, distinct from the failures above.
    auto empty = fs_.ListFolder(Path("empty"));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}

TEST_F(PosixFileSystemTest, ListTreeGoesDepthFirstInNameOrderWithoutFollowingFolderLinks) {
    Put("a.txt", "a");
    fs::create_directories(Path("b/inner"));
    Put("b/inner/deep.txt", "deep");
    Put("b/x.txt", "x");
    Put("b.txt", "b.txt comes after the folder b");
    fs::create_directory(Path("c"));
    Put("c/c.txt", "c");
    fs::create_symlink(Path("b"), Path("c/link-to-b"));  // never entered: b would come twice
    fs::create_symlink(Path("c"), Path("c/loop"));
    fs::create_directory(Path("closed"));
    Put("closed/hidden.txt", "x");
    ::chmod(Path("closed").c_str(), 0);
    // The unprivileged user has to be able to enter these, whatever mode they were created with.
    // The empty name stands for the test's own folder.
    for (const char* open : {"", "b", "b/inner", "c"}) ::chmod(Path(open).c_str(), 0755);

    testing::AsUnprivilegedUser user;
    const bool unprivileged = user.Become();
    auto tree = fs_.ListTree(dir_, {true, nullptr});
    ASSERT_TRUE(tree.ok()) << tree.error();
    std::vector<std::string> names;
    for (const FolderEntry& e : tree->entries) names.push_back(e.name);
    // A folder's contents stand where the folder's name sorts, so "b/x.txt" comes before "b.txt".
    // Sorting the full paths as strings would reverse them, because '.' (0x2E) is less than '/'
    // (0x2F).
    std::vector<std::string> expected = {"a.txt", "b/inner/deep.txt", "b/x.txt", "b.txt",
                                         "c/c.txt"};
    // A subfolder that cannot be read does not fail the walk: it yields one failed entry under its
    // own name, and the files inside it go unmentioned.
    if (unprivileged) expected.push_back("closed");
    EXPECT_EQ(names, expected);
    // Both links lie in c. They are counted and produce no entry.
    EXPECT_EQ(tree->folderLinks, 2u);
    EXPECT_EQ(tree->subfoldersLeftOut, 0u);
    for (const FolderEntry& e : tree->entries) {
        EXPECT_EQ(e.path(), Path(e.name));
        if (e.name == "closed") {
            EXPECT_EQ(e.kind, EntryKind::Failed);
            EXPECT_EQ(e.reason(), "Permission denied");
            continue;
        }
        auto opened = fs_.OpenListed(e);
        EXPECT_TRUE(opened.ok()) << e.name << ": " << opened.error();
    }
    ::chmod(Path("closed").c_str(), 0755);

    auto flat = fs_.ListTree(dir_, {false, nullptr});
    ASSERT_TRUE(flat.ok()) << flat.error();
    names.clear();
    for (const FolderEntry& e : flat->entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    // The three are b, c and closed. The links are not counted this time, because the walk never
    // enters c, where they lie.
    EXPECT_EQ(flat->subfoldersLeftOut, 3u);
    EXPECT_EQ(flat->folderLinks, 0u);
    // An unreadable subfolder is only an entry, but a missing starting folder fails the whole
    // call.
    EXPECT_EQ(fs_.ListTree(Path("missing"), {}).error(), "No such file or directory");
}

// Runs `work` on a thread with a stack of `bytes`, as a small stack would meet a deep tree.
void OnSmallStack(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    // A failed ASSERT returns from this helper only, not from the test that called it. The caller
    // must be able to tell that `work` never ran.
    ASSERT_EQ(::pthread_attr_init(&attr), 0);
    ASSERT_EQ(::pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    // pthread_create takes a plain function pointer, so the lambda captures nothing and receives
    // `work` through its argument.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // Passing the address of the caller's function is sound because the thread is joined before
    // this helper returns. The const removed here is put back by the cast inside `run`.
    ASSERT_EQ(::pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
    ::pthread_join(thread, nullptr);
    ::pthread_attr_destroy(&attr);
}

// A tree far deeper than a walk by recursion takes on a small stack, with files whose paths are
// longer than PATH_MAX: each is listed in depth-first name order and opened; a folder met again
// on the way up, after the walk let go of its descriptor, still lists its later entries.
TEST_F(PosixFileSystemTest, ListTreeWalksATreeOfAnyDepthAndOpensItsDeepestFiles) {
    // With the 256 KiB stack used below, a thousand nested calls would have about 262 bytes each.
    constexpr int kDepth = 1000;
    const std::string levels100 = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s.append(testing::kLevel).append("/");
        return s;
    }();
    std::string bottom;
    for (int i = 0; i < kDepth; ++i) bottom.append(testing::kLevel).append("/");
    // The number in each item is the depth at which the file is placed: 0 is the test's folder and
    // kDepth the bottom. The files at depth 100 are reached only after the 900 levels below have
    // been walked.
    const testing::DeepChain chain(dir_, kDepth,
                                   {{0, "top.txt", "top"},
                                    {100, "z.txt", "after the way down"},
                                    {100, "e/e.txt", "a sibling folder deep down"},
                                    {kDepth, "deep.txt", "the deepest file"}});
    // Starts as an error, so that if the thread could not be started the next ASSERT stops the
    // test.
    Result<TreeListing> tree = Status::Error("not run");
    OnSmallStack(256 * 1024, [&] { tree = fs_.ListTree(dir_, {true, nullptr}); });
    ASSERT_TRUE(tree.ok()) << tree.error();
    std::vector<std::string> names;
    for (const FolderEntry& e : tree->entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{bottom + "deep.txt", levels100 + "e/e.txt",
                                               levels100 + "z.txt", "top.txt"}));
    for (const FolderEntry& e : tree->entries) {
        EXPECT_EQ(e.path(), Path(e.name));
        // Opening goes through the entry and not its path, as a path beyond PATH_MAX would be
        // refused by the system.
        auto opened = fs_.OpenListed(e);
        ASSERT_TRUE(opened.ok()) << e.name.size() << ": " << opened.error();
        FileScanner scanner;
        auto scan = scanner.Scan(**opened, true, CodePage::Win, nullptr);
        ASSERT_TRUE(scan.ok());
        EXPECT_EQ(scan->length, static_cast<std::int64_t>((*opened)->Length()));
    }
    ASSERT_EQ(tree->entries.size(), 4u);
    // "the deepest file" is 16 bytes long, which shows that the first entry opened the file at the
    // bottom and not one of the others.
    EXPECT_EQ((*fs_.OpenListed(tree->entries[0]))->Length(), 16);
}

// Standard input read through its entry: a stream, whatever arrives, and fd 0 stays open.
TEST_F(PosixFileSystemTest, StandardInputIsAStreamOfWhatArrives) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Keeps the real standard input, so that the end of the test can put it back for those that
    // follow in this process.
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(::dup2(pipeFds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(pipeFds[0]);
    // A pipe on Linux normally holds 64 KiB, so the writes of 4000 and 21,000 bytes both return
    // although nobody is reading yet. A much longer text would block this single thread forever.
    const std::string text(25000, 'z');
    ASSERT_EQ(::write(pipeFds[1], text.data(), 4000), 4000);  // less than the first block for now

    EXPECT_TRUE(IsStandardInput("/dev/stdin"));
    EXPECT_FALSE(IsStandardInput(Put("plain.txt", "x")));
    EXPECT_FALSE(IsStandardInput(Path("missing")));
    const FolderEntry entry = StandardInputEntry("-");
    EXPECT_EQ(entry.name, "-");
    auto opened = fs_.OpenListed(entry);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ((*opened)->Length(), kStreamLength);
    EXPECT_TRUE((*opened)->Identity().has_value());
    std::uint8_t b;
    // A pipe has no positions to go back to, so reading at an offset must fail, even at offset 0.
    EXPECT_FALSE((*opened)->ReadAt(&b, 1, 0).ok());
    // The rest arrives while the scanner waits for it.
    ASSERT_EQ(::write(pipeFds[1], text.data() + 4000, text.size() - 4000),
              static_cast<ssize_t>(text.size() - 4000));
    ::close(pipeFds[1]);
    // The write end is closed by now, so after the last byte the scanner meets the end of the
    // stream instead of waiting for more.
    FileScanner scanner;
    auto scan = scanner.Scan(**opened, true, CodePage::Win, nullptr);
    ASSERT_TRUE(scan.ok()) << scan.error();
    EXPECT_EQ(scan->length, 25000);
    // Letters are numbered from 1, which makes 'z' number 26, and the text consists of nothing
    // else.
    EXPECT_EQ(scan->counts[FlatIndex(CharClass::Eng, 26)], 25000);
    // Destroys the opened file while the Result stays alive. If that closed descriptor 0, the
    // fcntl below would return -1.
    opened->reset();
    EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1) << "standard input stays open";
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
}

TEST_F(PosixFileSystemTest, CountsAFileUnderANonUtf8Name) {
    const std::string path = Put("\xEF\xF0\xE8\xEC\xE5\xF0.txt", "\xCF\xF0\xE8\xE2\xE5\xF2!");
    StatsState st;
    st.Load();
    ASSERT_TRUE(CountFile(st, fs_, path, nullptr).ok());
    EXPECT_EQ(st.codePage.page, CodePage::Win);
    // One character per byte in a single-byte code page: six letters and the exclamation mark.
    EXPECT_EQ(st.fileTotal, 7);
}

// Records only the last position, to check the end of a huge file cheaply.
class LastProgress final : public ProgressSink {
  public:
    void SetMax(std::int64_t v) override { max = v; }
    void SetMin(std::int64_t) override {}
    // Keeps the position before the last one too, because the end of a count is checked as a pair
    // of steps.
    void SetValue(std::int64_t v) override {
        beforeLast = last;
        last = v;
    }
    // -1 means that no call has come yet, which a reported 0 could not be mistaken for.
    std::int64_t max = -1, last = -1, beforeLast = -1;
};

TEST_F(PosixFileSystemTest, ASparseFileOver2GiBCountsExactly) {
    const std::int64_t length = 2'147'490'000;  // over 2^31, and ends with an empty block
    const std::string path = Path("sparse.bin");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Extends the file with zeros that take no disk space where sparse files are supported; only
    // the few bytes written below need blocks.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0) << std::strerror(errno);
    const char tail[] = "Ab\xC0";
    // Places the last letter on the very last byte, so a count that stops short or cuts the length
    // to 32 bits misses it.
    ASSERT_EQ(::pwrite(fd, tail, 3, static_cast<off_t>(length - 3)), 3);
    ASSERT_EQ(::pwrite(fd, "zz", 2, 123), 2);
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    ::close(fd);
    // st_blocks counts units of 512 bytes. More than 1 MiB in use means that the zeros were really
    // stored, and the test would then cost over 2 GiB of disk.
    if (info.st_blocks * 512 > 1 << 20) GTEST_SKIP() << "the file system has no sparse files";

    StatsState st;
    st.Load();
    st.codePage.detect = false;
    LastProgress progress;
    std::int64_t read = 0;
    ASSERT_TRUE(CountFile(st, fs_, path, &progress, &read).ok());
    EXPECT_EQ(read, length);
    EXPECT_EQ(progress.max, length);
    // The position goes one beyond the maximum before it settles on the length, so a sink must
    // accept a value greater than the one given to SetMax.
    EXPECT_EQ(progress.beforeLast, length + 1);
    EXPECT_EQ(progress.last, length);
    // "Ab" gives letters 1 and 2 whatever their case, "zz" gives letter 26 twice, and 0xC0 is the
    // first Russian letter in Windows-1251: 1 + 1 + 2 + 1 = 5 in total.
    EXPECT_EQ(st.FileCount(CharClass::Eng, 1), 1);
    EXPECT_EQ(st.FileCount(CharClass::Eng, 2), 1);
    EXPECT_EQ(st.FileCount(CharClass::Eng, 26), 2);
    EXPECT_EQ(st.FileCount(CharClass::Rus, 1), 1);
    EXPECT_EQ(st.fileTotal, 5) << "the zero bytes are not counted";
}

// Joining adds a slash only where one is needed, and none after an empty folder, which would turn
// a relative name into an absolute one. BaseName passes over a slash at the end, so a folder's
// path still yields its name.
TEST(PathTextTest, JoinBaseAndErrorTexts) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
    EXPECT_EQ(BaseName("/x/y/z.txt"), "z.txt");
    EXPECT_EQ(BaseName("z.txt"), "z.txt");
    EXPECT_EQ(BaseName("/x/y/"), "y");
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
}

}  // namespace
}  // namespace tallix
