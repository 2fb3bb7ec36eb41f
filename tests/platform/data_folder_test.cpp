/*
 * Checks how the data folder is found from a program's path, first in a temporary tree and then
 * for the running test itself, where a shipped norm file must turn up.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, FoundBesideTheProgramsFolderOrOneAbove) {
    testing::TempFolder temp;
    const fs::path root = temp.Make("tallix-data");
    ASSERT_FALSE(root.empty());
    fs::create_directories(root / "bin");
    fs::create_directories(root / "tests" / "cli");
    const std::string program = (root / "bin" / "tallix").string();
    EXPECT_EQ(DataFolderFor(program), "");

    fs::create_directories(root / "share" / "tallix");
    // Only the path counts, as no program file is made here. The ".." steps stay in the result, so
    // text is compared, not resolved paths.
    EXPECT_EQ(DataFolderFor(program), (root / "bin" / ".." / "share" / "tallix").string());
    EXPECT_EQ(DataFolderFor((root / "tests" / "cli" / "t").string()),
              (root / "tests" / "cli" / ".." / ".." / "share" / "tallix").string());
}

TEST(DataFolderTest, TheRunningTestFindsTheBuildTreesNorms) {
    Result<std::string> ru = ShippedNormPath("ru");
    ASSERT_TRUE(ru) << ru.error();
    EXPECT_TRUE(fs::is_regular_file(*ru)) << *ru;
}

}  // namespace
}  // namespace tallix
