#include "system/signal_cleanup.h"

#include <atomic>
#include <mutex>

#include "system/windows/win32.h"

// Windows has no SIGINT, SIGTERM or SIGHUP for a console program: Ctrl-C,
// Ctrl-Break, closing the console, logging off and shutting down come as
// console control events, each on a thread of its own that the system
// starts. The handler removes the registered temporary files there and ends
// the process with the status Ctrl-C gives (STATUS_CONTROL_C_EXIT).
// A SignalHold holds a lock that the handler takes first, so that an event
// waits for the hold as a blocked signal does on POSIX. Writes to a closed
// pipe fail (EPIPE) without more: Windows sends no SIGPIPE.

namespace {

// Places the handler may read at any moment: a path is written while its
// place is not in use, and the place is marked in use only afterwards.
struct Place {
  std::atomic<bool> inUse{false};
  wchar_t path[MAX_PATH * 2];
};
constexpr int kPlaces = 64;
Place places[kPlaces];

// Held by every SignalHold; taken by the handler before it removes anything.
std::recursive_mutex& holdLock() {
  static std::recursive_mutex lock;
  return lock;
}

BOOL WINAPI removeAndEnd(DWORD) {
  holdLock().lock();  // never given back: the process ends
  for (Place& place : places) {
    if (place.inUse.load()) DeleteFileW(place.path);
  }
  // Then the folders, the last made first, once the files in them are gone.
  for (int i = kPlaces - 1; i >= 0; --i) {
    if (places[i].inUse.load()) RemoveDirectoryW(places[i].path);
  }
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

void installSignalCleanup() {
  // A process started with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP, or
  // SetConsoleCtrlHandler(NULL, TRUE) by its parent) still gets Ctrl-Break
  // and the console's closing; those remove the files too.
  SetConsoleCtrlHandler(removeAndEnd, TRUE);
}

SignalHold::SignalHold() { holdLock().lock(); }

SignalHold::~SignalHold() { holdLock().unlock(); }

// The control events come on threads of their own, never on the worker's.
void leaveRunSignalsToOtherThreads() {}

void registerTemporary(const char* path) {
  for (Place& place : places) {
    if (place.inUse.load()) continue;
    const std::wstring wide = widePath(path);
    if (wide.size() >= sizeof place.path / sizeof place.path[0]) return;
    wide.copy(place.path, wide.size());
    place.path[wide.size()] = L'\0';
    place.inUse.store(true);
    return;
  }
}

void unregisterTemporary(const char* path) {
  const std::wstring wide = widePath(path);
  for (Place& place : places) {
    if (place.inUse.load() && wide == place.path) place.inUse.store(false);
  }
}
