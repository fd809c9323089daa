#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "system/worker.h"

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
  // Every file and folder below the directory, with the bytes of the files.
  std::map<std::string, std::string> snapshot() const;
  // The names in the directory (not below it), sorted.
  std::string listing(const std::string& relative = ".") const;
  std::string readFile(const std::string& relative) const;

  struct Result {
    int status = -1;  // exit status, or 128 + the signal that ended the process
    std::string out;
    std::string err;
    long maxResidentKb = 0;  // peak resident memory of the run (POSIX only)
    bool signalSent = false;  // Options::signal went to the run before its output closed
  };
  // closeOutputAfter, fileSizeLimit, ignoredSignal and modesBindRoot are
  // POSIX's alone (a Windows run refuses them), as is runInProcess; on
  // Windows the signal is the console control event of that number
  // (CTRL_BREAK_EVENT 1, CTRL_CLOSE_EVENT 2), delivered as a console
  // delivers it.
  struct Options {
    std::size_t closeOutputAfter = 0;  // > 0: close the reading end of stdout after that many bytes
    long fileSizeLimit = 0;            // > 0: RLIMIT_FSIZE of the run, in bytes
    int signal = 0;                    // > 0: sent to the run after signalAfterMs
    int signalAfterMs = 0;
    int ignoredSignal = 0;  // > 0: ignored (SIG_IGN) from the run's start, as nohup does with SIGHUP
    // The run is refused by file modes as any user is, even when the tests
    // run as root (see modesCanBindRoot).
    bool modesBindRoot = false;
    const char* binary = PFREPORT_BINARY;  // or PFCHECK_BINARY (on Windows a name beside the test program)
    std::vector<std::string> arguments = {};
  };
  // Runs pfreport in the directory.
  Result run(const Options& options) const;
  Result run() const { return run(Options{}); }
  // The same run, made by runConversion in a child of this process, after
  // beforeRun (no peak memory is measured).
  Result runInProcess(Threads threads, const std::function<void()>& beforeRun = {}) const;
  Result runOnOneThread() const { return runInProcess(Threads::kOne); }
  // pfcheck's runCheck with arguments, in a child of this process, after
  // beforeRun (POSIX only).
  Result runCheckInProcess(const std::vector<std::string>& arguments,
                           const std::function<void()>& beforeRun = {}) const;
  // Whether Options::modesBindRoot can be had here: always for a user other
  // than root; for root on Linux, when it may give up the capabilities that
  // override file modes (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH).
  static bool modesCanBindRoot();

 private:
  Result runChild(const Options& options, const std::function<void()>& inChild) const;

  std::string dir_;
};
