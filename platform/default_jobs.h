#pragma once

namespace tallix {

/// The most worker threads a run takes.
inline constexpr unsigned kMaxJobs = 1024;

/// Worker threads of a run when none are asked for: the cores this process may run on (its CPU
/// affinity, so that `taskset` is followed), between 1 and kMaxJobs. The command line and the
/// window both count with it.
unsigned DefaultJobs();

}  // namespace tallix
