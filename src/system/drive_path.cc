/*
 * Turns a DOS path into one path below root by trying its spellings on disk. findDrivePath splits
 * the path and lower-cases its components, findAll walks the folders depth first and gathers the
 * matching files, and tests of their content then choose one or report a clash. When nothing
 * matches, pathToCreate walks down from root again to build the path of a new file.
 */
#include "system/drive_path.h"

#include <algorithm>
#include <vector>

#include "system/folder_listing.h"

namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// An empty folder adds no slash, so a path below the working directory stays relative: "" and
// "out.txt" give "out.txt", not "/out.txt".
std::string join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// Every existing spelling of the path made of components below folder.
DrivePath findAll(const std::string& folder, const std::vector<std::string>& components, std::size_t at,
                  std::vector<std::string>& files) {
  std::vector<std::string> names;
  int error = 0;
  if (!spellings(folder, components[at], names, error)) {
    return DrivePath{DrivePath::Outcome::kUnlistable, folder.empty() ? "." : folder, "", error};
  }
  for (const std::string& name : names) {
    const std::string path = join(folder, name);
    // The last component is taken whatever it names; an earlier one is followed only when it is a
    // folder, so a plain file with a folder's name is passed over.
    if (at + 1 == components.size()) {
      files.push_back(path);
    } else if (isFolder(path)) {
      // One folder that cannot be listed ends the whole search, because a file unseen inside it
      // could change the choice.
      DrivePath failed = findAll(path, components, at + 1, files);
      if (failed.outcome != DrivePath::Outcome::kChosen) return failed;
    }
  }
  return DrivePath{};
}

// The path of a file that does not exist yet: at each level the lower-case
// folder, or else the smallest spelling of it, as far as folders exist.
std::string pathToCreate(const std::string& root, const std::vector<std::string>& components) {
  std::string path = root;
  bool listing = true;
  for (std::size_t at = 0; at < components.size(); ++at) {
    std::string chosen = components[at];
    if (listing && at + 1 < components.size()) {
      std::vector<std::string> names;
      int error = 0;
      spellings(path, components[at], names, error);
      std::vector<std::string> folders;
      for (const std::string& name : names) {
        if (isFolder(join(path, name))) folders.push_back(name);
      }
      if (folders.empty()) {
        // Nothing can exist below a missing folder, so the remaining components keep their
        // lower-case form: with only GOTPROG on disk, gotprog/ok/cpisok becomes GOTPROG/ok/cpisok.
        listing = false;
      } else if (std::find(folders.begin(), folders.end(), chosen) == folders.end()) {
        chosen = *std::min_element(folders.begin(), folders.end());
      }
    }
    path = join(path, chosen);
  }
  return path;
}

// The lower-case spelling among paths, or else the smallest.
std::string preferred(const std::vector<std::string>& paths, const std::string& lowerPath) {
  if (std::find(paths.begin(), paths.end(), lowerPath) != paths.end()) return lowerPath;
  // The order is by bytes, capitals before small letters, so OUT.TXT wins over Out.txt. The list
  // must not be empty.
  return *std::min_element(paths.begin(), paths.end());
}

}  // namespace

DrivePath findDrivePath(std::string_view dosPath, const std::string& root) {
  std::vector<std::string> components;
  std::string lowerPath = root;
  while (!dosPath.empty()) {
    const std::size_t cut = dosPath.find('\\');
    const std::string_view component = dosPath.substr(0, cut);
    dosPath.remove_prefix(cut == std::string_view::npos ? dosPath.size() : cut + 1);
    // Leading, doubled and trailing backslashes give empty components, which are dropped.
    if (component.empty()) continue;
    components.push_back(lowerCase(component));
    lowerPath = join(lowerPath, components.back());
  }

  std::vector<std::string> files;
  DrivePath found = findAll(root, components, 0, files);
  if (found.outcome != DrivePath::Outcome::kChosen) return found;
  if (files.empty()) return DrivePath{DrivePath::Outcome::kChosen, pathToCreate(root, components), "", 0};
  if (files.size() == 1) return DrivePath{DrivePath::Outcome::kChosen, files[0], "", 0};

  std::vector<std::string> full;
  for (const std::string& file : files) {
    if (!isEmpty(file)) full.push_back(file);
  }
  if (full.empty()) return DrivePath{DrivePath::Outcome::kChosen, preferred(files, lowerPath), "", 0};
  // Sorting makes the pair named in a clash independent of the order in which folders were listed.
  // Comparing each file with the first is enough, since equality of bytes carries over.
  std::sort(full.begin(), full.end());
  for (const std::string& file : full) {
    if (file != full[0] && !sameBytes(full[0], file)) {
      return DrivePath{DrivePath::Outcome::kClash, full[0], file, 0};
    }
  }
  return DrivePath{DrivePath::Outcome::kChosen, preferred(full, lowerPath), "", 0};
}
