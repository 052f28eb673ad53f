#pragma once
// A small HTTPS/1.1 server on 127.0.0.1: one request per connection, answered as the handler says,
// including deliberately broken ways of answering.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/certificates.h"

struct HttpRequest {
  std::string method;
  std::string target;
  std::vector<std::string> headerLines; // as received, in order
  std::string body;
  // The value of the first header of that name (any case), without the blanks around it.
  std::optional<std::string> header(const std::string& name) const;
};

struct HttpReply {
  enum class Delivery {
    Whole,          // the answer at once
    Hang,           // nothing at all, until the client gives up
    CloseMidAnswer, // the headers and half the body, then the connection is dropped
    Slow,           // the body a few bytes at a time, steadily
  };
  int status = 200;
  std::vector<std::string> headerLines; // "Name: value", before the content's own
  std::string contentType = "text/xml;charset=utf-8";
  std::string body;
  Delivery delivery = Delivery::Whole;
  std::chrono::milliseconds slowInterval{100};
  std::size_t slowChunk = 64;
};

class HttpsServer {
public:
  // What one client may cost: beyond these a request is refused (400, 413).
  static constexpr std::size_t maxHeaderBytes = 64 * 1024;
  static constexpr std::size_t maxBodyBytes = 1024 * 1024;
  // A connection gets this long for its TLS handshake, and then as long again to send its request.
  static constexpr std::chrono::seconds handshakeTime{10};
  static constexpr std::chrono::seconds requestTime{10};
  // Connections still shaking hands or sending their request wait in one loop that never blocks on any of them;
  // beyond this many, the one that has waited longest is closed to make room, so that idle connections never
  // keep a newcomer out.
  static constexpr std::size_t maxWaiting = 128;
  // Whole requests answered at once, each on a thread of its own; the others wait their turn, at most this many:
  // beyond them the one that has waited longest is closed unanswered, so that a flood of requests costs a bounded
  // memory and keeps a newcomer waiting a bounded time.
  static constexpr std::size_t maxAnswering = 64;
  static constexpr std::size_t maxQueued = 128;
  // A refused request is answered by the loop itself, never by a thread: the refusal, then what the client still
  // sends read and dropped for this long, so that the refusal is not lost to a reset. Beyond maxWaiting of them
  // the one that has waited longest is closed.
  static constexpr std::chrono::seconds refusalTime{1};

  using Handler = std::function<HttpReply(const HttpRequest&)>;
  // Listens at once; port 0 lets the system choose. Throws std::runtime_error when it cannot.
  HttpsServer(const SandboxCertificates& certificates, Handler handler, std::uint16_t port = 0);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  std::uint16_t port() const { return boundPort; }
  // Refused connections: the listening socket is closed, and opened again on the same port after.
  void setRefusing(bool refuse);
  void stop();

private:
  struct Answering {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Accepts, shakes hands and reads requests for every connection, and hands each whole request to a thread.
  void loop();
  bool openListener();
  void closeListener();
  // Joins the answering threads that have ended (all of them with `all`) and says how many are still running.
  std::size_t reapAnswering(bool all);

  Handler handler;
  std::shared_ptr<struct ssl_ctx_st> context;
  std::uint16_t boundPort = 0;
  int listener = -1;
  std::atomic<bool> stopping{false};
  std::atomic<bool> wantRefusing{false};
  std::atomic<bool> refusing{false};
  std::vector<Answering> answering; // the loop's thread's alone, and stop()'s once the loop has ended
  std::thread looper;
};
