/*
 * Checks the sorting of a folder listing against std::sort on the same names. Random names go into
 * one listing through Add, with kinds, subfolder marks and reasons dealt out by index, and each
 * entry is also rendered alone. Those single lines, arranged by name, must equal the rendering of
 * the whole listing after Sort, so an entry that swaps its kind or reason with another fails just
 * as a wrong order does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/folder_walk.h"

namespace tallix {
namespace {

// Names of the bytes 1..255 in shapes that the sort treats apart: short ones that end within
// the first 8 bytes, long ones sharing beginnings of 8, 16 and more bytes, ones that stop where
// a longer one goes on.
std::vector<std::string> Names(std::size_t count, std::size_t prefixes, std::size_t longest,
                               unsigned seed) {
    std::mt19937 random(seed);
    // A slash may come up too: the names stay in memory, so no file system has to accept them.
    const auto byte = [&] { return static_cast<char>(1 + random() % 255); };
    std::vector<std::string> beginnings(prefixes);
    for (std::string& b : beginnings) {
        const std::size_t length = random() % (longest + 1);
        for (std::size_t i = 0; i < length; ++i) b.push_back(byte());
    }
    std::set<std::string> names;
    while (names.size() < count) {
        std::string name = beginnings[random() % prefixes];
        // An empty beginning must get a tail, or the name would be empty. About one in four of the
        // others stays bare and so becomes a prefix of its siblings.
        if (name.empty() || random() % 4 != 0) {
            const std::size_t tail = 1 + random() % 12;
            for (std::size_t i = 0; i < tail; ++i) name.push_back(byte());
        }
        names.insert(name);
        if (random() % 8 == 0) names.insert(name.substr(0, 1 + random() % name.size()));
    }
    std::vector<std::string> out(names.begin(), names.end());
    std::shuffle(out.begin(), out.end(), random);
    // One round can insert two names, so 19 may grow to 21 when 20 are wanted. Cutting after the
    // shuffle keeps the surplus from being the greatest name each time.
    out.resize(count);
    return out;
}

// What a listing holds in order, one line an entry: name, kind, subfolder mark, reason.
std::vector<std::string> Lines(const FolderListing& listing) {
    std::vector<std::string> lines;
    for (const FolderListing::Item& item : listing.items) {
        std::string line(listing.Name(item));
        line += ' ';
        line += std::to_string(static_cast<int>(item.kind));
        line += std::to_string(static_cast<int>(item.sub));
        if (item.kind != EntryKind::RegularFile) line += ' ' + listing.reasons[item.reason];
        lines.push_back(std::move(line));
    }
    return lines;
}

TEST(FolderListingTest, SortsAsStringsOrderWithKindsAndReasonsKept) {
    struct Case {
        const char* what;
        std::size_t count, prefixes, longest;
    };
    const Case cases[] = {
        {"a few", 20, 3, 10},
        {"short names", 3000, 1, 0},
        {"beginnings within 8 bytes", 5000, 40, 7},
        {"long shared beginnings", 20000, 12, 40},
        {"one beginning", 2000, 1, 30},
        {"many entries", 100000, 300, 20},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> names = Names(c.count, c.prefixes, c.longest, 7);
        FolderListing listing;
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The two remainders run through all nine pairs of kind and mark: entry 5 gets kind 2
            // and mark 1.
            const EntryKind kind = static_cast<EntryKind>(i % 3);
            const SubKind sub = static_cast<SubKind>(i / 3 % 3);
            const std::string reason = kind == EntryKind::RegularFile ? "" : "why " + names[i];
            listing.Add(names[i], kind, sub, reason);
            FolderListing one;
            one.Add(names[i], kind, sub, reason);
            lines.push_back(Lines(one)[0]);
        }
        std::vector<std::size_t> order(names.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // The names come from a set, so there are no ties and the expected order is the only one
        // possible.
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        std::vector<std::string> expected;
        for (std::size_t i : order) expected.push_back(lines[i]);
        listing.Sort();
        // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing up to 100,000 lines.
        EXPECT_TRUE(Lines(listing) == expected) << c.what;
        listing.Sort();
        EXPECT_TRUE(Lines(listing) == expected) << c.what << ", sorted again";
    }
    FolderListing empty;
    empty.Sort();
    EXPECT_TRUE(empty.items.empty());
}

}  // namespace
}  // namespace tallix
