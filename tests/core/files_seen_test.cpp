#include "core/files_seen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>

namespace tallix {
namespace {

// Identities met in runs: consecutive inodes of one device, the same inodes on other devices,
// inodes far apart, and each met again later; the table grows through several sizes.
TEST(FilesSeenTest, GivesTheFirstPlaceOfEveryFileMetAgainAsAMapDoes) {
    for (const bool reserved : {false, true}) {
        FilesSeen seen;
        if (reserved) seen.Reserve(3000);
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> first;
        std::mt19937_64 random(7);
        for (std::size_t place = 0; place < 20000; ++place) {
            FileIdentity id;
            switch (place % 4) {
                case 0:
                    id = {1, place};
                    break;
                case 1:
                    id = {2, place / 2};
                    break;
                case 2:
                    id = {random() % 3, random() % 4000};
                    break;
                default:
                    id = {random(), random()};
                    break;
            }
            const auto [it, inserted] = first.try_emplace({id.device, id.inode}, place);
            const std::ptrdiff_t expected = inserted ? -1 : static_cast<std::ptrdiff_t>(it->second);
            ASSERT_EQ(seen.FirstMet(id, place), expected) << place << (reserved ? " reserved" : "");
        }
    }
}

}  // namespace
}  // namespace tallix
