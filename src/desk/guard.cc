/*
 * Decides whether a request may be served, and makes the secrets that decision rests on.
 * makeSecrets draws three random values before a Guard is built; address() carries the first,
 * judge() answers kExchange to a request that brings it, and later requests need the cookie from
 * sessionCookie(). judge() tests in a fixed order, and the first failed test names the verdict. A
 * Guard's methods change nothing in it, so several threads may call judge() at once.
 */
#include "desk/guard.h"

#include <cstdio>

#include "system/desk_platform.h"

namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// The value of name in a query "a=1&b=2"; "" when it is not there.
std::string queryValue(std::string_view query, std::string_view name) {
  // Values are returned as they stand, without percent-decoding, which hex digits do not need. A
  // name without "=" is no match, and "secret=" gives "", the same as an absent name.
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
      return std::string(pair.substr(name.size() + 1));
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return "";
}

// The value of the cookie name in a Cookie header "a=1; b=2".
std::string cookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
    const std::size_t end = header.find(';');
    const std::string_view pair = header.substr(0, end);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
      return std::string(pair.substr(name.size() + 1));
    }
    if (end == std::string_view::npos) break;
    header.remove_prefix(end + 1);
  }
  return "";
}

}  // namespace

bool sameSecret(std::string_view a, std::string_view b) {
  // Only a difference in size ends the comparison early, and makeSecrets gives texts of a fixed 48
  // digits. The loop then goes through all bytes, gathering differing bits instead of stopping at
  // the first.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

Guard::Guard(Secrets secrets, unsigned short port) : secrets_(std::move(secrets)), port_(port) {}

int Guard::makeSecrets(Secrets& secrets) {
  for (std::string* value : {&secrets.secret, &secrets.session, &secrets.token}) {
    unsigned char bytes[24];
    // 24 bytes become 48 hex digits, which fit a URL, a cookie and a header unescaped. On failure
    // the values already made stay in secrets, so after a nonzero result the set is incomplete.
    if (int error = randomBytes(bytes, sizeof bytes)) return error;
    *value = hex(bytes, sizeof bytes);
  }
  return 0;
}

std::string Guard::cookieName() const { return "pfdesk-" + std::to_string(port_); }

std::string Guard::sessionCookie() const {
  return cookieName() + "=" + secrets_.session + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string Guard::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?secret=" + secrets_.secret;
}

Guard::Verdict Guard::judge(const HttpRequest& request) const {
  const std::string port = ":" + std::to_string(port_);
  const std::string* host = request.header("host");
  if (host == nullptr) return Verdict::kForeignHost;
  bool loopback = false;
  for (const char* name : {"127.0.0.1", "[::1]", "localhost"}) loopback = loopback || *host == name + port;
  if (!loopback) return Verdict::kForeignHost;
  const bool post = request.method == "POST";
  if (!post && request.method != "GET" && request.method != "HEAD") return Verdict::kWrongMethod;

  const std::size_t question = request.target.find('?');
  const std::string_view path = std::string_view(request.target).substr(0, question);
  if (!post && path == "/" && question != std::string::npos) {
    const std::string secret = queryValue(std::string_view(request.target).substr(question + 1), "secret");
    // Judged before the cookie, since a browser's first visit has none. A wrong secret is refused
    // even beside a right cookie.
    if (!secret.empty()) return sameSecret(secret, secrets_.secret) ? Verdict::kExchange : Verdict::kWrongSecret;
  }
  const std::string* cookies = request.header("cookie");
  if (cookies == nullptr || !sameSecret(cookieValue(*cookies, cookieName()), secrets_.session)) {
    return Verdict::kNoSession;
  }
  if (!post) return Verdict::kServe;
  const std::string* origin = request.header("origin");
  if (origin != nullptr) {
    // Compared with the Host sent, already known to be loopback: a page opened as localhost may
    // post to localhost, but not to 127.0.0.1.
    if (*origin != "http://" + *host) return Verdict::kForeignOrigin;
  } else {
    const std::string* site = request.header("sec-fetch-site");
    if (site == nullptr || *site != "same-origin") return Verdict::kForeignOrigin;
  }
  const std::string* token = request.header("x-pfdesk-token");
  if (token == nullptr || !sameSecret(*token, secrets_.token)) return Verdict::kNoToken;
  return Verdict::kServe;
}

unsigned refusalStatus(Guard::Verdict verdict) {
  switch (verdict) {
    case Guard::Verdict::kForeignHost:
      return 421;
    case Guard::Verdict::kWrongMethod:
      return 405;
    // kServe and kExchange would land here too, so the function is meaningful only for refusals.
    default:
      return 403;
  }
}
