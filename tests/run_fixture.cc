/*
 * Reads, writes and lists files in the scratch directory whose path the platform's constructor put
 * in dir_, and deletes that directory at the end. Each relative name goes through path(), and
 * snapshot() reads contents back through readFile(). Bytes pass unchanged, because both directions
 * open files in binary mode.
 */
#include "run_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

RunFixture::~RunFixture() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void RunFixture::makeDir(const std::string& relative) const {
  std::filesystem::create_directories(path(relative));
}

void RunFixture::writeFile(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path file = path(relative);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

bool RunFixture::exists(const std::string& relative) const {
  // Looks at the link itself, so a symbolic link with a missing target still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path(relative)));
}

std::string RunFixture::readFile(const std::string& relative) const {
  std::ifstream in(path(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> RunFixture::snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    const std::string relative = std::filesystem::relative(entry.path(), dir_).generic_string();  // "/" on Windows too
    files[relative] = entry.is_regular_file() ? readFile(relative) : "(folder)";
  }
  return files;
}

std::string RunFixture::listing(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path(relative))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}
