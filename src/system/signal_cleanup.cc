#include "system/signal_cleanup.h"

#include <unistd.h>

#include <atomic>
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
// As many as one run replaces at once: pfimport's list and its twelve sheets.
constexpr int kPlaces = 13;
Place places[kPlaces];

void removeAndEnd(int signal) {
  for (Place& place : places) {
    if (place.inUse.load()) ::unlink(place.path);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void installSignalCleanup() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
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
