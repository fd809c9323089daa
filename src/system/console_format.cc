// writeFormatted (system/console_text.h): formatted once, then written as
// any text for people, so that a Windows console is handed it as Unicode.

#include <cstdarg>
#include <string>

#include "system/console_text.h"

void writeFormatted(std::FILE* stream, const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  std::va_list again;
  va_copy(again, values);
  const int size = std::vsnprintf(nullptr, 0, format, values);
  va_end(values);
  if (size > 0) {
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.pop_back();
    writeText(stream, text);
  }
  va_end(again);
}
