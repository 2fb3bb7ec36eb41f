#pragma once

#include "core/parallel_run.h"

namespace tallix {

/// The most worker threads a run takes.
inline constexpr unsigned kMaxJobs = 1024;

/// Worker threads of a run when none are asked for: the cores this process may run on (its CPU
/// affinity, so that `taskset` is followed), between 1 and kMaxJobs. The command line and the
/// window both count with it.
unsigned DefaultJobs();

/// The threads of a run and how it divides its work between them.
struct RunThreads {
    unsigned jobs = 1;
    ParallelLimits limits;
};

/// The threads of a run for `asked` jobs, 0 meaning none were asked for: then DefaultJobs().
/// Every one of them reads files: each has a table of open files of its own, and on folders of
/// 20,000 and 200,000 small files and of 2,000 files of 512 KiB all 15 threads of a 15-CPU
/// machine reading files were faster than 10 or 12 of them. The command line and the window
/// both start their runs with it.
RunThreads ThreadsOfRun(unsigned asked);

}  // namespace tallix
