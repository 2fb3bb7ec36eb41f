#include "platform/open_file_limit.h"

#include <sys/resource.h>

namespace tallix {

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    // Where the system refuses (a hard limit above what it allows), the soft limit stays.
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace tallix
