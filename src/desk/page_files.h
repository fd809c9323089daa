#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The page's files (src/desk/page), built into the program by a CMake step
// (cmake/embed_page.cmake): nothing is read from the disk to serve them.
struct PageFile {
  std::string_view path;  // "/desk.js"
  std::string_view type;  // its Content-Type
  std::string_view bytes;
};

std::span<const PageFile> pageFiles();
