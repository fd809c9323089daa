#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_fixture.h"

namespace {

// The output of a command, and its status.
int runCommand(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char block[4096];
  while (std::size_t got = std::fread(block, 1, sizeof block, pipe)) output.append(block, got);
  return pclose(pipe);
}

// A data folder of the demo year, in a folder of its own.
void copyDemo(const RunFixture& tree) {
  std::filesystem::copy(std::string(PFREPORT_SOURCE_DIR) + "/examples/demo", tree.dir(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// tests/browser/desk_security.mjs against a pfdesk on loopback: no
// secret, a wrong one, a foreign Host, a cross-origin POST, a POST without
// the token, oversized requests and uploads, paths with "..", a client held
// open byte by byte and garbage while another is served; each refused or
// survived.
TEST(DeskServer, RefusesEveryRequestButThePagesAndSurvivesSlowClients) {
#ifdef _WIN32
  GTEST_SKIP() << "the table runs against the Linux build's pfdesk, with node";
#endif
  if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "no node here";
  RunFixture tree;
  copyDemo(tree);
  std::string output;
  const int status = runCommand("node " + std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/desk_security.mjs " +
                                    PFDESK_BINARY + " " + tree.dir(),
                                output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
  EXPECT_NE(output.find("ok the page's Close ends pfdesk"), std::string::npos) << output;
}

}  // namespace
