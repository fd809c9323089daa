// Runs a command several times and prints the median wall time in seconds
// and the largest peak resident memory in kilobytes:
//   measure RUNS STDOUT_FILE COMMAND [ARGS...]
// The command's standard output goes to STDOUT_FILE (for example /dev/null).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS STDOUT_FILE COMMAND [ARGS...]\n", argv[0]);
    return 2;
  }
  int runs = std::atoi(argv[1]);
  std::vector<double> seconds;
  long maxResidentKb = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
      int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      execvp(argv[3], argv + 3);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    maxResidentKb = std::max(maxResidentKb, usage.ru_maxrss);
    // A run that failed (an input that could not be read, say) did not do
    // the work, so its time means nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s failed\n", argv[3]);
      return 1;
    }
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.3f %ld\n", seconds[seconds.size() / 2], maxResidentKb);
  return 0;
}
