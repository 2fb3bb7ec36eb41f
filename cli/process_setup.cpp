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

bool gTerminal = false;  // standard error is a terminal: a progress line may stand there

// How long a run may take to end after a stop before the program ends without it: a read that
// waits for more input (a pipe, a terminal) ends only when that input comes.
constexpr unsigned kStopGraceSeconds = 1;

// Only async-signal-safe calls from here to HandleStopSignals.
[[noreturn]] void ExitFor(int sig) {
    RemovePendingTemporaryFile();
    if (gTerminal) (void)!::write(STDERR_FILENO, "\r\x1b[K", 4);
    ::_exit(kExitSignalBase + sig);
}

void OnStopSignal(int sig) {
    int none = 0;
    const bool first = gSignal.compare_exchange_strong(none, sig);
    if (gStop != nullptr) gStop->Request();
    // A second stop, or one after the run, ends the program now; the first gives the run its
    // grace to end on its own.
    if (!first || gExitAtOnce.load()) ExitFor(gSignal.load());
    ::alarm(kStopGraceSeconds);
}

void OnGraceOver(int) { ExitFor(gSignal.load()); }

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
    struct sigaction onAlarm {};
    onAlarm.sa_handler = OnGraceOver;
    sigemptyset(&onAlarm.sa_mask);
    ::sigaction(SIGALRM, &onAlarm, nullptr);
    gTerminal = ::isatty(STDERR_FILENO) == 1;
}

int StopSignal() { return gSignal.load(); }

void ExitOnStopSignal() {
    gExitAtOnce.store(true);
    ::alarm(0);
    if (const int sig = gSignal.load(); sig != 0) ExitFor(sig);
}

}  // namespace tallix::cli
