/*
 * Keeps scratch bytes in a file of its own and moves them to and from explicit offsets. A
 * successful create must come before writeAt or readAt, which both reach the file through fd_. The
 * destructor closes that descriptor, and the file disappears with it.
 */
#include "system/temporary_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>

#include "system/windows/win32.h"

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) _close(fd_);
}

int TemporaryFile::create() {
  // In the user's temporary folder, removed by the system when its handle
  // closes (FILE_FLAG_DELETE_ON_CLOSE), even when the process is killed.
  wchar_t folder[MAX_PATH + 1];
  const DWORD size = GetTempPathW(MAX_PATH + 1, folder);
  if (size == 0 || size > MAX_PATH) return errnoFromWin32(GetLastError());
  std::string pattern = utf8Path(folder, static_cast<int>(size)) + "pfreport-XXXXXX";
  // The name must end in the six X characters, which createUniqueFile overwrites. Sharing only
  // deletion keeps others from opening the file to read or write.
  HANDLE handle = createUniqueFile(pattern, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  if (handle == INVALID_HANDLE_VALUE) return errnoFromWin32(GetLastError());
  fd_ = descriptorFor(handle, _O_RDWR);
  // On failure descriptorFor has already closed the handle, which also deletes the file, so
  // nothing is left to release.
  return fd_ >= 0 ? 0 : EMFILE;
}

int TemporaryFile::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    // The 64-bit offset travels in two halves: 5 GB gives OffsetHigh 1 and Offset 1 GB.
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // A DWORD cannot hold every size, so 2.5 GB goes out as 1, 1 and 0.5 GB.
    const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handleOf(fd_), bytes, asked, &written, &at)) return errnoFromWin32(GetLastError());
    if (written == 0) return ENOSPC;
    bytes += written;
    size -= written;
    offset += written;
  }
  return 0;
}

// Succeeds only when all size bytes were read; a range running past the end gives EIO, though into
// may be partly filled by then.
int TemporaryFile::readAt(std::uint64_t offset, void* into, std::size_t size) const {
  char* bytes = static_cast<char*>(into);
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(handleOf(fd_), bytes, asked, &got, &at)) {
      const DWORD error = GetLastError();
      return error == ERROR_HANDLE_EOF ? EIO : errnoFromWin32(error);
    }
    if (got == 0) return EIO;
    bytes += got;
    size -= got;
    offset += got;
  }
  return 0;
}
