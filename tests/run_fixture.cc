#include "run_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "output/file_sink.h"
#include "run/conversion_run.h"

RunFixture::RunFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pfreport-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

RunFixture::~RunFixture() {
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
  return std::filesystem::exists(std::filesystem::symlink_status(path(relative)));
}

std::string RunFixture::readFile(const std::string& relative) const {
  std::ifstream in(path(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

RunFixture::Result RunFixture::run(std::size_t closeOutputAfter) const {
  return runChild(closeOutputAfter, [] {
    execl(PFREPORT_BINARY, "pfreport", static_cast<char*>(nullptr));
    _exit(127);
  });
}

RunFixture::Result RunFixture::runOnOneThread() const {
  return runChild(0, [] {
    std::signal(SIGPIPE, SIG_IGN);
    FileSink standardOutput = FileSink::standardOutput();
    TextWriter console(standardOutput);
    int status = runConversion(console, stderr, Threads::kOne);
    console.close();
    std::fflush(stderr);
    _exit(status);
  });
}

RunFixture::Result RunFixture::runChild(std::size_t closeOutputAfter, const std::function<void()>& inChild) const {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    inChild();
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Result result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      std::string& into = i == 0 ? result.out : result.err;
      if (got > 0) into.append(buffer, got);
      bool closeNow = got <= 0 || (i == 0 && closeOutputAfter > 0 && into.size() >= closeOutputAfter);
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
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
