#include "platform/folder_walk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/paths.h"
#include "platform/glob_filter.h"

namespace tallix {

namespace {

using Item = FolderListing::Item;

// Below this many items a comparison sort is quicker than passes over the bytes.
constexpr std::size_t kFewItems = 32;

// The 8 bytes of `name` from `at` on, big-endian, padded with 0 bytes (which no name holds).
std::uint64_t Window(std::string_view name, std::size_t at) {
    std::uint64_t key = 0;
    if (at + 8 <= name.size()) {
        std::memcpy(&key, name.data() + at, 8);
        return std::endian::native == std::endian::little ? __builtin_bswap64(key) : key;
    }
    for (std::size_t i = at; i < at + 8; ++i) {
        key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    }
    return key;
}

// Sorts `n` items by their keys, stably, a byte a pass from the last (bytes that all keys share
// take no pass), through `spare`, room for as many items.
void SortByKey(Item* items, std::size_t n, Item* spare) {
    // Counts fit 32 bits: a listing holds fewer than 2^32 items.
    std::uint32_t counts[8][256] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = items[i].key;
        for (std::size_t b = 0; b < 8; ++b) ++counts[b][key >> (8 * b) & 0xFF];
    }
    Item* from = items;
    Item* to = spare;
    for (std::size_t b = 0; b < 8; ++b) {
        const unsigned shift = static_cast<unsigned>(8 * b);
        std::uint32_t* next = counts[b];
        if (next[from[0].key >> shift & 0xFF] == n) continue;
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < 256; ++d) {
            const std::uint32_t count = next[d];
            next[d] = at;
            at += count;
        }
        for (std::size_t i = 0; i < n; ++i) to[next[from[i].key >> shift & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != items) std::copy(from, from + n, items);
}

}  // namespace

void FolderListing::Add(std::string_view name, EntryKind kind, SubKind sub, std::string reason) {
    if (!Holds(name.size())) throw std::length_error("FolderListing::Add");
    Item item{Window(name, 0),
              static_cast<std::uint32_t>(names.size()),
              static_cast<std::uint32_t>(name.size()),
              0,
              kind,
              sub};
    if (kind != EntryKind::RegularFile) {
        item.reason = static_cast<std::uint32_t>(reasons.size());
        reasons.push_back(std::move(reason));
    }
    names.append(name);
    items.push_back(item);
}

void FolderListing::Sort() {
    if (items.size() <= 1) return;
    // A name shorter than 8 bytes is padded with 0 bytes, which no name holds; equal keys fall
    // back on the whole names.
    const auto before = [this](const Item& a, const Item& b) {
        if (a.key != b.key) return a.key < b.key;
        return Name(a) < Name(b);
    };
    if (items.size() <= kFewItems) {
        std::sort(items.begin(), items.end(), before);
        return;
    }
    // By the keys, then each run of names that share their first 8 bytes by the next 8 of
    // them (held in the keys for the while), and so on: a work list rather than recursion, as
    // long names share long beginnings.
    struct Run {
        std::size_t begin, end, at;  // items [begin, end) share their first `at` bytes
    };
    const auto spare = std::make_unique_for_overwrite<Item[]>(items.size());
    std::vector<Run> runs{{0, items.size(), 0}};
    bool keysMoved = false;
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        Item* first = items.data() + run.begin;
        const std::size_t n = run.end - run.begin;
        if (run.at > 0) {
            keysMoved = true;
            for (Item* p = first; p != first + n; ++p) p->key = Window(Name(*p), run.at);
        }
        if (n <= kFewItems) {
            std::sort(first, first + n, before);
            continue;
        }
        SortByKey(first, n, spare.get());
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && first[j].key == first[i].key) ++j;
            // Names that end within the window and agree on it are one name twice: no more
            // to sort.
            if (j - i > 1 && (first[i].key & 0xFF) != 0) {
                runs.push_back({run.begin + i, run.begin + j, run.at + 8});
            }
            i = j;
        }
    }
    if (keysMoved) {
        for (Item& item : items) item.key = Window(Name(item), 0);
    }
}

FolderEntry EntryOf(FolderListing& listing, const FolderListing::Item& item,
                    const std::string& folderPath, const std::string& prefix,
                    const std::shared_ptr<const ListedFolder>& opener) {
    const std::string_view base = listing.Name(item);
    std::string name;
    name.reserve(prefix.size() + base.size());
    name.append(prefix).append(base);
    if (item.kind == EntryKind::RegularFile && opener && !opener->path().empty()) {
        // Its path is the opener's joined with the name: made when it is asked for.
        return {std::move(name), {}, item.kind, {}, opener};
    }
    std::string path = JoinPath(folderPath, std::string(base));
    const bool regular = item.kind == EntryKind::RegularFile;
    return {std::move(name), std::move(path), item.kind,
            regular ? std::string() : std::move(listing.reasons[item.reason]),
            regular ? opener : nullptr};
}

namespace {

// The walk of WalkTree. The names and paths of the folder on top grow and shrink in one string
// each, so that a deep tree costs no string per level.
class TreeWalk {
  public:
    TreeWalk(FolderTree& tree, const TreeOptions& options,
             const std::shared_ptr<const ListedFolder>& opener, TreeListing& out)
        : tree_(tree), options_(options), opener_(opener), out_(out) {}

