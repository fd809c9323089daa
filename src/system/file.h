#pragma once

#include <cstddef>
#include <string>

// An open file of the operating system, closed when the File goes. Every
// operation gives 0 or the errno value of its failure; an interrupted call
// is repeated.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept : fd_(other.fd_), owned_(other.owned_) { other.fd_ = -1; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens path for reading; a file that does not exist is created empty
  // (and created is set), never through a link (a link to nothing gives
  // EEXIST), and a folder gives EISDIR.
  static int openForReading(const std::string& path, File& into, bool& created);
  // Opens path for reading only if it exists (ENOENT if not); creates nothing.
  static int openExisting(const std::string& path, File& into);
  // The errno value openForReading would meet creating path, which does not
  // exist, without creating it: EEXIST for a link to nothing, ENOENT or
  // ENOTDIR when its folder is missing or no folder, EACCES when the folder
  // cannot be written; 0 when it would be created.
  static int checkCreatable(const std::string& path);
  // Creates a new file from pattern, whose last six characters XXXXXX are
  // replaced to make a name no file has (O_EXCL); pattern then holds it.
  static int createUnique(std::string& pattern, File& into);
  // The folder at path, held with an exclusive lock (flock) until the File
  // goes; EWOULDBLOCK when another process holds it.
  static int lockFolder(const std::string& path, File& into);
  // The process's standard output, which closing leaves open.
  static File standardOutput();

  bool isOpen() const { return fd_ >= 0; }
  // Reads up to capacity bytes into into; got 0 at the end of the file.
  int read(char* into, std::size_t capacity, std::size_t& got);
  // Writes all of the bytes.
  int write(const char* data, std::size_t size);
  int close();
  int descriptor() const { return fd_; }

 private:
  File(int fd, bool owned) : fd_(fd), owned_(owned) {}
  // Keeps fd, just opened for reading, in into; the errno of the open when fd
  // is below 0, and EISDIR for a folder.
  static int adoptForReading(int fd, File& into);
  int fd_ = -1;
  bool owned_ = true;
};
