#include "run/input_failure.h"

#include <cstring>
#include <string>

#include "run/drive_path.h"

bool acceptInput(const FieldReader& reader, std::string_view dosPath, std::FILE* errors) {
  if (reader.sourceError() == 0) return true;
  std::string path = resolveDrivePath(dosPath);
  std::fprintf(errors, "pfreport: cannot read %s: %s\n", path.c_str(), std::strerror(reader.sourceError()));
  return false;
}
