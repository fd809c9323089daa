#pragma once

// What a signal does to a run. SIGINT, SIGTERM and SIGHUP remove the
// temporary files registered here and then end the process as the signal
// would have (status 128 + the signal). SIGPIPE is ignored, so that a
// console that goes away only fails the console's writes, and so is SIGXFSZ,
// so that a write past a file-size limit fails (EFBIG) like any other.
void installSignalCleanup();

// The temporary files to remove; the path is copied. At most 13 at once (a
// further one is not removed).
void registerTemporary(const char* path);
void unregisterTemporary(const char* path);
