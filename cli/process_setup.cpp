#include "cli/process_setup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "cli/exit_codes.h"
#include "platform/atomic_file.h"

namespace tallix::cli {

namespace {

StopFlag* gStop = nullptr;
std::atomic<int> gSignal{0};
std::atomic<bool> gExitAtOnce{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

[[noreturn]] void ExitFor(int sig) {
    RemovePendingTemporaryFile();
    ::_exit(kExitSignalBase + sig);
}

// Only async-signal-safe calls here.
void OnStopSignal(int sig) {
    int none = 0;
    gSignal.compare_exchange_strong(none, sig);
    if (gStop != nullptr) gStop->Request();
    if (gExitAtOnce.load()) ExitFor(gSignal.load());
}

}  // namespace

bool OpenMissingStandardStreams() {
    bool outputClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) outputClosed = true;
        // The lowest free number is this one, as the lower ones are open by now.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
    return outputClosed;
}

void HandleStopSignals(StopFlag& stop) {
    gStop = &stop;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    struct sigaction onStop {};
    onStop.sa_handler = OnStopSignal;
    sigemptyset(&onStop.sa_mask);
    sigaddset(&onStop.sa_mask, SIGINT);
    sigaddset(&onStop.sa_mask, SIGTERM);
    onStop.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &onStop, nullptr);
    ::sigaction(SIGTERM, &onStop, nullptr);
}

int StopSignal() { return gSignal.load(); }

void ExitOnStopSignal() {
    gExitAtOnce.store(true);
    if (const int sig = gSignal.load(); sig != 0) ExitFor(sig);
}

}  // namespace tallix::cli
