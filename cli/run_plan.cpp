/*
 * Sorts each PATH of a run through three tests in order: standard input, then whatever stat does
 * not report as a folder, then a folder to be listed. The results are gathered into one list of
 * entries, and a folder that cannot be listed is recorded there while the loop goes on.
 */
#include "cli/run_plan.h"

#include <sys/stat.h>

namespace tallix::cli {

RunPlan PlanRun(PosixFileSystem& fs, const std::vector<std::string>& paths, bool recursive,
                const GlobFilter* filter) {
    RunPlan plan;
    bool folderGiven = false;
    for (const std::string& path : paths) {
        if (path == "-" || IsStandardInput(path)) {
            plan.entries.push_back(StandardInputEntry(path));
            continue;
        }
        struct stat info {};
        // stat follows symbolic links, so a PATH that is itself a link to a folder is listed like
        // a folder.
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            // Checked when it is opened, as a chosen file is: its error is the file's.
            plan.entries.push_back({BaseName(path), path, EntryKind::RegularFile, {}, {}});
            continue;
        }
        // Set before the listing is tried, so a lone folder that fails still does not count as a
        // single-file run.
        folderGiven = true;
        auto tree = fs.ListTree(path, {recursive, filter});
        if (!tree) {
            if (paths.size() == 1) plan.error = tree.status();
            plan.entries.push_back({BaseName(path), path, EntryKind::Failed, tree.error(), {}});
            continue;
        }
        plan.subfoldersLeftOut += tree->subfoldersLeftOut;
        plan.folderLinks += tree->folderLinks;
        if (plan.entries.empty()) {
            plan.entries = std::move(tree->entries);
        } else {
            for (FolderEntry& e : tree->entries) plan.entries.push_back(std::move(e));
        }
    }
    plan.singleFile = paths.size() == 1 && !folderGiven;
    return plan;
}

}  // namespace tallix::cli
