#pragma once

// What a signal does to a run. SIGINT, SIGTERM and SIGHUP remove the
// temporary files registered here and then end the process as the signal
// would have (status 128 + the signal). A signal that was ignored when the
// process started (as nohup, or a shell's background job, leaves SIGHUP or
// SIGINT) stays ignored. SIGPIPE is ignored, so that a console that goes
// away only fails the console's writes, and so is SIGXFSZ, so that a write
// past a file-size limit fails (EFBIG) like any other.
void installSignalCleanup();

// The temporary files to remove, and the folders made for them (removed
// after the files, the last registered first, when empty); the path is
// copied. At most 64 at once (a further one is not removed).
void registerTemporary(const char* path);
void unregisterTemporary(const char* path);

// While a SignalHold lives, SIGINT, SIGTERM and SIGHUP wait (blocked on this
// thread) and are delivered when the last hold of the thread goes: what
// holds them is either wholly done or not begun when the signal acts, as
// both outputs renamed, or a temporary file created and registered. Holds
// nest. The other threads of the run never take these signals (see
// leaveRunSignalsToOtherThreads), so a signal sent to the process waits too.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// Blocks SIGINT, SIGTERM and SIGHUP on the calling thread for good: a thread
// that serves the run's main thread calls it first, so that these signals
// are taken by the main thread, where a SignalHold can make them wait.
void leaveRunSignalsToOtherThreads();
