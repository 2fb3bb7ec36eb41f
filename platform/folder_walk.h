#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "core/result.h"

namespace tallix {

class GlobFilter;

/// How the folders given for a run are listed.
struct TreeOptions {
    bool recursive = false;              ///< go down into subfolders
    const GlobFilter* filter = nullptr;  ///< which files are taken and subfolders entered
};

/// The files of a folder given for a run, and what was left out.
struct TreeListing {
    /// The files in run order: a folder's entries sorted by name, each subfolder's files where
    /// its name falls. `name` is the path relative to the folder given ("sub/a.txt").
    std::vector<FolderEntry> entries;
    std::size_t subfoldersLeftOut = 0;  ///< subfolders not entered, recursion being off
    std::size_t folderLinks = 0;        ///< links to folders: never followed
};

/// Whether a listed entry is a subfolder, a link to one, or neither.
enum class SubKind : std::uint8_t { No, Folder, FolderLink };

/// The entries of one folder, the names in one block.
struct FolderListing {
    struct Item {
        std::uint64_t key;     ///< the name's first 8 bytes, big-endian: orders most pairs at once
        std::uint32_t at;      ///< where the name starts in `names`
        std::uint32_t size;    ///< its length
        std::uint32_t reason;  ///< index in `reasons` for a Skipped or Failed entry
        EntryKind kind;
        SubKind sub;
    };
    /// The most bytes of names a listing holds (the positions in `names` are 32-bit).
    static constexpr std::size_t kMostNameBytes = UINT32_MAX;

    std::string names;
    std::vector<Item> items;
    std::vector<std::string> reasons;

    std::string_view Name(const Item& item) const {
        return std::string_view(names).substr(item.at, item.size);
    }
    /// Asks for the name of the entry at `index` (if there is one) to be brought into the cache.
    /// The names lie in the order the folder was read, so that taken in name order each is a
    /// cache miss unless it was asked for a few entries ahead (kPrefetchAhead).
    void Prefetch(std::size_t index) const {
        if (index < items.size()) __builtin_prefetch(names.data() + items[index].at);
    }
    static constexpr std::size_t kPrefetchAhead = 16;
    /// Whether a name of `size` bytes can still be added.
    bool Holds(std::size_t size) const {
        return size <= kMostNameBytes - names.size() && items.size() < UINT32_MAX;
    }
    /// Adds an entry; `reason` says why a Skipped or Failed one is not counted. Throws
    /// std::length_error unless Holds(name.size()).
    void Add(std::string_view name, EntryKind kind, SubKind sub, std::string reason = {});
    /// Sorts the entries by the bytes of the name, as std::string orders them.
    void Sort();
};

/// The entry of a listed item of a folder at `folderPath`: named `prefix` + its name, its path
/// the folder's joined with its name. Regular files carry `opener`; where the opener has a path
/// (that of the folder `prefix` is relative to) theirs is made from it. A reason moves out.
FolderEntry EntryOf(FolderListing& listing, const FolderListing::Item& item,
                    const std::string& folderPath, const std::string& prefix,
                    const std::shared_ptr<const ListedFolder>& opener);

/// The folders a walk goes through, each open by a handle that the tree gives out (a
/// descriptor, over POSIX) and opened relative to another.
class FolderTree {
  public:
    virtual ~FolderTree() = default;
    /// The entries of an open folder, subfolders and links to them marked, sorted.
    virtual Result<FolderListing> List(int folder) = 0;
    /// Opens the subfolder `name` of an open folder, a link not followed.
    virtual Result<int> OpenSub(int folder, const std::string& name) = 0;
    /// Opens the folder that holds an open folder ("..").
    virtual Result<int> OpenParent(int folder) = 0;
    /// Which folder a handle is: the same for every handle of one folder.
    virtual FileIdentity Identity(int folder) = 0;
    virtual void Close(int folder) = 0;
};

/// Folders below this depth keep their handles while the walk is below them; deeper ones are
/// closed on the way down and opened again from their subfolder on the way up.
inline constexpr std::size_t kFoldersHeldOpen = 64;

/// Walks the folders below `root` (open; the walk leaves its handle open), which lies at
/// `path`, depth first in name order, and adds their files to `out`; with `options.recursive`
/// it goes down into subfolders, each real folder once, links to folders never followed. It
/// keeps a stack of its own, so that a tree of any depth is walked, and opens each folder
/// relative to its parent, so that no name it opens is longer than one entry's; at most
/// kFoldersHeldOpen + 1 handles are open at once. A folder that cannot be opened or listed
/// becomes a Failed entry, and so does one that is no longer where the walk left it when it
/// comes back to it (its later entries are not listed). Only `root` failing is an error. The
/// regular files carry `opener`, whose path, where it has one, is `path`.
Status WalkTree(FolderTree& tree, int root, const std::string& path, const TreeOptions& options,
                const std::shared_ptr<const ListedFolder>& opener, TreeListing& out);

/// Why the rest of a folder is not listed: it moved while the walk was below it.
inline constexpr const char* kFolderMovedText = "the folder moved while it was listed";

/// Why a folder is not listed: its names are more than one listing holds.
inline constexpr const char* kFolderTooLargeText = "the folder holds more than 4 GiB of names";

}  // namespace tallix
