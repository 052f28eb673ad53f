#include "sandbox/httpsserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const char* reason(int status) {
  switch (status) {
  case 200:
    return "OK";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 404:
    return "Not Found";
  case 405:
    return "Method Not Allowed";
  case 408:
    return "Request Timeout";
  case 413:
    return "Content Too Large";
  case 415:
    return "Unsupported Media Type";
  case 429:
    return "Too Many Requests";
  case 500:
    return "Internal Server Error";
  case 503:
    return "Service Unavailable";
  default:
    return "Status";
  }
}

// One TLS connection on a non-blocking socket. While the handshake and the request come, the loop steps it
// whenever the socket is ready and never waits on it; the answer is written with short waits, so that a stop is
// seen at once and no client holds it past a deadline, however slowly it reads.
class Channel {
public:
  // Where a step left the connection: done, waiting for the socket to be readable or writable, or failed for good.
  enum class Step { Done, WantRead, WantWrite, Failed };

  Channel(SSL_CTX* context, int socket, const std::atomic<bool>& stopping) : socket(socket), stopping(stopping) {
    ssl = SSL_new(context);
    if (!ssl) {
      ::close(socket);
      throw std::runtime_error("sandbox: no TLS session");
    }
    SSL_set_fd(ssl, socket);
  }
  ~Channel() {
    SSL_free(ssl);
    ::close(socket);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  int fd() const { return socket; }

  Step handshakeStep() {
    const int n = SSL_accept(ssl);
    return n == 1 ? Step::Done : stepAfter(n);
  }

  // What has come, appended; Done when something was.
  Step readStep(std::string& into) {
    char buffer[16384];
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) return stepAfter(n);
    into.append(buffer, static_cast<std::size_t>(n));
    return Step::Done;
  }

  // Writes what it can of the bytes and removes them; Done when all are written.
  Step writeStep(std::string& unsent) {
    while (!unsent.empty()) {
      const int n = SSL_write(ssl, unsent.data(), static_cast<int>(unsent.size()));
      if (n <= 0) return stepAfter(n);
      unsent.erase(0, static_cast<std::size_t>(n));
    }
    return Step::Done;
  }

  // Some bytes, or an empty optional when the peer has gone, the deadline passed or the server stops.
  std::optional<std::string> read(Clock::time_point deadline) {
    for (;;) {
      char buffer[16384];
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
      if (!wait(SSL_get_error(ssl, n), deadline)) return std::nullopt;
    }
  }

  bool write(const std::string& data) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::size_t done = 0;
    while (done < data.size()) {
      const int n = SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done));
      if (n > 0)
        done += static_cast<std::size_t>(n);
      else if (!wait(SSL_get_error(ssl, n), deadline))
        return false;
    }
    return true;
  }

  void closeNicely() { SSL_shutdown(ssl); }

  // Reads and drops until the client closes the connection or the server stops.
  void waitForPeerToLeave() {
    const auto deadline = Clock::now() + std::chrono::hours(1);
    while (read(deadline)) {
    }
  }

private:
  Step stepAfter(int result) {
    switch (SSL_get_error(ssl, result)) {
    case SSL_ERROR_WANT_READ:
      return Step::WantRead;
    case SSL_ERROR_WANT_WRITE:
      return Step::WantWrite;
    default:
      return Step::Failed;
    }
  }

  // After an operation that could not go on: waits in short steps for the socket to be ready, as long as the
  // deadline and the server allow. False when the operation failed for good.
  bool wait(int error, Clock::time_point deadline) {
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
    pollfd p{socket, static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    while (!stopping && Clock::now() < deadline) {
      if (::poll(&p, 1, 50) != 0) return true;
    }
    return false;
  }

  SSL* ssl = nullptr;
  int socket;
  const std::atomic<bool>& stopping;
};

