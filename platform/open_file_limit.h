#pragma once

namespace tallix {

/// Raises the soft limit of open files (RLIMIT_NOFILE) to the hard one, as far as the system
/// allows, so that parallel runs over many large files do not run short of descriptors. For the
/// start of a program, before any thread starts.
void RaiseOpenFileLimit();

}  // namespace tallix
