#include "system/console_text.h"

#include <io.h>

#include <algorithm>

#include "system/windows/win32.h"

void writeText(std::FILE* stream, std::string_view text) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  std::fflush(stream);  // what went before through the stream comes first
  // A piece of at most kPiece bytes, ended before a UTF-8 continuation
  // byte, turns into at most kPiece UTF-16 units.
  constexpr std::size_t kPiece = 512;
  wchar_t wide[kPiece];
  while (!text.empty()) {
    std::size_t take = std::min(text.size(), kPiece);
    while (take > 0 && take < text.size() && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80) --take;
    if (take == 0) take = std::min(text.size(), kPiece);  // no UTF-8: the bytes as they come
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(take), wide, kPiece);
    DWORD written = 0;
    WriteConsoleW(handle, wide, static_cast<DWORD>(units), &written, nullptr);
    text.remove_prefix(take);
  }
}