// A header line holds no control character but a tab: a bare line feed in it would forge a line of the log, an
// escape sequence would drive the terminal that shows the log.
bool printable(const std::string& line) {
  return std::none_of(line.begin(), line.end(),
                      [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

// A request, or the status that refuses it (0: none, the connection just ends).
struct ReadOutcome {
  std::optional<HttpRequest> request;
  int refusal = 0;
};

// Content-Length: decimal digits only, and not more than we would read.
std::optional<std::size_t> contentLength(const std::string& value) {
  if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<std::size_t>(std::stoull(value));
}

// What the bytes received so far make: a whole request, a refusal, or nothing yet (neither). `partial` says that
// the headers are whole and part of the body has come, so that a client that stops there is told.
struct Parsed {
  ReadOutcome outcome;
  bool whole = false;
  bool partial = false;
};

Parsed refused(int status) { return {{std::nullopt, status}, true, false}; }

Parsed parseRequest(const std::string& data) {
  const std::size_t headerEnd = data.find("\r\n\r\n");
  if (headerEnd == std::string::npos) return data.size() > HttpsServer::maxHeaderBytes ? refused(400) : Parsed{};
  // One limit at every size: the request line and the header lines with their blank line, however the bytes came.
  if (headerEnd + 4 > HttpsServer::maxHeaderBytes) return refused(400);
  if (headerEnd == 0) return refused(400); // no request line
  HttpRequest request;
  std::size_t lineStart = 0;
  bool first = true;
  while (lineStart < headerEnd) {
    const auto lineEnd = data.find("\r\n", lineStart);
    const std::string line = data.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 2;
    if (!printable(line)) return refused(400);
    if (first) {
      const auto a = line.find(' '), b = line.rfind(' ');
      if (a == std::string::npos || b == a) return refused(400);
      request.method = line.substr(0, a);
      request.target = line.substr(a + 1, b - a - 1);
      first = false;
    } else {
      request.headerLines.push_back(line);
    }
  }
  std::size_t length = 0;
  if (const auto value = request.header("Content-Length")) {
    const auto parsed = contentLength(*value);
    if (!parsed) return refused(400);
    if (*parsed > HttpsServer::maxBodyBytes) return refused(413);
    length = *parsed;
  }
  const std::size_t received = data.size() - headerEnd - 4;
  if (received < length) return {{}, false, received > 0};
  request.body = data.substr(headerEnd + 4, length);
  return {{std::move(request), 0}, true, false};
}

// A connection the loop looks after until its request is whole: shaking hands, then reading.
struct Waiting {
  std::unique_ptr<Channel> channel;
  Clock::time_point deadline;
  bool shaken = false;
  std::string data;
  short events = POLLIN;
  Parsed parsed;
};

// Moves a connection on as far as its socket allows. True when it is done with the loop: its request whole or
// refused (then in parsed), or the connection lost (then not whole).
bool advance(Waiting& waiting) {
  Channel& channel = *waiting.channel;
  auto waitFor = [&](Channel::Step step) {
    if (step == Channel::Step::Failed) return true;
    waiting.events = step == Channel::Step::WantWrite ? POLLOUT : POLLIN;
    return false;
  };
  if (!waiting.shaken) {
    const Channel::Step step = channel.handshakeStep();
    if (step != Channel::Step::Done) return waitFor(step);
    waiting.shaken = true;
    waiting.deadline = Clock::now() + HttpsServer::requestTime;
  }
  for (;;) {
    const Channel::Step step = channel.readStep(waiting.data);
    if (step != Channel::Step::Done) {
      // A client that leaves with part of its body sent is told so, if it still listens.
      if (step == Channel::Step::Failed && waiting.parsed.partial) waiting.parsed = refused(408);
      return waitFor(step);
    }
    waiting.parsed = parseRequest(waiting.data);
    if (waiting.parsed.whole) return true;
  }
}

std::string head(const HttpReply& reply) {
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  for (const auto& line : reply.headerLines) text += line + "\r\n";
  return text + "Content-Type: " + reply.contentType + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
         "\r\nConnection: close\r\n\r\n";
}

// A refused connection the loop answers itself: the refusal written, then what the client still sends read and
// dropped until it leaves or the time is up. Closed with unread bytes, the connection would be reset and the
// refusal lost on its way.
struct Refusing {
  std::unique_ptr<Channel> channel;
  Clock::time_point deadline;
  std::string unsent;
  bool written = false;
  short events = POLLOUT;
};

Refusing refusalOf(std::unique_ptr<Channel> channel, int status, Clock::time_point now) {
  HttpReply refusal;
  refusal.status = status;
  refusal.contentType = "text/plain";
  refusal.body = std::string(reason(status)) + "\n";
  return {std::move(channel), now + HttpsServer::refusalTime, head(refusal) + refusal.body};
}

// Moves a refusal on as far as its socket allows, but reads only a little at a time, so that a client that keeps
// sending never holds up the loop. True when it is done with: the client has gone, or failed.
bool advance(Refusing& refused) {
  Channel& channel = *refused.channel;
  auto waitFor = [&](Channel::Step step) {
    if (step == Channel::Step::Failed) return true;
    refused.events = step == Channel::Step::WantWrite ? POLLOUT : POLLIN;
    return false;
  };
  if (!refused.written) {
    const Channel::Step step = channel.writeStep(refused.unsent);
    if (step != Channel::Step::Done) return waitFor(step);
    refused.written = true;
    refused.events = POLLIN;
    channel.closeNicely();
  }
  for (int reads = 0; reads < 4; ++reads) {
    std::string dropped;
    const Channel::Step step = channel.readStep(dropped);
    if (step != Channel::Step::Done) return waitFor(step);
  }
  return false;
}

} // namespace

std::optional<std::string> HttpRequest::header(const std::string& name) const {
  const std::string wanted = lower(name);
  for (const auto& line : headerLines) {
    const auto colon = line.find(':');
    if (colon != std::string::npos && lower(trim(line.substr(0, colon))) == wanted)
      return trim(line.substr(colon + 1));
  }
  return std::nullopt;
}

HttpsServer::HttpsServer(const SandboxCertificates& certificates, Handler h, std::uint16_t port)
    : handler(std::move(h)), boundPort(port) {
  // A client that leaves mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  context.reset(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  if (!context) throw std::runtime_error("sandbox: no TLS context");
  SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
  // The loop writes a refusal as the socket allows, from a buffer that moves with its connection.
  SSL_CTX_set_mode(context.get(), SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  BIO* certificateBio = BIO_new_mem_buf(certificates.serverCertificate.data(),
                                        static_cast<int>(certificates.serverCertificate.size()));
  X509* certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
  BIO_free(certificateBio);
  BIO* keyBio = BIO_new_mem_buf(certificates.serverKey.data(), static_cast<int>(certificates.serverKey.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  BIO_free(keyBio);
  const bool loaded = certificate && key && SSL_CTX_use_certificate(context.get(), certificate) == 1 &&
                      SSL_CTX_use_PrivateKey(context.get(), key) == 1;
  X509_free(certificate);
  EVP_PKEY_free(key);
  if (!loaded) throw std::runtime_error("sandbox: cannot load the server certificate");
  if (!openListener()) throw std::runtime_error("sandbox: cannot listen on 127.0.0.1:" + std::to_string(port));
  looper = std::thread([this] { loop(); });
}

HttpsServer::~HttpsServer() { stop(); }

void HttpsServer::stop() {
  if (stopping.exchange(true)) return;
  if (looper.joinable()) looper.join();
  closeListener();
  reapAnswering(true);
}

bool HttpsServer::openListener() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return false;
  const int yes = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(boundPort);
  socklen_t size = sizeof address;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(s, SOMAXCONN) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(s);
    return false;
  }
  boundPort = ntohs(address.sin_port);
  listener = s;
  return true;
}

void HttpsServer::closeListener() {
  if (listener >= 0) ::close(listener);
  listener = -1;
}

void HttpsServer::setRefusing(bool refuse) {
  wantRefusing = refuse;
  while (refusing != refuse && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

namespace {

// Answers one whole request on a thread of its own: the handler and the writing may take long.
void answer(Channel& channel, const HttpRequest& request, const HttpsServer::Handler& handler,
            const std::atomic<bool>& stopping) {
  const HttpReply reply = handler(request);
  switch (reply.delivery) {
  case HttpReply::Delivery::Whole:
    if (channel.write(head(reply) + reply.body)) channel.closeNicely();
    break;
  case HttpReply::Delivery::Hang:
    channel.waitForPeerToLeave();
    break;
  case HttpReply::Delivery::CloseMidAnswer:
    channel.write(head(reply) + reply.body.substr(0, reply.body.size() / 2));
    break; // dropped without a TLS goodbye
  case HttpReply::Delivery::Slow: {
    if (!channel.write(head(reply))) break;
    for (std::size_t at = 0; at < reply.body.size() && !stopping; at += reply.slowChunk) {
      std::this_thread::sleep_for(reply.slowInterval);
      if (!channel.write(reply.body.substr(at, reply.slowChunk))) return;
    }
    channel.closeNicely();
    break;
  }
  }
}

} // namespace

void HttpsServer::loop() {
  // Oldest first: when there are too many, the front one has waited longest.
  std::deque<Waiting> waiting;
  std::deque<Refusing> refusals;
  std::deque<std::pair<std::unique_ptr<Channel>, HttpRequest>> ready;
  std::vector<pollfd> sockets;
  while (!stopping) {
    if (wantRefusing != refusing) {
      if (wantRefusing)
        closeListener();
      else
        openListener();
      refusing = listener < 0;
    }
    for (std::size_t running = reapAnswering(false); !ready.empty() && running < maxAnswering; ++running) {
      auto done = std::make_shared<std::atomic<bool>>(false);
      auto [channel, request] = std::move(ready.front());
      ready.pop_front();
      try {
        answering.push_back({std::thread([this, done, channel = std::move(channel), request = std::move(request)] {
                               try {
                                 answer(*channel, request, handler, stopping);
                               } catch (...) {
                                 // One client's trouble ends its connection, never the sandbox.
                               }
                               *done = true;
                             }),
                             done});
      } catch (...) {
        // No thread to be had: this connection is closed, the next may fare better.
      }
    }

    sockets.clear();
    for (const Waiting& w : waiting) sockets.push_back({w.channel->fd(), w.events, 0});
    for (const Refusing& r : refusals) sockets.push_back({r.channel->fd(), r.events, 0});
    if (listener >= 0) sockets.push_back({listener, POLLIN, 0});
    ::poll(sockets.data(), sockets.size(), 50);

    const auto now = Clock::now();
    std::deque<Refusing> stillRefusing;
    for (std::size_t i = 0; i < refusals.size(); ++i) {
      Refusing& r = refusals[i];
      const bool finished = (sockets[waiting.size() + i].revents != 0 && advance(r)) || now >= r.deadline;
      if (!finished) stillRefusing.push_back(std::move(r));
    }
    refusals.swap(stillRefusing);

    std::deque<Waiting> still;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      Waiting& w = waiting[i];
      bool finished = sockets[i].revents != 0 && advance(w);
      if (!finished && now >= w.deadline) {
        finished = true;
        // Out of time in the middle of its body, a client is told so; one that has sent less is not answered.
        if (w.parsed.partial) w.parsed = refused(408);
      }
      if (!finished) {
        still.push_back(std::move(w));
      } else if (w.parsed.whole && w.parsed.outcome.refusal) {
        Refusing refused = refusalOf(std::move(w.channel), w.parsed.outcome.refusal, now);
        if (!advance(refused)) {
          if (refusals.size() >= maxWaiting) refusals.pop_front();
          refusals.push_back(std::move(refused));
        }
      } else if (w.parsed.whole) {
        if (ready.size() >= maxQueued) ready.pop_front();
        ready.emplace_back(std::move(w.channel), std::move(*w.parsed.outcome.request));
      }
      // Otherwise the connection was lost, or said nothing whole in its time: it is closed.
    }
    waiting.swap(still);

    if (listener < 0 || !(sockets.back().revents & POLLIN)) continue;
    for (int client; (client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
      if (waiting.size() >= maxWaiting) waiting.pop_front();
      try {
        Waiting arriving;
        arriving.channel = std::make_unique<Channel>(context.get(), client, stopping);
        arriving.deadline = now + handshakeTime;
        waiting.push_back(std::move(arriving));
      } catch (...) {
        // No TLS session to be had: this connection is closed, the next may fare better.
      }
    }
  }
}

std::size_t HttpsServer::reapAnswering(bool all) {
  auto finished =
      std::partition(answering.begin(), answering.end(), [all](const Answering& a) { return !all && !*a.done; });
  for (auto it = finished; it != answering.end(); ++it) it->thread.join();
  answering.erase(finished, answering.end());
  return answering.size();
}
