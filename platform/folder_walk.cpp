#include "platform/folder_walk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/paths.h"
#include "platform/glob_filter.h"

namespace tallix {

void FolderListing::Add(std::string_view name, EntryKind kind, SubKind sub, std::string reason) {
    Item item{0, names.size(), name.size(), kind, 0, sub};
    for (std::size_t i = 0; i < 8; ++i) {
        item.key = item.key << 8 | (i < item.size ? static_cast<unsigned char>(name[i]) : 0u);
    }
    if (kind != EntryKind::RegularFile) {
        item.reason = reasons.size();
        reasons.push_back(std::move(reason));
    }
    names.append(name);
    items.push_back(item);
}

void FolderListing::Sort() {
    // Equal keys fall back on the whole names; a name shorter than 8 bytes is padded with 0
    // bytes, which no name holds.
    std::sort(items.begin(), items.end(), [this](const Item& a, const Item& b) {
        if (a.key != b.key) return a.key < b.key;
        return Name(a) < Name(b);
    });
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
