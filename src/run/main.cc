#include <cstdio>
#include <new>

#include "output/file_sink.h"
#include "output/text_writer.h"
#include "run/conversion_run.h"
#include "system/signal_cleanup.h"

// pfreport takes no arguments, reads no environment and asks nothing.
int main() {
  installSignalCleanup();
  try {
    FileSink standardOutput = FileSink::standardOutput();
    TextWriter console(standardOutput);
    int status = runConversion(console, stderr);
    console.close();
    return status;
  } catch (const std::bad_alloc&) {
    std::fputs("pfreport: out of memory\n", stderr);
    return 2;
  }
}