    Status Walk(int root, const std::string& path) {
        auto listed = tree_.List(root);
        if (!listed) return listed.status();
        path_ = path;
        MakeRoom(listed->items.size());
        Frame top{root, false, Id(root), std::move(*listed), 0, 0, 0};
        seen_.insert(top.id);
        stack_.push_back(std::move(top));
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.listing.items.size()) {
                Leave();
                continue;
            }
            frame.listing.Prefetch(frame.next + FolderListing::kPrefetchAhead);
            const FolderListing::Item item = frame.listing.items[frame.next++];
            if (item.sub == SubKind::No) {
                FolderEntry entry = EntryOf(frame.listing, item, path_, prefix_, opener_);
                if (!options_.filter || options_.filter->TakesFile(entry.name))
                    out_.entries.push_back(std::move(entry));
                continue;
            }
            Visit(frame, item);
        }
        return Status::Ok();
    }

  private:
    using Identity = std::pair<std::uint64_t, std::uint64_t>;
    struct Frame {
        int handle;  // -1 while closed (a deep folder the walk is below)
        bool owns;   // the walk closes it (the root's is the caller's)
        Identity id;
        FolderListing listing;
        std::size_t next;          // the next item to look at
        std::size_t prefixLength;  // prefix_ and path_ of the folder that holds this one
        std::size_t pathLength;
    };

    Identity Id(int handle) {
        const FileIdentity id = tree_.Identity(handle);
        return {id.device, id.inode};
    }

    // Room for the files of a folder about to be listed: exactly for the first (a flat folder's
    // entries then take no more than they need), a half more than needed after that.
    void MakeRoom(std::size_t items) {
        std::vector<FolderEntry>& entries = out_.entries;
        const std::size_t needed = entries.size() + items;
        if (needed <= entries.capacity()) return;
        entries.reserve(entries.empty() ? needed : std::max(needed, entries.size() * 3 / 2));
    }

    void Fail(std::string name, std::string path, std::string reason) {
        out_.entries.push_back(
            {std::move(name), std::move(path), EntryKind::Failed, std::move(reason), nullptr});
    }

    // A subfolder, or a link to one, met in `frame`.
    void Visit(Frame& frame, const FolderListing::Item& item) {
        const std::string base(frame.listing.Name(item));
        std::string name = prefix_ + base;
        if (options_.filter && !options_.filter->EntersFolder(name)) return;
        if (item.sub == SubKind::FolderLink) {
            ++out_.folderLinks;
            return;
        }
        if (!options_.recursive) {
            ++out_.subfoldersLeftOut;
            return;
        }
        const Result<int> sub = tree_.OpenSub(frame.handle, base);
        if (!sub) {
            Fail(std::move(name), JoinPath(path_, base), sub.error());
            return;
        }
        const Identity id = Id(*sub);
        if (!seen_.insert(id).second) {
            tree_.Close(*sub);  // a folder entered before (a bind mount, say)
            return;
        }
        auto listed = tree_.List(*sub);
        if (!listed) {
            tree_.Close(*sub);
            Fail(std::move(name), JoinPath(path_, base), listed.error());
            return;
        }
        if (stack_.size() >= kFoldersHeldOpen && frame.owns) {
            tree_.Close(frame.handle);
            frame.handle = -1;
        }
        MakeRoom(listed->items.size());
        Frame child{*sub, true, id, std::move(*listed), 0, prefix_.size(), path_.size()};
        prefix_.append(base).push_back('/');
        if (!path_.empty() && path_.back() != '/') path_.push_back('/');
        path_.append(base);
        stack_.push_back(std::move(child));
    }

    // Done with the folder on top: back to the one that holds it, opened again through its
    // subfolder if it was closed, and only if it is still the same folder.
    void Leave() {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        if (!stack_.empty()) {
            Frame& parent = stack_.back();
            if (parent.handle < 0 && done.handle >= 0) {
                const Result<int> up = tree_.OpenParent(done.handle);
                if (up && Id(*up) == parent.id) {
                    parent.handle = *up;
                } else if (up) {
                    tree_.Close(*up);
                }
            }
        }
        if (done.owns && done.handle >= 0) tree_.Close(done.handle);
        prefix_.resize(done.prefixLength);
        path_.resize(done.pathLength);
        if (stack_.empty()) return;
        Frame& parent = stack_.back();
        if (parent.handle < 0 && parent.next < parent.listing.items.size()) {
            // Its other entries cannot be reached any more.
            std::string name = prefix_;
            if (!name.empty()) name.pop_back();
            Fail(std::move(name), path_, kFolderMovedText);
            parent.next = parent.listing.items.size();
        }
    }

    FolderTree& tree_;
    const TreeOptions& options_;
    const std::shared_ptr<const ListedFolder>& opener_;
    TreeListing& out_;
    std::set<Identity> seen_;
    std::vector<Frame> stack_;
    std::string prefix_;  // the relative name of the folder on top, with a slash ("a/b/")
    std::string path_;    // its path
};

}  // namespace

Status WalkTree(FolderTree& tree, int root, const std::string& path, const TreeOptions& options,
                const std::shared_ptr<const ListedFolder>& opener, TreeListing& out) {
    TreeWalk walk(tree, options, opener, out);
    return walk.Walk(root, path);
}

}  // namespace tallix
