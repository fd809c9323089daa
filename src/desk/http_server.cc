/*
 * Serves HTTP on the loopback addresses through Boost.Asio and Beast. listen() opens the
 * acceptors, start() sets them accepting and runs the threads, and stop() ends the work, in that
 * order. An accepted socket becomes a Session, which goes from header to body to handler to answer
 * and back to the next header, one operation at a time. The handler is called on the server's
 * threads, so with several of them it can run for different connections at once. Sessions refer to
 * the handler, limits and connection count in State, which therefore has to outlive them.
 */
#include "desk/http_server.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>

#include "system/signal_cleanup.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The session stores header names in lower case and the comparison is exact, so name has to be
// given in lower case. Of repeated headers the first is found. The pointer leads into the request
// and is good only as long as its headers stay unchanged.
const std::string* HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

struct HttpServer::State {
  Handler handler;
  ServerLimits limits;
  std::atomic<std::size_t> open{0};  // before the context, whose sessions count it down as they go
  asio::io_context context;
  // Held by pointer because a pending accept keeps a reference to its acceptor, which must not
  // move when the vector grows.
  std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
  std::vector<std::thread> threads;
  unsigned short port = 0;
  bool ipv6 = false;
};

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One connection: requests read and answered one after another, each read
// within its time, until the client closes or a limit is met.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::Handler& handler, const ServerLimits& limits, std::atomic<std::size_t>& open)
      : stream_(std::move(socket)), handler_(handler), limits_(limits), open_(open) {}
  // Gives back the place that accept() counted before it made the session.
  ~Session() { --open_; }

  void start() { readHeader(); }

 private:
  void readHeader() {
    // A parser serves one message, so each request gets a new one; buffer_ is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
    // The parser holds a body's length said in the header to the limit
    // there, before the path is known: the upload's, and the path's own
    // once it is (onHeader).
    parser_->body_limit(std::max(limits_.bodyBytes, limits_.uploadBytes));
    stream_.expires_after(limits_.requestTime);
    // The captured self keeps the session alive while the read is pending; once no pending
    // operation holds it, the session is destroyed and its place freed.
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->onHeader(error);
                            });
  }

  void onHeader(beast::error_code error) {
    if (error) return refuseOrClose(error);
    const auto& head = parser_->get();
    // The upload's path, whatever its query says (the first of a list: ?first).
    std::string_view path(head.target().data(), head.target().size());
    path = path.substr(0, path.find('?'));
    if (head.method() == http::verb::post && path == limits_.uploadTarget) {
      stream_.expires_after(limits_.uploadTime);
    } else {
      const boost::optional<std::uint64_t> length = parser_->content_length();
      // A length told in the header is refused before the body is read. Without one there is
      // nothing to compare yet, and the parser's own limit below stops the body as it grows.
      if (length && *length > limits_.bodyBytes) return refuse(413, "request too large");
      parser_->body_limit(limits_.bodyBytes);  // a body in chunks, counted as they come
    }
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->onRequest(error);
    });
  }

  // A request over a limit is answered, anything else malformed or late
  // only closed.
  void refuseOrClose(beast::error_code error) {
    if (error == http::error::body_limit) return refuse(413, "request too large");
    if (error == http::error::header_limit) return refuse(431, "request header too large");
    if (error == beast::error::timeout || error == http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::connection_reset) {
      // The client has left or was too slow, so no answer is tried.
      return close(error);
    }
    return refuse(400, "malformed request");
  }

  void onRequest(beast::error_code error) {
    if (error) return refuseOrClose(error);
    const auto& message = parser_->get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
      request.headers.emplace_back(lower({field.name_string().data(), field.name_string().size()}), std::string(field.value()));
    }
    request.body = message.body();
    keepAlive_ = message.keep_alive();
    head_ = message.method() == http::verb::head;
    HttpResponse answer;
    // An exception let out of here would leave context.run() and end the whole program; caught, it
    // costs this one request a 500, and the connection can go on.
    try {
      answer = handler_(request);
    } catch (const std::exception&) {
      answer = HttpResponse{500, "text/plain; charset=utf-8", "internal error\n", {}};
    }
    send(std::move(answer));
  }

  void refuse(unsigned status, const char* why) {
    // Part of the refused request may still be unread and would be taken for the start of the next
    // one, so the connection has to end after this answer.
    keepAlive_ = false;
    head_ = false;
    send(HttpResponse{status, "text/plain; charset=utf-8", std::string(why) + "\n", {}});
  }

  void send(HttpResponse answer) {
    response_.emplace();
    response_->result(answer.status);
    response_->version(11);
    response_->set(http::field::server, "pfdesk");
    response_->set(http::field::content_type, answer.contentType);
    for (const auto& [name, value] : answer.headers) response_->set(name, value);
    response_->keep_alive(keepAlive_);
    // The bytes stay with the session until they are written.
    body_ = answer.shared ? std::move(answer.shared) : std::make_shared<const std::string>(std::move(answer.body));
    response_->body() = {body_->data(), body_->size()};
    // Takes Content-Length from the body's size, so it has to come before the body is emptied for
    // HEAD.
    response_->prepare_payload();
    if (head_) response_->body() = {};  // its length told, its bytes not sent
    stream_.expires_after(limits_.uploadTime);
    http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->close(error);
      if (!self->keepAlive_) return self->drain();
      self->readHeader();
    });
  }

  // Ends a connection whose client may still be sending: the answer goes
  // first, then what comes is read and dropped for a moment, so that the
  // system does not reset the connection under the answer.
  void drain() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set anew in each round: the wait ends after two seconds of silence, not two seconds in all.
    // The client's own close ends it sooner, as an error from the read.
    stream_.expires_after(std::chrono::seconds(2));
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(64 * 1024), [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->close(error);
      self->drain();
    });
  }

  void close(beast::error_code) {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::span_body<const char>>> response_;
  std::shared_ptr<const std::string> body_;  // what response_ sends
  HttpServer::Handler& handler_;
  const ServerLimits& limits_;
  std::atomic<std::size_t>& open_;
  bool keepAlive_ = false;
  bool head_ = false;  // the request was HEAD
};

