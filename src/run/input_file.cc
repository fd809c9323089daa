#include "run/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "run/drive_path.h"

namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Result read(char* into, std::size_t capacity) override {
    for (;;) {
      ssize_t got = ::read(fd_, into, capacity);
      if (got >= 0) return {static_cast<std::size_t>(got), 0};
      if (errno != EINTR) return {0, errno};
    }
  }

  bool close() override {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || errno == EINTR;
  }

 private:
  int fd_;
};

}  // namespace

void openInput(FieldReader& reader, std::string_view dosPath) {
  if (reader.hasSource()) {
    reader.markFailed();
    return;
  }
  std::string path = resolveDrivePath(dosPath);
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    reader.markFailed();
    return;
  }
  reader.attach(std::make_unique<FileSource>(fd));
}

void closeInput(FieldReader& reader) { reader.detach(); }
