#pragma once

/// Ctrl-C (SIGINT) and SIGTERM ask a run to stop; the frame loop sees the request between two
/// frames and ends the run the way running out of frames does: the trace gets its summary line,
/// the closing line is printed and the store is closed. The handler only notes the request, so
/// it is safe whatever the program is doing when the signal arrives. A second signal ends the
/// program at once, for a run that is stuck.
///
/// Install before the window opens: the window library then leaves these signals to us.
void installStopSignals();

/// True once SIGINT or SIGTERM has arrived.
bool stopRequested();
