#pragma once

#include "core/parallel_run.h"

namespace tallix {

/// The most worker threads a run takes.
inline constexpr unsigned kMaxJobs = 1024;

/// Worker threads of a run when none are asked for: the cores this process may run on (its CPU
/// affinity, so that `taskset` is followed), between 1 and kMaxJobs. The command line and the
/// window both count with it.
unsigned DefaultJobs();

/// Of `jobs` threads that the run was not given by the user, how many open and read the files of
/// a folder (the rest count chunks of long files only): at most 10, as measured on folders of
/// 20,000 and 200,000 small files, where more threads contend for the kernel's table of open
/// files (12 were faster on the first and slower on the second, 8 slower on both).
unsigned DefaultFileJobs(unsigned jobs);

/// The threads of a run and how it divides its work between them.
struct RunThreads {
    unsigned jobs = 1;
    ParallelLimits limits;
};

/// The threads of a run for `asked` jobs, 0 meaning none were asked for: then DefaultJobs(), of
/// which DefaultFileJobs read files. The command line and the window both start their runs
/// with it.
RunThreads ThreadsOfRun(unsigned asked);

}  // namespace tallix
