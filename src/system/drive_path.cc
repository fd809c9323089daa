#include "system/drive_path.h"

#include <dirent.h>
#include <strings.h>

#include <memory>

namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The spelling of the entry of directory that names component.
std::string matchEntry(const std::string& directory, std::string_view component) {
  std::string wanted = lowerCase(component);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) return wanted;
  std::string best;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name.size() != wanted.size() || strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
    if (name == wanted) return wanted;
    // Several spellings: take the smallest, so that the choice does not
    // depend on the order in which the directory lists them.
    if (best.empty() || name < best) best = name;
  }
  return best.empty() ? wanted : best;
}

}  // namespace

std::string resolveDrivePath(std::string_view dosPath) {
  std::string resolved;
  while (!dosPath.empty()) {
    std::size_t cut = dosPath.find('\\');
    std::string_view component = dosPath.substr(0, cut);
    dosPath.remove_prefix(cut == std::string_view::npos ? dosPath.size() : cut + 1);
    if (component.empty()) continue;
    std::string name = matchEntry(resolved, component);
    resolved += resolved.empty() ? name : "/" + name;
  }
  return resolved;
}
