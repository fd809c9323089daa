#include "system/program_arguments.h"

#include "system/windows/win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

ProgramArguments::ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 0; i < count; ++i) texts_.push_back(utf8Path(wide[i]));
    LocalFree(wide);
  } else {
    texts_.assign(argv, argv + argc);  // as the C runtime split them
  }
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}
