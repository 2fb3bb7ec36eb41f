#include "platform/glob_filter.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// The files a recursive listing of a small tree takes under each set of patterns. The expected
// lists are what ripgrep's `--files --sort path -g ...` gives on the same tree.
TEST(GlobFilterTest, SelectsFilesOfATreeAsRipgrepDoes) {
    testing::TempFolder temp;
    const fs::path dir = temp.Make("tallix-glob");
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "sub/deep");
    fs::create_directories(dir / "other");
    for (const char* f : {"a.txt", "b.md", "sub/a.txt", "sub/c.log", "sub/deep/a.txt",
                          "sub/deep/x.md", "other/a.txt"}) {
        std::ofstream(dir / f) << "x";
    }
    using Names = std::vector<std::string>;
    const Names all = {"a.txt",     "b.md",           "other/a.txt",  "sub/a.txt",
                       "sub/c.log", "sub/deep/a.txt", "sub/deep/x.md"};
    const Names txt = {"a.txt", "other/a.txt", "sub/a.txt", "sub/deep/a.txt"};
    struct Case {
        std::vector<std::string> globs;
        Names files;
    };
    const Case cases[] = {
        {{}, all},
        {{"*.txt"}, txt},    // no slash: the last component, at any depth
        {{"a**.txt"}, txt},  // ** inside a component is a plain *
        {{"a.txt "}, txt},   // trailing blanks dropped
        {{"#a.txt"}, all},   // a comment
        {{"*.txt", "!sub/*"}, {"a.txt", "other/a.txt"}},  // excludes sub/deep as a folder too
        {{"sub/*.txt"}, {"sub/a.txt"}},                   // a slash anchors to the folder given
        {{"/a.txt"}, {"a.txt"}},
        {{"s*/a.txt"}, {"sub/a.txt"}},
        {{"*/a.txt"}, {"other/a.txt", "sub/a.txt"}},  // * stops at a slash
        {{"sub[/]a.txt"}, {"sub/a.txt"}},
        {{"**/deep/*"}, {"sub/deep/a.txt", "sub/deep/x.md"}},
        {{"sub/**"}, {"sub/a.txt", "sub/c.log", "sub/deep/a.txt", "sub/deep/x.md"}},
        {{"sub/**/a.txt"}, {"sub/a.txt", "sub/deep/a.txt"}},
        {{"sub"}, {}},   // includes the folder, not its files
        {{"sub/"}, {}},  // folders only
        {{"!sub"}, {"a.txt", "b.md", "other/a.txt"}},
        {{"!sub/"}, {"a.txt", "b.md", "other/a.txt"}},
        {{"[ab].*"}, {"a.txt", "b.md", "other/a.txt", "sub/a.txt", "sub/deep/a.txt"}},
        {{"[!a]*"}, {"b.md", "sub/c.log", "sub/deep/x.md"}},
        {{"*.{md,log}"}, {"b.md", "sub/c.log", "sub/deep/x.md"}},
        {{"SUB/*"}, {}},             // case matters
        {{"!*.txt", "a.txt"}, txt},  // the later pattern wins
        {{"a.txt", "!*.txt"}, {}},
        {{"*", "!sub/deep"}, {"a.txt", "b.md", "other/a.txt", "sub/a.txt", "sub/c.log"}},
        {{"*.txt", "!sub", "sub/a.txt"}, {"a.txt", "other/a.txt"}},  // sub is never entered
    };
    PosixFileSystem posix;
    for (const Case& c : cases) {
        std::string label;
        GlobFilter filter;
        for (const std::string& g : c.globs) {
            ASSERT_TRUE(filter.Add(g).ok()) << g;
            label += " -g '" + g + "'";
        }
        auto listed = posix.ListTree(dir.string(), {true, &filter});
        ASSERT_TRUE(listed.ok()) << listed.error();
        Names names;
        for (const FolderEntry& e : listed->entries) names.push_back(e.name);
        EXPECT_EQ(names, c.files) << label;
    }
}

TEST(GlobFilterTest, MalformedPatternsSayWhy) {
    struct Case {
        const char* glob;
        const char* error;
    };
    const Case cases[] = {
        {"[", "unclosed character class; missing ']'"},
        {"a[bc", "unclosed character class; missing ']'"},
        {"[z-a]", "invalid range; 'z' > 'a'"},
        {"[a-\x01]", "invalid range; 'a' > 'U+0001'"},  // no control character in a message
        {"[\xD1\x8F-\xD0\xB0]", "invalid range; 'U+044F' > 'U+0430'"},
        {"{a", "unclosed alternate group; missing '}'"},
        {"{a,{b,c}}.*", "nested alternate groups are not allowed"},
        {"a\\", "dangling '\\'"},
    };
    for (const Case& c : cases) {
        GlobFilter filter;
        EXPECT_EQ(filter.Add(c.glob).error(), c.error) << c.glob;
        EXPECT_TRUE(filter.Empty()) << c.glob;
    }
}

