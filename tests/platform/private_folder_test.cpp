/*
 * Runs OnlyUserCanWrite against real folders made under a temporary one. A table of permission
 * modes comes first, then a link, a plain file, a missing path and an empty one, and, when run as
 * root, a folder given to another owner. In the table the write bits of group and others decide
 * the answer; the read and enter bits do not.
 */
#include "platform/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

TEST(OnlyUserCanWrite, APrivateFolderAndNothingElse) {
    testing::TempFolder temp;
    const fs::path dir = temp.Make("tallix-private");
    ASSERT_FALSE(dir.empty());
    struct Case {
        const char* what;
        mode_t mode;
        bool isPrivate;
    };
    const Case cases[] = {
        {"owner only", 0700, true},
        {"others may read and enter", 0755, true},
        {"read-only even for the owner", 0500, true},
        {"group may write", 0770, false},
        {"others may write", 0703, false},
        {"shared and sticky, as /tmp", 01777, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / "f";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        // The umask can clear bits of the mode given to mkdir, such as group write in 0770, so
        // chmod sets the exact mode.
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        EXPECT_EQ(OnlyUserCanWrite(folder), c.isPrivate);
        // Each case reuses the name "f", so the folder has to go before the next mkdir.
        ASSERT_EQ(::rmdir(folder.c_str()), 0);
    }

    const fs::path mine = dir / "mine";
    ASSERT_EQ(::mkdir(mine.c_str(), 0700), 0);
    ASSERT_TRUE(OnlyUserCanWrite(mine));
    fs::create_directory_symlink(mine, dir / "link");
    EXPECT_FALSE(OnlyUserCanWrite(dir / "link")) << "a link to a private folder is not one";
    std::ofstream(dir / "file") << "x";
    ASSERT_EQ(::chmod((dir / "file").c_str(), 0600), 0);
    EXPECT_FALSE(OnlyUserCanWrite(dir / "file"));
    EXPECT_FALSE(OnlyUserCanWrite(dir / "missing"));
    EXPECT_FALSE(OnlyUserCanWrite(""));
    // Giving a folder to another user takes root, so the check is skipped for anyone else.
    if (::geteuid() == 0) {
        // Another user's folder, however closed, is not ours.
        ASSERT_EQ(::chown(mine.c_str(), testing::AsUnprivilegedUser::kNobody,
                          testing::AsUnprivilegedUser::kNobody),
                  0);
        EXPECT_FALSE(OnlyUserCanWrite(mine));
    }
}

}  // namespace
}  // namespace tallix
