/*
 * Caps a requested job count, or for 0 asks the kernel and, failing that, the standard library.
 */
#include "platform/default_jobs.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tallix {

unsigned DefaultJobs() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return std::min(static_cast<unsigned>(n), kMaxJobs);
    }
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency() gives 0 when it cannot tell; the clamp turns that into 1.
    return std::clamp(hw, 1u, kMaxJobs);
}

RunThreads ThreadsOfRun(unsigned asked) {
    RunThreads threads;
    threads.jobs = asked ? std::min(asked, kMaxJobs) : DefaultJobs();
    return threads;
}

}  // namespace tallix
