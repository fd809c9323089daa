#include "system/signal_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace {

// Places a handler may read at any moment: a path is written while its place
// is not in use, and the place is marked in use only afterwards.
struct Place {
  std::atomic<bool> inUse{false};
  char path[PATH_MAX];
};
// More than one run makes at once: pfimport's list and its twelve sheets,
// the copy of each old one that it keeps, the journal of their set and the
// folders it creates.
constexpr int kPlaces = 64;
Place places[kPlaces];

void removeAndEnd(int signal) {
  // The signal is raised again only once this returns (it is blocked while
  // its handler runs), so the code it interrupted may still read errno.
  const int interruptedErrno = errno;
  for (Place& place : places) {
    if (place.inUse.load()) ::unlink(place.path);
  }
  // Then the folders, the last made first, once the files in them are gone.
  for (int i = kPlaces - 1; i >= 0; --i) {
    if (places[i].inUse.load()) ::rmdir(places[i].path);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = interruptedErrno;
}

constexpr int kRunSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t runSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kRunSignals) sigaddset(&set, signal);
  return set;
}

// The holds of this thread, and its mask before the first.
thread_local int holds = 0;
thread_local sigset_t maskBeforeHold;

}  // namespace

void installSignalCleanup() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  action.sa_mask = runSignals();
  for (int signal : kRunSignals) {
    // Whoever started the run with the signal ignored wants it ignored.
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

SignalHold::SignalHold() {
  if (holds++ > 0) return;
  const sigset_t held = runSignals();
  pthread_sigmask(SIG_BLOCK, &held, &maskBeforeHold);
}

SignalHold::~SignalHold() {
  // A signal that came meanwhile is delivered here, before this returns.
  if (--holds == 0) pthread_sigmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

void leaveRunSignalsToOtherThreads() {
  const sigset_t held = runSignals();
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void registerTemporary(const char* path) {
  for (Place& place : places) {
    if (place.inUse.load()) continue;
    std::strncpy(place.path, path, sizeof place.path - 1);
    place.path[sizeof place.path - 1] = 0;
    place.inUse.store(true);
    return;
  }
}

void unregisterTemporary(const char* path) {
  for (Place& place : places) {
    if (place.inUse.load() && std::strcmp(place.path, path) == 0) place.inUse.store(false);
  }
}
