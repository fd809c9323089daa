// The fixture's runs on POSIX: a child forked with pipes for its standard
// streams, which runs the program (execv) or the conversion itself.

#include "run_fixture.h"

#include <fcntl.h>
#include <poll.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "check/check_run.h"
#include "output/file_sink.h"
#include "run/conversion_run.h"
#include "system/signal_cleanup.h"

RunFixture::RunFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pfreport-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

namespace {

// Gives up root's override of file modes for this process and what it
// runs: the two capabilities leave the bounding set, from which an exec by
// root takes its permitted set (the inheritable set being empty). False
// when this process may not do so, or the system has no such capabilities.
bool dropModeOverride() {
  if (geteuid() != 0) return true;
#ifdef __linux__
  return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
         prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
#else
  return false;
#endif
}

}  // namespace

bool RunFixture::modesCanBindRoot() {
  pid_t child = fork();
  if (child == 0) _exit(dropModeOverride() ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RunFixture::Result RunFixture::run(const Options& options) const {
  return runChild(options, [&] {
    std::vector<char*> argv = {const_cast<char*>(options.binary)};
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(options.binary, argv.data());
    _exit(127);
  });
}

RunFixture::Result RunFixture::runInProcess(Threads threads, const std::function<void()>& beforeRun) const {
  return runChild(Options{}, [&] {
    installSignalCleanup();
    FileSink standardOutput = FileSink::standardOutput();
    TextWriter console(standardOutput);
    if (beforeRun) beforeRun();
    int status = runConversion(console, stderr, threads);
    console.close();
    std::fflush(stderr);
    _exit(status);
  });
}

RunFixture::Result RunFixture::runCheckInProcess(const std::vector<std::string>& arguments,
                                                const std::function<void()>& beforeRun) const {
  CheckOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--json") options.json = true;
    if (arguments[i] == "--all") options.every = true;
    if (arguments[i] == "--html" && i + 1 < arguments.size()) options.html = arguments[++i];
    if (arguments[i] == "--page-date" && i + 1 < arguments.size()) options.pageDate = arguments[++i];
  }
  return runChild(Options{}, [&] {
    installSignalCleanup();
    if (beforeRun) beforeRun();
    const int status = runCheck(options, options.html == "-" ? stderr : stdout, stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  });
}

RunFixture::Result RunFixture::runChild(const Options& options, const std::function<void()>& inChild) const {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    if (options.ignoredSignal > 0) std::signal(options.ignoredSignal, SIG_IGN);  // kept across exec
    if (options.modesBindRoot && !dropModeOverride()) _exit(124);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    // The programs speak English here, whatever the locale of the tests;
    // a test asks for Russian with --lang ru.
    setenv("LC_ALL", "C", 1);
    if (options.fileSizeLimit > 0) {
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    inChild();
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Result result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  const auto signalAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.signalAfterMs);
  bool signalled = options.signal == 0;
  while (open > 0) {
    int wait = -1;
    if (!signalled) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(signalAt - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        // A child that has exited but not yet been waited for still takes
        // a kill, and ignores it: such a signal is not sent.
        siginfo_t exited{};
        const bool running = waitid(P_PID, static_cast<id_t>(child), &exited, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                             exited.si_pid == 0;
        result.signalSent = running && kill(child, options.signal) == 0;
        signalled = true;
      } else {
        wait = static_cast<int>(left.count());
      }
    }
    poll(fds, 2, wait);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      std::string& into = i == 0 ? result.out : result.err;
      if (got > 0) into.append(buffer, got);
      bool closeNow =
          got <= 0 || (i == 0 && options.closeOutputAfter > 0 && into.size() >= options.closeOutputAfter);
      if (closeNow) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  result.maxResidentKb = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return result;
}
