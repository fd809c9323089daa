/*
 * Adapts a File to the ByteSource interface; both openers wrap the handle only after the open
 * succeeds, so on failure the errno value goes back and into is untouched.
 */
#include "input/file_source.h"

#include "system/file.h"

namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(File file) : file_(std::move(file)) {}

  Result read(char* into, std::size_t capacity) override {
    // Starts at 0, so a read that fails without setting it reports no bytes.
    std::size_t got = 0;
    int error = file_.read(into, capacity, got);
    return {got, error};
  }
  int close() override { return file_.close(); }

 private:
  File file_;
};

}  // namespace

int openFileSource(const std::string& path, std::unique_ptr<ByteSource>& into, bool& created) {
  File file;
  if (int error = File::openForReading(path, file, created)) return error;
  // Any source into held before is destroyed here.
  into = std::make_unique<FileSource>(std::move(file));
  return 0;
}

int openExistingFileSource(const std::string& path, std::unique_ptr<ByteSource>& into) {
  File file;
  if (int error = File::openExisting(path, file)) return error;
  into = std::make_unique<FileSource>(std::move(file));
  return 0;
}
