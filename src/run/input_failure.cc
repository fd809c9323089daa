/*
 * Turns a reader's source error into a yes or no for the caller; acceptInput() prints, through
 * reportUnreadable(), only when that error is not 0.
 */
#include "run/input_failure.h"

#include <cstring>
#include <string>

#include "run/drive_path.h"

bool acceptInput(const FieldReader& reader, std::string_view dosPath, std::FILE* errors) {
  if (reader.sourceError() == 0) return true;
  reportUnreadable(dosPath, reader.sourceError(), errors);
  return false;
}

void reportUnreadable(std::string_view dosPath, int readError, std::FILE* errors) {
  std::string path = resolveDrivePath(dosPath);
  std::fprintf(errors, "pfreport: cannot read %s: %s\n", path.c_str(), std::strerror(readError));
}
