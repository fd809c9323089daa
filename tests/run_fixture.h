#pragma once

#include <functional>
#include <string>

// A scratch working directory for whole runs of the pfreport binary.
class RunFixture {
 public:
  RunFixture();
  ~RunFixture();
  RunFixture(const RunFixture&) = delete;
  RunFixture& operator=(const RunFixture&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }
  // Writes bytes to a file below the directory, creating folders on the way.
  void writeFile(const std::string& relative, const std::string& bytes) const;
  void makeDir(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  std::string readFile(const std::string& relative) const;

  struct Result {
    int status = -1;  // exit status, or -1 when the process did not exit
    std::string out;
    std::string err;
    long maxResidentKb = 0;  // peak resident memory of the run
  };
  // Runs pfreport in the directory. closeOutputAfter > 0 closes the reading
  // end of its standard output after that many bytes.
  Result run(std::size_t closeOutputAfter = 0) const;
  // The same run, made in a child of this process with every phase kept to
  // one thread (no peak memory is measured).
  Result runOnOneThread() const;

 private:
  Result runChild(std::size_t closeOutputAfter, const std::function<void()>& inChild) const;

  std::string dir_;
};
