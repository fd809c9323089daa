#include <csignal>
#include <cstdio>

#include "output/file_sink.h"
#include "output/text_writer.h"
#include "run/conversion_run.h"

// pfreport takes no arguments, reads no environment and asks nothing.
int main() {
  // The console only shows progress: a reader that goes away must not stop
  // the run, the console writer just turns failed.
  std::signal(SIGPIPE, SIG_IGN);
  FileSink standardOutput = FileSink::standardOutput();
  TextWriter console(standardOutput);
  int status = runConversion(console, stderr);
  console.close();
  return status;
}
