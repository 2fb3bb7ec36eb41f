#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace tallix {

/// Replaces the content of the file at `path` with `bytes` so that readers see either the old
/// file or the new one, never a mix: the bytes go to a new file in the same folder, which is
/// synced to disk and then renamed over the old one. An existing file keeps its permission bits
/// (and its owner, where the process may set it).
///
/// Symbolic links on the way, the last name included, are followed as a write by the shell
/// follows them, and the file they lead to is replaced; a dangling link makes the file where it
/// points. A link in a sticky folder that every user may write (such as /tmp) is followed only
/// when it belongs to the effective user or to the folder's owner, whatever the system's own
/// setting for that rule: anyone else could have planted it there.
///
/// A character device or a pipe (/dev/null; /dev/stdout on a terminal or a pipe; a named pipe)
/// has no content to replace: the bytes are written to it directly, as a shell's redirection
/// writes them, and a named pipe that nobody reads is an error ("nobody reads the pipe") rather
/// than a wait.
///
/// Where no new file can be made beside an existing file that may be written (its folder is
/// not writable), the file is rewritten in place: its room is reserved first, so a full disk
/// leaves it as it was, and a failed write puts the old bytes back as far as the system lets.
///
/// On any failure the old file is untouched, the temporary file is removed and the error
/// carries the system's text ("No space left on device", "Is a directory", ...). `errorPath`,
/// when given, then receives the path the error is about: `path` itself, the folder in which no
/// file could be made, or the link that was not followed.
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                             std::string* errorPath = nullptr);

/// Removes the temporary file of a replacement in progress on this process, if there is one.
/// Async-signal-safe: for a handler of SIGINT or SIGTERM that ends the process right after.
void RemovePendingTemporaryFile() noexcept;

/// The reason given when a link is not followed (see ReplaceFileAtomically).
inline constexpr const char* kForeignLinkText =
    "a link that another user owns in a shared sticky folder is not followed";

}  // namespace tallix
