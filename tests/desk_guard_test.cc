/*
 * Builds HTTP requests by hand, without a socket, and compares the verdict a Guard gives each with
 * the one expected. One fixed set of secrets and one port serve both the guard and the literals in
 * the request table, so the two must change together. The later tests pin the exact cookie and
 * address the guard hands out, which are the same strings the table sends back to it, and check
 * that generated secrets differ from one another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/guard.h"

namespace {

using Verdict = Guard::Verdict;

// Three distinct values, so one accepted in place of another would show. The wrong ones in the
// table, s3cr3u, c00k1f and t0k3m, differ from these in the last character alone, so a comparison
// that stops early fails the test.
const Guard::Secrets kSecrets{"s3cr3t", "c00k1e", "t0k3n"};
constexpr unsigned short kPort = 8123;

// The last member, the body, stays empty: the verdicts here rest on method, target and headers. A
// case about a missing header leaves it out of the list.
HttpRequest request(std::string method, std::string target, std::vector<std::pair<std::string, std::string>> headers) {
  return HttpRequest{std::move(method), std::move(target), std::move(headers), ""};
}

// Every request the page makes, and those another page or program could
// make instead, with what the guard must do with each.
TEST(DeskGuard, LetsThePageInAndNothingElse) {
  // The name carries the port because browsers do not keep cookies apart by port. With 8123 served
  // here, pfdesk-8124 holding the right value must still count as no session.
  const std::string cookie = "pfdesk-8123=c00k1e";
  struct Case {
    const char* what;
    HttpRequest request;
    Verdict verdict;
  };
  // Most rows spoil one thing in a request that would otherwise pass. Where several are wrong, the
  // verdict fixes the order of the checks: a foreign Host with the right secret is kForeignHost,
  // so Host comes before the secret; a POST of the secret, with no cookie, origin or token, is
  // kNoSession, so the cookie comes before the other two. The order of origin and token is left
  // open, as no row has both wrong.
  const Case cases[] = {
      {"the address with the secret", request("GET", "/?secret=s3cr3t", {{"host", "127.0.0.1:8123"}}), Verdict::kExchange},
      {"the address with the secret among other values",
       request("GET", "/?lang=ru&secret=s3cr3t", {{"host", "127.0.0.1:8123"}}), Verdict::kExchange},
      {"a wrong secret", request("GET", "/?secret=s3cr3u", {{"host", "127.0.0.1:8123"}}), Verdict::kWrongSecret},
      {"a secret one character short", request("GET", "/?secret=s3cr3", {{"host", "127.0.0.1:8123"}}), Verdict::kWrongSecret},
      {"the secret on another path", request("GET", "/api/step?secret=s3cr3t", {{"host", "127.0.0.1:8123"}}),
       Verdict::kNoSession},
      {"the secret by POST", request("POST", "/?secret=s3cr3t", {{"host", "127.0.0.1:8123"}}), Verdict::kNoSession},
      {"the page with its cookie", request("GET", "/", {{"host", "127.0.0.1:8123"}, {"cookie", cookie}}), Verdict::kServe},
      {"the page by ::1", request("GET", "/", {{"host", "[::1]:8123"}, {"cookie", cookie}}), Verdict::kServe},
      {"the page by localhost", request("GET", "/", {{"host", "localhost:8123"}, {"cookie", cookie}}), Verdict::kServe},
      {"the cookie among others",
       request("GET", "/", {{"host", "127.0.0.1:8123"}, {"cookie", "a=1; pfdesk-8123=c00k1e; b=2"}}), Verdict::kServe},
      {"no cookie", request("GET", "/", {{"host", "127.0.0.1:8123"}}), Verdict::kNoSession},
      {"a wrong cookie", request("GET", "/", {{"host", "127.0.0.1:8123"}, {"cookie", "pfdesk-8123=c00k1f"}}),
       Verdict::kNoSession},
      {"another port's cookie", request("GET", "/", {{"host", "127.0.0.1:8123"}, {"cookie", "pfdesk-8124=c00k1e"}}),
       Verdict::kNoSession},
      {"no Host", request("GET", "/", {{"cookie", cookie}}), Verdict::kForeignHost},
      {"a rebinding name", request("GET", "/", {{"host", "evil.example:8123"}, {"cookie", cookie}}), Verdict::kForeignHost},
      {"the loopback address at another port", request("GET", "/", {{"host", "127.0.0.1:8124"}, {"cookie", cookie}}),
       Verdict::kForeignHost},
      {"the loopback address without the port", request("GET", "/", {{"host", "127.0.0.1"}, {"cookie", cookie}}),
       Verdict::kForeignHost},
      {"a name that begins as the loopback one",
       request("GET", "/", {{"host", "127.0.0.1.evil.example:8123"}, {"cookie", cookie}}), Verdict::kForeignHost},
      {"a foreign Host with the secret", request("GET", "/?secret=s3cr3t", {{"host", "evil.example:8123"}}),
       Verdict::kForeignHost},
      {"PUT", request("PUT", "/api/step/check", {{"host", "127.0.0.1:8123"}, {"cookie", cookie}}), Verdict::kWrongMethod},
      {"a POST of the page",
       request("POST", "/api/step/check",
               {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"origin", "http://127.0.0.1:8123"}, {"x-pfdesk-token", "t0k3n"}}),
       Verdict::kServe},
      {"a POST of the page without Origin, same-origin by Sec-Fetch-Site",
       request("POST", "/api/step/check",
               {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"sec-fetch-site", "same-origin"}, {"x-pfdesk-token", "t0k3n"}}),
       Verdict::kServe},
      {"a POST from another origin",
       request("POST", "/api/step/check",
               {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"origin", "http://evil.example"}, {"x-pfdesk-token", "t0k3n"}}),
       Verdict::kForeignOrigin},
      {"a POST from the loopback address at another port",
       request("POST", "/api/step/check",
               {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"origin", "http://127.0.0.1:9000"}, {"x-pfdesk-token", "t0k3n"}}),
       Verdict::kForeignOrigin},
      {"a POST with no origin said",
       request("POST", "/api/step/check", {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"x-pfdesk-token", "t0k3n"}}),
       Verdict::kForeignOrigin},
      {"a POST another site sent",
       request("POST", "/api/step/check",
               {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"sec-fetch-site", "cross-site"}, {"x-pfdesk-token", "t0k3n"}}),
       Verdict::kForeignOrigin},
      {"a POST without the token",
       request("POST", "/api/step/check", {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"origin", "http://127.0.0.1:8123"}}),
       Verdict::kNoToken},
      {"a POST with a wrong token",
       request("POST", "/api/step/check",
               {{"host", "127.0.0.1:8123"}, {"cookie", cookie}, {"origin", "http://127.0.0.1:8123"}, {"x-pfdesk-token", "t0k3m"}}),
       Verdict::kNoToken},
      {"a POST with the token but no cookie",
       request("POST", "/api/step/check",
               {{"host", "127.0.0.1:8123"}, {"origin", "http://127.0.0.1:8123"}, {"x-pfdesk-token", "t0k3n"}}),
       Verdict::kNoSession},
  };
  // One guard judges the whole table, so the kExchange of the first rows must not open a session
  // for later rows that come without the cookie.
  const Guard guard(kSecrets, kPort);
  for (const Case& c : cases) {
    EXPECT_EQ(guard.judge(c.request), c.verdict) << c.what;
  }
}

// Whole strings are compared, so the order and spacing of the attributes count too. HttpOnly keeps
// the cookie from the page's scripts, and SameSite=Strict keeps the browser from sending it with
// requests that other sites start.
TEST(DeskGuard, TheCookieIsHttpOnlyStrictAndNamedAfterThePort) {
  const Guard guard(kSecrets, kPort);
  EXPECT_EQ(guard.sessionCookie(), "pfdesk-8123=c00k1e; Path=/; HttpOnly; SameSite=Strict");
  // The path and query here are the target of the table's first row, which must give kExchange.
  EXPECT_EQ(guard.address(), "http://127.0.0.1:8123/?secret=s3cr3t");
}

TEST(DeskGuard, SecretsAreFreshEachTime) {
  Guard::Secrets a, b;
  // Zero means success. The test stops on failure, since comparing secrets that were not made
  // would tell nothing.
  ASSERT_EQ(Guard::makeSecrets(a), 0);
  ASSERT_EQ(Guard::makeSecrets(b), 0);
  EXPECT_EQ(a.secret.size(), 48u);  // 24 random bytes in hex
  // With 24 random bytes, two equal values by chance have odds of 1 in 2^192, so a match means the
  // bytes are not fresh.
  EXPECT_NE(a.secret, b.secret);
  // Within one set the values must differ as well: the secret travels in the address, so a session
  // value equal to it would be readable there.
  EXPECT_NE(a.secret, a.session);
  EXPECT_NE(a.session, a.token);
}

}  // namespace
