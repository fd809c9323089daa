/*
 * Handles the arguments, then runs one conversion in the working directory with standard output as
 * its console. Arguments other than --lang act in the order given, so --help ends the program
 * before a later wrong one is noticed. The status is 64 for a wrong argument, 1 when the folder
 * cannot be changed, and otherwise that of the conversion.
 */
#include <cstdio>
#include <new>
#include <string_view>

#include "output/file_sink.h"
#include "output/text_writer.h"
#include "run/conversion_run.h"
#include "run/run_texts.h"
#include "system/console_text.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/language.h"
#include "system/program_arguments.h"
#include "system/signal_cleanup.h"

namespace {

// The usage on standard error, and the status of a wrong argument.
int wrongArgument(std::string_view argument) {
  printFilled(stderr, run_texts::kUnknownArgument, {argument});
  writeText(stderr, tr(run_texts::kUsage));
  return 64;
}

}  // namespace

// With no arguments pfreport does the conversion and nothing else.
int main(int argc, char** argv) {
  ProgramArguments arguments(argc, argv);  // in UTF-8, as paths are
  argc = arguments.count();
  argv = arguments.values();
  if (!setLanguageFromArguments(argc, argv)) return wrongArgument(tr(run_texts::kBadLanguage));
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      writeText(stdout, tr(run_texts::kUsage));
      return 0;
    }
    if (argument == "--version") {
      std::puts("pfreport " PFREPORT_VERSION);
      return 0;
    }
    if (argument == "--lang") {  // taken before the loop
      // Steps over the language as well, which would otherwise be refused as an unknown argument.
      ++i;
      continue;
    }
    if (argument != "-C") return wrongArgument(argument);
    // When -C comes last, i reaches argc and there is no folder to take.
    if (++i == argc) return wrongArgument(tr(run_texts::kNoFolder));
    if (const int error = changeFolder(argv[i])) {
      printFilled(stderr, run_texts::kCannotWorkIn, {argv[i], errorText(error)});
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
    // runConversion() handles running out of memory during the conversion itself; this covers the
    // rest, such as setting up the console.
    writeText(stderr, tr(run_texts::kOutOfMemory));
    return 2;
  }
}