// Each connection gets a strand of its own, so its callbacks never run at the same time even when
// several threads run the context, and Session needs no lock.
void accept(HttpServer::State& state, tcp::acceptor& acceptor) {
  acceptor.async_accept(asio::make_strand(state.context), [&state, &acceptor](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (!error) {
      // Counted first and tested after, in one atomic step, so that two accepts at once cannot
      // both take the last place. With a limit of 8, the ninth connection raises the count to 9,
      // is counted off again and closed unanswered.
      if (++state.open > state.limits.connections) {
        --state.open;
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        std::make_shared<Session>(std::move(socket), state.handler, state.limits, state.open)->start();
      }
    }
    // One async_accept takes one connection, so it is asked for again, also after a failed one.
    if (acceptor.is_open()) accept(state, acceptor);
  });
}

}  // namespace

HttpServer::HttpServer(Handler handler, ServerLimits limits) : state_(std::make_unique<State>()) {
  state_->handler = std::move(handler);
  state_->limits = std::move(limits);
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::listen(unsigned short port, std::string& error) {
  auto open = [&](const asio::ip::address& address, unsigned short at) -> bool {
    auto acceptor = std::make_unique<tcp::acceptor>(state_->context);
    beast::error_code code;
    const tcp::endpoint endpoint(address, at);
    acceptor->open(endpoint.protocol(), code);
    // Keeps the IPv6 socket to IPv6 alone, so that it does not contend with the IPv4 one for the
    // same port.
    if (!code && address.is_v6()) acceptor->set_option(asio::ip::v6_only(true), code);
    if (!code) acceptor->bind(endpoint, code);
    if (!code) acceptor->listen(asio::socket_base::max_listen_connections, code);
    if (code) {
      error = code.message();
      return false;
    }
    state_->port = acceptor->local_endpoint().port();
    state_->acceptors.push_back(std::move(acceptor));
    return true;
  };
  if (!open(asio::ip::address_v4::loopback(), port)) return 1;
  std::string ipv6Error;
  std::swap(error, ipv6Error);
  // Uses the port the IPv4 acceptor really got: when port is 0 and the system picks 50123, ::1 is
  // tried on 50123 too. A failure here leaves the server on IPv4 only and is not an error.
  state_->ipv6 = open(asio::ip::address_v6::loopback(), state_->port);  // where there is one
  error.clear();
  return 0;
}

unsigned short HttpServer::port() const { return state_->port; }
bool HttpServer::listensOnIpv6() const { return state_->ipv6; }

void HttpServer::start(unsigned threads) {
  // The accepts have to be pending before the threads start, since run() returns at once when the
  // context has no work.
  for (auto& acceptor : state_->acceptors) accept(*state_, *acceptor);
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) {
    state_->threads.emplace_back([this] {
      leaveRunSignalsToOtherThreads();
      state_->context.run();
    });
  }
}

void HttpServer::stop() {
  if (!state_) return;
  // Pending operations are left unfinished, so open connections get no last answer; a handler call
  // already running ends before its thread can be joined. A server thread must not call this, as
  // it would wait for itself. A second call finds no threads to join.
  state_->context.stop();
  for (std::thread& thread : state_->threads) {
    if (thread.joinable()) thread.join();
  }
  state_->threads.clear();
}
