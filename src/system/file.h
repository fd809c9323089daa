#pragma once

#include <cstddef>
#include <string>

// Failures of this layer that errno has no value for; they are below 0, so
// that no errno value is taken for one. errorText() gives their words.
enum SystemError : int {
  // An input or the settings is, after links, a FIFO, a device or a socket:
  // the run reads regular files only, and never waits on a FIFO.
  kIsFifo = -1,
  kIsDevice = -2,
  kIsSocket = -3,
  // A link whose target does not exist stands where a file is read.
  kLinkToNothing = -4,
  // A symbolic link stands where a file that must not be written through
  // one (the review page) would replace it.
  kIsLink = -5,
};

// The words for an error value of this layer: an errno value's, or one of
// SystemError's.
const char* errorText(int error);

// An open file of the operating system, closed when the File goes. Every
// operation gives 0 or the errno value of its failure (or a SystemError);
// an interrupted call is repeated.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept : fd_(other.fd_), owned_(other.owned_) { other.fd_ = -1; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens path for reading; a file that does not exist is created empty
  // (and created is set), never through a link. Only a regular file after
  // links is opened: a folder gives EISDIR, a link to nothing kLinkToNothing,
  // a FIFO, a device or a socket kIsFifo, kIsDevice or kIsSocket, at once
  // (a FIFO without a writer is never waited on).
  static int openForReading(const std::string& path, File& into, bool& created);
  // Opens path for reading only if it exists (ENOENT if not, kLinkToNothing
  // for a link to nothing); creates nothing; refuses what openForReading does.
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
  // Keeps fd, just opened for reading with O_NONBLOCK, in into, when it is
  // a regular file, and makes its reads block again; the errno of the open
  // at path when fd is below 0 (a SystemError where it says more), and
  // EISDIR or a SystemError for a file that is not regular.
  static int adoptForReading(int fd, const std::string& path, File& into);
  int fd_ = -1;
  bool owned_ = true;
};

// The file at path, or its first most bytes, appended to bytes (opened as
// File::openExisting opens it); 0 or the errno value.
int readWholeFile(const std::string& path, std::string& bytes, std::size_t most = std::string::npos);
