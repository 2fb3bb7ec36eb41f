#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tallix {

/// The --glob patterns of a run: which files of the folders given are counted and which
/// subfolders are entered. Patterns follow the gitignore rules as ripgrep applies its -g option:
/// `!PATTERN` excludes; a pattern without a slash matches the last component at any depth, one
/// with a slash matches the whole path relative to the folder given (a leading slash only
/// anchors); a trailing slash matches folders only; `*` and `?` stop at a slash, `**` crosses
/// folders (`**/x`, `a/**/b`, `a/**`); `[a-z]`, `[!x]` and `[^x]` are classes, `{a,b}`
/// alternatives, `\` quotes the next character; a pattern starting with `#` is a comment.
/// Where several patterns match, the one given last decides. Matching is case-sensitive; names
/// are raw bytes, read as UTF-8 where they are valid.
class GlobFilter {
  public:
    GlobFilter();
    ~GlobFilter();
    GlobFilter(GlobFilter&&) noexcept;
    GlobFilter& operator=(GlobFilter&&) noexcept;
    GlobFilter(const GlobFilter&) = delete;
    GlobFilter& operator=(const GlobFilter&) = delete;

    /// Adds one pattern after those added before. A malformed one is an error whose text says
    /// why ("unclosed character class; missing ']'"); nothing is added then. Its groups may
    /// stand for at most 4096 patterns of 2^20 characters together ("too many alternatives").
    /// Matching a name takes at most its length times the pattern's length, and no recursion.
    Status Add(std::string_view pattern);
    /// Whether no pattern was added (comments and empty patterns do not count).
    bool Empty() const;

    enum class Verdict { None, Include, Exclude };
    /// What the last matching pattern says of `path` (relative to the folder given, components
    /// separated by single slashes, no leading "./").
    Verdict Match(std::string_view path, bool isFolder) const;
    /// Whether a file is counted: not excluded, and included when any pattern includes.
    bool TakesFile(std::string_view path) const;
    /// Whether a subfolder is entered: not excluded (a folder matching no pattern is entered,
    /// so that the files below it can be matched).
    bool EntersFolder(std::string_view path) const;

  private:
    struct Glob;
    std::vector<std::unique_ptr<Glob>> globs_;
    bool anyInclude_ = false;
};

}  // namespace tallix
