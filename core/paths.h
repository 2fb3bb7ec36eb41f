#pragma once

#include <string>

namespace tallix {

// Paths are raw bytes as the file system gives them; '/' is the only separator.

/// The last component of a path, trailing slashes ignored ("a/b/c.txt" and "a/b/c.txt/" give
/// "c.txt"; "/" gives "/").
std::string BaseName(const std::string& path);

/// The folder a path lies in: "." for a bare name, "/" for a name right under the root.
std::string FolderOf(const std::string& path);

/// A folder and a name joined with one slash; an empty folder gives the name alone.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace tallix
