#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "desk/desk_app.h"
#include "desk/desk_texts.h"
#include "desk/guard.h"
#include "desk/http_server.h"
#include "run/input_file.h"
#include "system/desk_platform.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/language.h"
#include "system/program_arguments.h"
#include "system/signal_cleanup.h"

namespace {

using namespace desk_texts;

int wrongArgument(const std::string& argument) {
  std::fputs((fill(kWrongArgument, {argument}) + tr(kUsage)).c_str(), stderr);
  return 64;
}

// Whether the working directory looks like a data folder: the list's or
// the sheets' folder stands there, in any spelling.
bool looksLikeDataFolder() {
  for (const char* dosPath : {"\\gotprog\\ok\\cpisok", "\\zarplata\\vedzar.1", "pfreport.toml"}) {
    InputFile found;
    FolderEntry facts;
    if (!settleInput(dosPath, found) && pathFacts(found.path, facts) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  ProgramArguments arguments(argc, argv);  // in UTF-8, as paths are
  argc = arguments.count();
  argv = arguments.values();
  if (!setLanguageFromArguments(argc, argv)) return wrongArgument("--lang");
  bool folderGiven = false, browser = true;
  unsigned long port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(tr(kUsage), stdout);
      return 0;
    } else if (argument == "--version") {
      std::puts("pfdesk " PFREPORT_VERSION);
      return 0;
    } else if (argument == "--lang" && i + 1 < argc) {
      ++i;  // taken before the loop
    } else if (argument == "--no-browser") {
      browser = false;
    } else if (argument == "--port" && i + 1 < argc) {
      char* end = nullptr;
      port = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0' || port == 0 || port > 65535) return wrongArgument(argv[i]);
    } else if (argument == "-C" && i + 1 < argc) {
      ++i;
      if (const int error = changeFolder(argv[i])) {
        std::fputs(fill(kCannotWorkIn, {argv[i], errorText(error)}).c_str(), stderr);
        return 1;
      }
      folderGiven = true;
    } else {
      return wrongArgument(argument);
    }
  }
  installSignalCleanup();  // Ctrl-C, or the console closing, ends pfdesk as it ends a run

  Guard::Secrets secrets;
  if (int error = Guard::makeSecrets(secrets)) {
    std::fputs(fill(kNoRandom, {errorText(error)}).c_str(), stderr);
    return 1;
  }
  // The private folder for the uploads goes with pfdesk however it ends:
  // removed at the end, and by a signal or the console's closing
  // (registered as a run's temporaries are, while nothing can end it).
  std::string scratch;
  {
    SignalHold hold;
    if (int error = makePrivateFolder(scratch)) {
      std::fputs(fill(kCannotWorkIn, {"temporary folder", errorText(error)}).c_str(), stderr);
      return 1;
    }
    registerTemporary(scratch.c_str());
  }
  int status = 0;
  {
    Desk* desk = nullptr;
    HttpServer server([&desk](const HttpRequest& request) { return desk->handle(request); });
    std::string error;
    if (server.listen(static_cast<unsigned short>(port), error) != 0) {
      std::fputs(fill(kCannotListen, {error}).c_str(), stderr);
      status = 1;
    } else {
      Guard guard(secrets, server.port());
      Desk app(guard, scratch, folderGiven || looksLikeDataFolder());
      desk = &app;
      server.start(2);
      std::fputs(fill(kServing, {guard.address()}).c_str(), stdout);
      std::fflush(stdout);
      if (browser) openBrowser(guard.address());
      app.runSteps();  // until the page's Close
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // for the Close's answer to go out
      server.stop();
      std::fputs(tr(kClosed), stdout);
    }
  }
  removePath(scratch);
  unregisterTemporary(scratch.c_str());
  return status;
}
