#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "platform/glob_filter.h"
#include "platform/posix_file_system.h"

namespace tallix::cli {

/// The files of one command-line run, listed from the PATHs given.
struct RunPlan {
    /// One PATH that is not a folder (a file, standard input, or something that cannot be
    /// read): a single-file run, whose failure is the run's. Otherwise a folder run.
    bool singleFile = false;
    /// Every file in run order: the PATHs in the order given, a folder's files in its sorted
    /// order. A file is named by its path relative to the PATH it came from (the last
    /// component of a PATH that is a file; "-" for standard input).
    std::vector<FolderEntry> entries;
    std::size_t subfoldersLeftOut = 0;  ///< subfolders of the folders given not entered (no -r)
    std::size_t folderLinks = 0;        ///< links to folders, never followed
    /// Set when the only PATH is a folder that cannot be listed: the run cannot take place.
    Status error;
};

/// Lists the PATHs of a run. "-", and a path that names what standard input reads (such as
/// /dev/stdin on a pipe), is standard input. The filter applies to the files found in folders,
/// never to a file given by its path. With several PATHs, one that cannot be listed becomes a
/// failed entry of the run.
RunPlan PlanRun(PosixFileSystem& fs, const std::vector<std::string>& paths, bool recursive,
                const GlobFilter* filter);

}  // namespace tallix::cli
