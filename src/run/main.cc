#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "output/file_sink.h"
#include "output/text_writer.h"
#include "run/conversion_run.h"
#include "system/folder.h"
#include "system/program_arguments.h"
#include "system/signal_cleanup.h"

namespace {

constexpr const char* kUsage =
    "usage: pfreport [-C DIR]\n"
    "Converts the personnel list and the payroll sheets of the data folder (the working directory, or DIR)\n"
    "into the 2001 pension report. Run pfcheck first: it says what the rules do with the files.\n"
    "Reads, in the data folder:\n"
    "  gotprog/ok/cpisok    the personnel list, CP866; created empty when missing\n"
    "  zarplata/vedzar.1 to zarplata/vedzar.12\n"
    "                       the payroll sheets of January to December, CP866; each created empty when missing\n"
    "  pfreport.toml        the employer and the pack, UTF-8; without it out.txt carries a built-in employer\n"
    "Writes, in the data folder, each replaced whole or not at all:\n"
    "  out.txt              the report, CP866\n"
    "  hand.txt             the persons whose months need manual handling, CP866\n"
    "Progress goes to standard output, in CP866.\n"
    "  -C DIR     work in DIR, as if started there\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Exit status: 0 both files replaced; 1 the inputs could not be read (nothing touched); 2 an output was\n"
    "not replaced (the old one stays); 64 a wrong argument. The README says more.\n";

// The usage on standard error, and the status of a wrong argument.
int wrongArgument(std::string_view argument) {
  std::fprintf(stderr, "pfreport: unknown argument '%.*s'\n%s", static_cast<int>(argument.size()), argument.data(),
               kUsage);
  return 64;
}

}  // namespace

// With no arguments pfreport does the conversion and nothing else.
int main(int argc, char** argv) {
  ProgramArguments arguments(argc, argv);  // in UTF-8, as paths are
  argc = arguments.count();
  argv = arguments.values();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::puts("pfreport " PFREPORT_VERSION);
      return 0;
    }
    if (argument != "-C") return wrongArgument(argument);
    if (++i == argc) return wrongArgument("-C without a folder");
    if (const int error = changeFolder(argv[i])) {
      std::fprintf(stderr, "pfreport: cannot work in %s: %s\n", argv[i], std::strerror(error));
      return 1;
    }
  }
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
