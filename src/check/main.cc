#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "check/check_run.h"
#include "check/rules.h"
#include "system/folder.h"
#include "system/program_arguments.h"

namespace {

constexpr const char* kUsage =
    "usage: pfcheck [-C DIR] [--all] [--json] [--html FILE [--page-date YYYY-MM-DD]]\n"
    "Says, line by line, what pfreport will do with the files of the data folder (the working directory, or\n"
    "DIR) where the report differs from what they seem to say, then a summary, on standard output in UTF-8.\n"
    "Reads, in the data folder, what pfreport reads:\n"
    "  gotprog/ok/cpisok    the personnel list\n"
    "  zarplata/vedzar.1 to zarplata/vedzar.12\n"
    "                       the payroll sheets of January to December\n"
    "  pfreport.toml        the employer and the pack\n"
    "and looks where pfreport writes out.txt and hand.txt. Writes and creates nothing, but the page of --html.\n"
    "  -C DIR     check the data folder DIR, as if started there\n"
    "  --all      every finding, not five per kind and file\n"
    "  --json     the findings and the summary as one JSON document (docs/pfcheck.schema.json), not text\n"
    "  --html FILE  also write a review page to FILE: the persons and their months at a glance, the findings,\n"
    "             the monthly totals (mode 0600: it holds insurance numbers); FILE - is standard output,\n"
    "             and the findings then go to standard error\n"
    "  --page-date YYYY-MM-DD  the date the page of --html shows, instead of today's\n"
    "  --list-codes  every finding's code, severity, meaning, example and fix (--list-codes=markdown: as a table)\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Exit status: 0 no errors or warnings, 1 errors or warnings found, 2 the check could not run or a wrong\n"
    "argument. The README lists every finding with an example.\n";

// The usage on standard error, and the status of a wrong argument.
int wrongArgument(const char* what) {
  std::fprintf(stderr, "pfcheck: %s\n%s", what, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ProgramArguments arguments(argc, argv);  // in UTF-8, as paths are
  argc = arguments.count();
  argv = arguments.values();
  CheckOptions options;
  bool pageDateGiven = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      options.every = true;
    } else if (std::strcmp(argv[i], "--json") == 0) {
      options.json = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--html") == 0 && i + 1 < argc) {
      options.html = argv[++i];
    } else if (std::strcmp(argv[i], "--page-date") == 0 && i + 1 < argc) {
      options.pageDate = argv[++i];
      pageDateGiven = true;
    } else if (std::strcmp(argv[i], "-C") == 0 && i + 1 < argc) {
      ++i;
      if (const int error = changeFolder(argv[i])) {
        std::fprintf(stderr, "pfcheck: cannot check %s: %s\n", argv[i], std::strerror(error));
        return 2;
      }
    } else if (std::strcmp(argv[i], "--list-codes") == 0) {
      for (const RuleRow& row : ruleTable()) {
        std::printf("%s (%s): %s\n  example: %s\n  fix: %s\n", row.code, severityName(row.severity), row.summary,
                    row.example, row.fix);
      }
      return 0;
    } else if (std::strcmp(argv[i], "--list-codes=markdown") == 0) {
      std::fputs(ruleTableMarkdown().c_str(), stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("pfcheck " PFREPORT_VERSION);
      return 0;
    } else {
      return wrongArgument(("unknown argument '" + std::string(argv[i]) + "'").c_str());
    }
  }
  // The page's date means nothing without the page.
  if (pageDateGiven && options.html.empty()) return wrongArgument("--page-date needs --html FILE");
  if (options.json && options.html == "-") return wrongArgument("--json and --html - both write standard output");
  try {
    // With the page on standard output, the findings go to standard error.
    return runCheck(options, options.html == "-" ? stderr : stdout, stderr);
  } catch (const std::bad_alloc&) {
    std::fputs("pfcheck: out of memory\n", stderr);
    return 2;
  }
}
