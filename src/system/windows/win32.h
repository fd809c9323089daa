#pragma once

// What the Windows files of src/system share: paths turned from the
// headers' UTF-8 into the wide text Win32 takes, and Win32's errors into the
// errno values the headers speak. Included by src/system/windows/*.cc only.

#include <windows.h>

#include <string>

// path, UTF-8, as UTF-16 for the W functions; '/' stays, which Win32 takes
// as '\'. Bytes that are not UTF-8 become U+FFFD. A path of MAX_PATH - 12
// characters or more comes as a full path with the \\?\ prefix, which lifts
// Win32's limit of MAX_PATH.
std::wstring widePath(const std::string& path);

// text, UTF-16 from Win32, as UTF-8.
std::string utf8Path(const wchar_t* text, int size = -1);

// The errno value that stands for a Win32 error code (GetLastError's); EIO
// for one that has none nearer.
int errnoFromWin32(DWORD error);

// The Win32 handle under a C runtime descriptor of this layer.
HANDLE handleOf(int fd);

// A C runtime descriptor that owns handle (closing it closes the handle),
// or -1 with the handle closed.
int descriptorFor(HANDLE handle, int flags);

// Creates a new file from pattern, whose last six characters XXXXXX are
// replaced to make a name no file has (CREATE_NEW), with CreateFileW's
// access, sharing and flags; pattern then holds the name. The handle, or
// INVALID_HANDLE_VALUE with GetLastError() saying why.
HANDLE createUniqueFile(std::string& pattern, DWORD access, DWORD share, DWORD flags);
