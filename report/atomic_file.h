#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace tallix {

/// Replaces the content of the file at `path` with `bytes` so that readers see either the old
/// file or the new one, never a mix: the bytes go to a new file in the same folder, which is
/// synced to disk and then renamed over the old one. An existing file keeps its permission bits
/// (and its owner, where the process may set it); a symbolic link is followed and its target
/// replaced. On any failure the old file is untouched, the temporary file is removed and the
/// error carries the system's text ("No space left on device", "Is a directory", ...).
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tallix
