#pragma once

#include "core/stop_flag.h"

namespace tallix::cli {

/// Makes the three standard streams safe to use: a stream that the program was started without
/// (closed descriptor 0, 1 or 2) is opened on /dev/null, so that no file the program opens later
/// takes its number and receives what was meant for it. Returns true when standard output was
/// closed at start: output written there is then lost, and the program must say so.
bool OpenMissingStandardStreams();

/// Ignores SIGPIPE, so that a reader that goes away makes the write fail (EPIPE) instead of
/// ending the program, and lets SIGINT and SIGTERM request `stop`: a run under way then ends at
/// its next block. A run that has not ended a second later (it waits for input on a pipe or a
/// terminal), or a second such signal, ends the program at once with status 128 + the signal,
/// its progress line cleared. Call once, before the run; `stop` must outlive the process's use
/// of it.
void HandleStopSignals(StopFlag& stop);

/// The first of SIGINT and SIGTERM that arrived since HandleStopSignals, or 0.
int StopSignal();

/// From now on a stop signal ends the process at once with status 128 + the signal, after
/// removing the temporary file of a report being saved: for the work after the run, which has
/// no blocks to stop between. A signal that came before this call does the same right away.
void ExitOnStopSignal();

}  // namespace tallix::cli