// `?` and classes take one character of a UTF-8 name, not one byte of it, so that they work on
// Russian names; a byte that is not UTF-8 is one character of its own.
TEST(GlobFilterTest, CharactersNotBytes) {
    struct Case {
        const char* glob;
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"?.txt", "ё.txt", true},       {"??.txt", "ё.txt", false},
        {"[а-я].*", "ж.md", true},      {"[ёж].*", "ё.txt", true},
        {"[!ё].txt", "ё.txt", false},   {"x?.txt", "x\xE9.txt", true},
        {"{ё,ж}.*", "ж.md", true},      {"[]a]b.txt", "ab.txt", true},
        {"[!]]b.txt", "ab.txt", true},  {"a[b-]*", "a-", true},
        {"\\[x\\]", "[x]", true},       {"\\!x", "!x", true},
        {"*", "folder/x", true},        {"**", "a/b/c", true},
        {"a/**", "a", false},           {"a/**", "a/b/c", true},
        {"a/**/b", "a/b", true},        {"a/**/b", "a/x/y/b", true},
        {"a/**/b", "ab", false},        {"**/b", "b", true},
        {"a/**/b/**/c", "a/b/c", true}, {"a/**/b/**/c", "a/x/b/y/z/c", true},
        {"a/**/b/**/c", "a/bc", false}, {"x***y", "xay", true},
        {"x***y", "xa/y", false},       {"*?*?*", "ab", true},
        {"*?*?*", "a", false},
    };
    for (const Case& c : cases) {
        GlobFilter filter;
        ASSERT_TRUE(filter.Add(c.glob).ok()) << c.glob;
        EXPECT_EQ(filter.TakesFile(c.name), c.taken) << c.glob << " on " << c.name;
    }
}

// A long pattern is matched without recursion and in time proportional to the name and the
// pattern: run on a thread with a small stack, 65,000 stars before a letter the name lacks
// (backtracking tries every way to split the name among the stars) and a name of 4,000
// characters.
TEST(GlobFilterTest, LongPatternsNeitherRecurseNorBacktrack) {
    struct Job {
        std::vector<std::pair<std::string, bool>> verdicts;
        std::string error;
    } job;
    const auto run = [](void* arg) -> void* {
        auto& j = *static_cast<Job*>(arg);
        const std::string name(4000, 'x');
        const std::string stars(131'000, '*');
        for (const std::string& glob : {stars, stars + "y", stars + "x", "*?" + stars + "?*",
                                        "{" + stars + "y," + stars + "x}"}) {
            GlobFilter filter;
            if (Status s = filter.Add(glob); !s) {
                j.error = s.error();
                return nullptr;
            }
            j.verdicts.emplace_back(glob.substr(glob.size() - 2), filter.TakesFile(name));
        }
        return nullptr;
    };
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, +run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(job.error, "");
    const std::vector<std::pair<std::string, bool>> expected = {
        {"**", true}, {"*y", false}, {"*x", true}, {"?*", true}, {"x}", true}};
    EXPECT_EQ(job.verdicts, expected);
}

// Alternatives multiply: their number and the patterns they stand for are bounded, and a
// pattern of many groups is expanded without recursion.
TEST(GlobFilterTest, AlternativesAreBounded) {
    std::string twelve, thirteen, many;
    for (int i = 0; i < 12; ++i) twelve += "{a,b}";
    thirteen = twelve + "{a,b}";
    for (int i = 0; i < 40'000; ++i) many += "{a}";
    GlobFilter filter;
    EXPECT_TRUE(filter.Add(twelve).ok());  // 4096 alternatives
    EXPECT_TRUE(filter.TakesFile("abababababab"));
    EXPECT_EQ(filter.Add(thirteen).error(), "too many alternatives");
    EXPECT_EQ(filter.Add(twelve + std::string(300, 'x')).error(), "too many alternatives");
    ASSERT_TRUE(filter.Add(many).ok());
    EXPECT_TRUE(filter.TakesFile(std::string(40'000, 'a')));
    EXPECT_FALSE(filter.TakesFile(std::string(39'999, 'a')));
}

}  // namespace
}  // namespace tallix
