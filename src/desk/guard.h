#pragma once

#include <string>
#include <string_view>

#include "desk/http_server.h"

// What pfdesk lets in. A local server is reached by every page the user's
// browser opens and every program of the machine, so:
// - the address printed and opened carries a secret made afresh for each
//   start; the page exchanges it once for a cookie (HttpOnly, SameSite=Strict,
//   named after the port, since cookies do not tell ports apart), and every
//   other request without that cookie is refused;
// - every request's Host must name the loopback address and the port
//   (127.0.0.1, [::1] or localhost), so that a page of another name that
//   its DNS points here (rebinding) is refused;
// - every request that changes anything (POST; no other method changes
//   anything, and only GET, HEAD and POST are taken) must come from the
//   page's own origin (Origin, or without it Sec-Fetch-Site: same-origin)
//   and carry the page's token in a header of its own.
class Guard {
 public:
  struct Secrets {
    std::string secret;   // in the address
    std::string session;  // the cookie's value
    std::string token;    // in the page, sent back with every POST
  };
  Guard(Secrets secrets, unsigned short port);

  // Fresh secrets from the system's random source: 0 or the errno value.
  static int makeSecrets(Secrets& secrets);

  enum class Verdict {
    kServe,           // let it through
    kExchange,        // the address with the right secret: set the cookie, then to the page
    kForeignHost,     // Host names neither the loopback address nor the port
    kWrongMethod,
    kWrongSecret,
    kNoSession,       // no cookie, or a wrong one
    kForeignOrigin,   // a POST from another origin, or from no origin said
    kNoToken,         // a POST without the page's token
  };
  Verdict judge(const HttpRequest& request) const;

  const Secrets& secrets() const { return secrets_; }
  std::string cookieName() const;
  // The Set-Cookie value the exchange answers with.
  std::string sessionCookie() const;
  // The address to open: http://127.0.0.1:PORT/?secret=...
  std::string address() const;

 private:
  Secrets secrets_;
  unsigned short port_;
};

// The status a refusal is answered with.
unsigned refusalStatus(Guard::Verdict verdict);

// Whether two texts are equal, in a time that does not tell how much of them is.
bool sameSecret(std::string_view a, std::string_view b);
