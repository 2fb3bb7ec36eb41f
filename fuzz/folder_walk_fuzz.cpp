// The folder walk over a tree held in memory that the input builds: subfolders as deep as the
// input goes, files, pipes, entries that fail, links to folders, folders that cannot be opened or
// listed, a folder met again under another name, folders that move while the walk is below
// them. The walk must end, hold no more handles than it promises and close all it opened, and
// list what a plain recursive walk lists: exactly that when nothing moved, otherwise the same
// in the same order but for the parts of the folders that moved, each of them named.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/paths.h"
#include "fuzz/fuzz_checks.h"
#include "platform/folder_walk.h"

using namespace tallix;
using tallix::fuzz::Check;

namespace {

constexpr const char* kDenied = "Permission denied";

enum class Kind : std::uint8_t { File, Folder, Link, Pipe, Broken };

struct Child {
    std::string name;
    Kind kind = Kind::File;
    int node = -1;  // a Folder's
};

struct Node {
    std::vector<Child> children;
    int parent = -1;
    bool openable = true;
    bool listable = true;
    bool moved = false;  // ".." leads elsewhere
};

class MemoryTree final : public FolderTree {
  public:
    std::vector<Node> nodes;
    std::map<int, int> open;  // handle: node
    std::size_t mostOpen = 0;
    int next = 0;

    int Hand(int node) {
        open[next] = node;
        mostOpen = std::max(mostOpen, open.size());
        return next++;
    }
    Result<FolderListing> List(int folder) override {
        const Node& node = nodes[static_cast<std::size_t>(At(folder))];
        if (!node.listable) return Result<FolderListing>::Error(kDenied);
        FolderListing listing;
        for (const Child& c : node.children) {
            switch (c.kind) {
                case Kind::File:
                    listing.Add(c.name, EntryKind::RegularFile, SubKind::No);
                    break;
                case Kind::Folder:
                    listing.Add(c.name, EntryKind::RegularFile, SubKind::Folder);
                    break;
                case Kind::Link:
                    listing.Add(c.name, EntryKind::RegularFile, SubKind::FolderLink);
                    break;
                case Kind::Pipe:
                    listing.Add(c.name, EntryKind::Skipped, SubKind::No, "a pipe");
                    break;
                case Kind::Broken:
                    listing.Add(c.name, EntryKind::Failed, SubKind::No, "broken");
                    break;
            }
        }
        listing.Sort();
        return listing;
    }
    Result<int> OpenSub(int folder, const std::string& name) override {
        for (const Child& c : nodes[static_cast<std::size_t>(At(folder))].children) {
            if (c.name != name) continue;
            Check(c.kind == Kind::Folder);
            if (!nodes[static_cast<std::size_t>(c.node)].openable) {
                return Result<int>::Error(kDenied);
            }
            return Hand(c.node);
        }
        std::abort();  // the walk opens only what it listed
    }
    Result<int> OpenParent(int folder) override {
        const Node& node = nodes[static_cast<std::size_t>(At(folder))];
        Check(node.parent >= 0);
        // A folder that moved has another folder above it now: one the walk never met.
        return Hand(node.moved ? static_cast<int>(nodes.size()) : node.parent);
    }
    FileIdentity Identity(int folder) override {
        return {1, static_cast<std::uint64_t>(At(folder))};
    }
    void Close(int folder) override {
        At(folder);
        open.erase(folder);
    }

  private:
    int At(int handle) const {
        const auto it = open.find(handle);
        Check(it != open.end());  // a handle the walk holds
        return it->second;
    }
};

// Builds the tree from the input: two bytes an entry, the first saying what, the second naming
// it. Returns whether anything may move under the walk (a moved folder, a folder met twice).
bool Build(const std::uint8_t* data, std::size_t size, MemoryTree& tree) {
    tree.nodes.push_back({});
    std::vector<int> path{0};
    bool moves = false;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::uint8_t op = data[i] & 15u;
        const std::string name = "n" + std::to_string(data[i + 1] & 31u);
        Node& here = tree.nodes[static_cast<std::size_t>(path.back())];
        if (op == 8) {
            if (path.size() > 1) path.pop_back();
            continue;
        }
        if (op == 9) {
            if (path.size() > 1) here.moved = moves = true;
            continue;
        }
        bool taken = false;
        for (const Child& c : here.children) taken |= c.name == name;
        if (taken) continue;
        Child child{name, Kind::File, -1};
        if (op <= 2) {
            child.kind = Kind::Folder;
            if (path.size() < 3000) {
                child.node = static_cast<int>(tree.nodes.size());
                Node sub;
                sub.parent = path.back();
                sub.openable = op != 1;
                sub.listable = op != 2;
                tree.nodes.push_back(sub);
                tree.nodes[static_cast<std::size_t>(path.back())].children.push_back(child);
                if (op == 0) path.push_back(child.node);
                continue;
            }
            child.kind = Kind::File;
        } else if (op == 3) {
            child.kind = Kind::Link;
        } else if (op == 4) {
            child.kind = Kind::Pipe;
        } else if (op == 5) {
            child.kind = Kind::Broken;
        } else if (op == 6 && tree.nodes.size() > 1) {
            // Another name of a folder made before (a bind mount): entered once at most.
            child.kind = Kind::Folder;
            child.node = 1 + data[i + 1] % static_cast<int>(tree.nodes.size() - 1);
            moves = true;
        }
        here.children.push_back(child);
    }
    return moves;
}

