#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// pfdesk's HTTP server, on the loopback interface only: Boost.Beast over
// Asio (header-only, from Debian's Boost; the same code builds for Windows
// with mingw-w64). Each connection is served on its own, asynchronously, by
// a few threads, with a time limit for each request and limits on its size,
// so that a client that sends byte by byte, or never ends, holds up no other.
// What is served is the handler's: this file knows HTTP, not the page.

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as sent: path and query
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;

  // The value of the first header of that name (lower case), or nullptr.
  const std::string* header(std::string_view name) const;
};

struct HttpResponse {
  unsigned status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and Content-Length
  // Sent instead of body when set: a large text the handler keeps, sent
  // without a copy.
  std::shared_ptr<const std::string> shared = nullptr;
};

struct ServerLimits {
  std::size_t headerBytes = 8 * 1024;
  std::size_t bodyBytes = 256 * 1024;            // of any request but an upload
  std::size_t uploadBytes = 48 * 1024 * 1024;    // of a request whose path (without its query) is uploadTarget
  std::string uploadTarget = "/api/upload";
  std::chrono::milliseconds requestTime{10000};  // to send a request whole, header and body
  std::chrono::milliseconds uploadTime{120000};
  std::size_t connections = 256;  // open at once; one more is closed at once
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  HttpServer(Handler handler, ServerLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on 127.0.0.1 at port (0: a free one), and on ::1 at the same
  // port where the system has it. 0, or the error's words in error.
  int listen(unsigned short port, std::string& error);
  unsigned short port() const;
  bool listensOnIpv6() const;

  // Serves on threads of its own until stop(); they never take the signals
  // a run waits for (system/signal_cleanup.h).
  void start(unsigned threads);
  void stop();

  struct State;  // the server's, in http_server.cc

 private:
  std::unique_ptr<State> state_;
};
