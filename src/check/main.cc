/*
 * Turns the command line into CheckOptions and hands them to runCheck, whose result becomes the
 * exit status. One pass takes the arguments in order; those that only print something answer
 * within it and end the program, whatever follows them. Rules about two options together are
 * tested after the pass, so the order of the two does not matter. Wrong arguments, a folder that
 * cannot be entered and memory running out give status 2.
 */
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "check/check_run.h"
#include "check/check_texts.h"
#include "check/rules.h"
#include "system/console_text.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/language.h"
#include "system/program_arguments.h"

namespace {

using namespace check_texts;

// The usage on standard error, and the status of a wrong argument.
int wrongArgument(const std::string& what) {
  writeText(stderr, "pfcheck: " + what + "\n" + tr(kUsage));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ProgramArguments arguments(argc, argv);  // in UTF-8, as paths are
  argc = arguments.count();
  argv = arguments.values();
  // Set before the loop, so that the messages and the usage printed from it come in the language
  // asked for.
  if (!setLanguageFromArguments(argc, argv)) return wrongArgument(tr(kBadLanguage));
  CheckOptions options;
  bool pageDateGiven = false;
  for (int i = 1; i < argc; ++i) {
    // An option that takes a value matches only when another argument follows; a trailing --html
    // ends as an unknown argument.
    if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      ++i;  // taken before the loop
    } else if (std::strcmp(argv[i], "--all") == 0) {
      options.every = true;
    } else if (std::strcmp(argv[i], "--json") == 0) {
      options.json = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      writeText(stdout, tr(kUsage));
      return 0;
    } else if (std::strcmp(argv[i], "--html") == 0 && i + 1 < argc) {
      options.html = argv[++i];
      // An empty path is refused here because an empty options.html means that no page is wanted.
      if (options.html.empty()) return wrongArgument(tr(kEmptyPagePath));
    } else if (std::strcmp(argv[i], "--page-date") == 0 && i + 1 < argc) {
      options.pageDate = argv[++i];
      pageDateGiven = true;
    } else if (std::strcmp(argv[i], "-C") == 0 && i + 1 < argc) {
      ++i;
      // Carried out at once, before the arguments after it are looked at.
      if (const int error = changeFolder(argv[i])) {
        writeText(stderr, fill(kCannotCheck, {argv[i], errorText(error)}));
        return 2;
      }
    } else if (std::strcmp(argv[i], "--list-codes") == 0) {
      for (const RuleRow& row : ruleTable()) {
        writeText(stdout, fill(kListedCode, {row.code, severityWord(row.severity), plainText(tr(row.summary)),
                                             plainText(tr(row.example)), plainText(tr(row.fix))}));
      }
      return 0;
    } else if (std::strcmp(argv[i], "--list-codes=markdown") == 0) {
      writeText(stdout, ruleTableMarkdown(textLanguage()));
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("pfcheck " PFREPORT_VERSION);
      return 0;
    } else {
      return wrongArgument(fill(kUnknownArgument, {argv[i]}));
    }
  }
  // The page's date means nothing without the page.
  if (pageDateGiven && options.html.empty()) return wrongArgument(tr(kPageDateWithoutPage));
  // Both would need standard output, which can carry only one document.
  if (options.json && options.html == "-") return wrongArgument(tr(kJsonAndPage));
  try {
    // With the page on standard output, the findings go to standard error.
    return runCheck(options, options.html == "-" ? stderr : stdout, stderr);
  } catch (const std::bad_alloc&) {
    writeText(stderr, tr(kOutOfMemory));
    return 2;
  }
}