struct Listed {
    std::vector<std::string> entries;  // kind, name, path, reason
    std::size_t links = 0, leftOut = 0;
};

std::string Line(const FolderEntry& e) {
    return std::to_string(static_cast<int>(e.kind)) + "|" + e.name + "|" + e.path() + "|" +
           e.reason();
}

// The most lines a reference without its check of folders met before may grow to (each name
// of a folder met again lists it again); past it the input is not checked.
constexpr std::size_t kMostExpanded = 100000;

// The plain recursive walk the stack of WalkTree stands for. With `everyName`, a folder met
// before under another name is listed again under each, but for one that holds the folder being
// listed: a walk that skips the parts of folders that moved may not have met a folder where the
// plain walk first did, and lists it under a later name.
void Reference(const MemoryTree& tree, int at, const std::string& prefix, const std::string& path,
               bool recursive, std::set<int>& seen, Listed& out, bool everyName = false) {
    if (out.entries.size() > kMostExpanded) return;
    std::map<std::string, const Child*> sorted;
    for (const Child& c : tree.nodes[static_cast<std::size_t>(at)].children) sorted[c.name] = &c;
    for (const auto& [key, c] : sorted) {
        const std::string& name = key;
        const std::string entryPath = JoinPath(path, name);
        const auto add = [&](EntryKind kind, const std::string& reason) {
            out.entries.push_back(Line({prefix + name, entryPath, kind, reason, nullptr}));
        };
        switch (c->kind) {
            case Kind::File:
                add(EntryKind::RegularFile, "");
                break;
            case Kind::Pipe:
                add(EntryKind::Skipped, "a pipe");
                break;
            case Kind::Broken:
                add(EntryKind::Failed, "broken");
                break;
            case Kind::Link:
                ++out.links;
                break;
            case Kind::Folder: {
                if (!recursive) {
                    ++out.leftOut;
                    break;
                }
                const Node& sub = tree.nodes[static_cast<std::size_t>(c->node)];
                if (!sub.openable) {
                    add(EntryKind::Failed, kDenied);
                } else if (seen.insert(c->node).second) {
                    if (!sub.listable) {
                        add(EntryKind::Failed, kDenied);
                    } else {
                        Reference(tree, c->node, prefix + name + "/", entryPath, recursive, seen,
                                  out, everyName);
                    }
                    // Those that hold the folder being listed stay met.
                    if (everyName) seen.erase(c->node);
                }
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryTree tree;
    const bool moves = Build(data, size, tree);
    for (const bool recursive : {true, false}) {
        tree.open.clear();
        tree.mostOpen = 0;
        const int root = tree.Hand(0);
        TreeListing listing;
        const Status walked = WalkTree(tree, root, "/r", {recursive, nullptr}, nullptr, listing);
        Check(walked.ok());
        Check(tree.open.size() == 1 && tree.open.count(root) == 1);  // all but the root closed
        Check(tree.mostOpen <= kFoldersHeldOpen + 3);
        Listed expected;
        std::set<int> seen{0};
        Reference(tree, 0, "", "/r", recursive, seen, expected);
        std::vector<std::string> got;
        for (const FolderEntry& e : listing.entries) got.push_back(Line(e));
        Check(listing.subfoldersLeftOut == expected.leftOut);
        if (!moves) {
            Check(got == expected.entries);
            Check(listing.folderLinks == expected.links);
            continue;
        }
        // What was listed came in the reference's order, the reference listing every name of a
        // folder met again; what was not lies in folders the walk named as moved.
        expected = {};
        seen = {0};
        Reference(tree, 0, "", "/r", recursive, seen, expected, true);
        if (expected.entries.size() > kMostExpanded) continue;
        std::size_t at = 0;
        for (const std::string& line : got) {
            if (line.size() > std::string(kFolderMovedText).size() &&
                line.ends_with(kFolderMovedText)) {
                continue;
            }
            while (at < expected.entries.size() && expected.entries[at] != line) ++at;
            Check(at < expected.entries.size());
            ++at;
        }
    }
    return 0;
}
