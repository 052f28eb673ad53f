// The sandbox survives any client: broken and huge requests, stalled handshakes, floods of connections. After
// each it answers a good call at once and shuts down promptly.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <regex>

#include "support/sandboxfixture.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

int connectTo(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return -1;
  }
  timeval timeout{5, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return s;
}

// Sends the bytes over TLS, as they are, and gives what came back until the server closed.
std::string exchange(std::uint16_t port, const std::string& bytes) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
  SSL* ssl = SSL_new(context);
  const int s = connectTo(port);
  std::string answer;
  SSL_set_fd(ssl, s);
  if (s >= 0 && SSL_connect(ssl) == 1) {
    for (std::size_t done = 0; done < bytes.size();) {
      const int n = SSL_write(ssl, bytes.data() + done,
                              static_cast<int>(std::min<std::size_t>(bytes.size() - done, 1 << 20)));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    char buffer[4096];
    for (int n; (n = SSL_read(ssl, buffer, sizeof buffer)) > 0;)
      answer.append(buffer, static_cast<std::size_t>(n));
  }
  SSL_free(ssl);
  SSL_CTX_free(context);
  if (s >= 0) ::close(s);
  return answer;
}

std::string post(const std::string& headers, const std::string& body = {}) {
  return "POST /ws/api.dll HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n" + body;
}

// After a hostile client: a good call is answered at once, and the sandbox stops within a second.
void stillServesAndStops(LoopbackSandbox& loopback) {
  const TransportResult good = loopback.officialTime();
  EXPECT_TRUE(good.ok) << good.error;
  const auto started = Clock::now();
  loopback.sandbox.reset();
  EXPECT_LT(Clock::now() - started, 1s);
}

} // namespace

TEST(HostileClients, BrokenAndHugeRequestsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* status;
  };
  const Case cases[] = {
      {"length not a number", post("Content-Length: abc\r\n"), "HTTP/1.1 400"},
      {"negative length", post("Content-Length: -5\r\n"), "HTTP/1.1 400"},
      {"length past any number", post("Content-Length: 99999999999999999999999\r\n"), "HTTP/1.1 400"},
      {"body too large", post("Content-Length: 2000000000\r\n"), "HTTP/1.1 413"},
      {"headers without end", "POST /ws/api.dll HTTP/1.1\r\nX: " + std::string(100000, 'a'), "HTTP/1.1 400"},
      {"no request line", "\r\n\r\n", "HTTP/1.1 400"},
      // The limit holds however the bytes arrive: here the end comes in the same read as the bytes past it.
      {"headers past the limit, ended", post("X: " + std::string(70000, 'a') + "\r\n"), "HTTP/1.1 400"},
      {"a bare line feed forging a log line", post("X-EBAY-API-CALL-NAME: x\nrequest Forged 1\r\n"),
       "HTTP/1.1 400"},
      {"an escape sequence for the terminal", post("User-Agent: \x1b]0;owned\x07\r\n"), "HTTP/1.1 400"},
      {"a control character in the request line", "POST /ws/api.dll\x1b[2J HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const Case& c : cases) {
    LoopbackSandbox loopback(10);
    EXPECT_EQ(exchange(loopback.sandbox->port(), c.bytes).substr(0, 12), c.status) << c.name;
    stillServesAndStops(loopback);
  }
}

// Headers up to the limit, a tab in a value included, are read (and the token refused, 401); one byte more is
// refused (400).
TEST(HostileClients, TheHeaderLimitIsOneLimit) {
  LoopbackSandbox loopback(10);
  const std::string line = "GET /buy/browse/v1/item_summary/search HTTP/1.1\r\nAuthorization: Bearer x\r\nX:\t";
  const std::size_t fill = HttpsServer::maxHeaderBytes - line.size() - 4;
  EXPECT_EQ(exchange(loopback.sandbox->port(), line + std::string(fill, 'a') + "\r\n\r\n").substr(0, 12),
            "HTTP/1.1 401");
  EXPECT_EQ(loopback.sandbox->requests().size(), 1u);
  EXPECT_EQ(exchange(loopback.sandbox->port(), line + std::string(fill + 1, 'a') + "\r\n\r\n").substr(0, 12),
            "HTTP/1.1 400");
  EXPECT_EQ(loopback.sandbox->requests().size(), 1u);
}

// Its log of requests keeps only so many bytes of their bodies, the latest whole: not a gigabyte.
TEST(HostileClients, BigBodiesDoNotPileUpInTheLog) {
  LoopbackSandbox loopback(10);
  const std::size_t body = HttpsServer::maxBodyBytes;
  for (int i = 0; i < 8; ++i)
    exchange(loopback.sandbox->port(), post("Content-Length: " + std::to_string(body) + "\r\n",
                                            std::string(body, static_cast<char>('a' + i))));
  const auto requests = loopback.sandbox->requests();
  ASSERT_EQ(requests.size(), 8u);
  std::size_t kept = 0;
  for (const auto& request : requests) kept += request.body.size();
  EXPECT_LE(kept, Sandbox::keptBodyBytes);
  EXPECT_EQ(requests.back().body, std::string(body, 'h'));
  stillServesAndStops(loopback);
}

// A client that sends a byte now and then during the handshake holds no thread past a deadline, and never
// holds up the shut-down.
TEST(HostileClients, AStalledHandshakeHoldsNothingUp) {
  LoopbackSandbox loopback(10);
  std::atomic<bool> stop{false};
  const int s = connectTo(loopback.sandbox->port());
  ASSERT_GE(s, 0);
  std::thread trickle([&] {
    const char hello[] = "\x16\x03\x01\x02\x00\x01";
    for (std::size_t i = 0; i < sizeof hello - 1 && !stop; ++i) {
      if (::send(s, hello + i, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(300ms);
    }
  });
  std::this_thread::sleep_for(400ms);
  stillServesAndStops(loopback);
  stop = true;
  trickle.join();
  ::close(s);
}

// Another local user's flood of idle connections, a few hundred that never say a word: a good client that comes
// while they all still stand is answered at once, long before their handshakes' time is up.
TEST(HostileClients, AnIdleFloodKeepsNoGoodClientWaiting) {
  LoopbackSandbox loopback(10);
  std::vector<int> flood;
  for (int i = 0; i < 200; ++i) {
    // Not waited for: a connection the system has no room for yet keeps trying on its own, as a flood's would.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(loopback.sandbox->port());
    ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    flood.push_back(s);
  }
  std::this_thread::sleep_for(300ms);
  // Its connection and handshake must be done in a few seconds, well inside the ten the flood's connections get:
  // it is served while all of them still stand, not after they are given up.
  TransportOptions prompt = LoopbackSandbox::quick();
  prompt.connectTimeout = 3s;
  static_assert(std::chrono::seconds(3) < HttpsServer::handshakeTime);
  const TransportResult served = loopback.officialTime(prompt);
  EXPECT_TRUE(served.ok) << served.error;
  stillServesAndStops(loopback);
  for (const int s : flood) ::close(s);
}

namespace {

// A connection that has shaken hands and sent its bytes, and then reads nothing and stays: its socket, which the
// caller closes.
int sentAndSilent(std::uint16_t port, const std::string& bytes) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
  SSL* ssl = SSL_new(context);
  const int s = connectTo(port);
  SSL_set_fd(ssl, s);
  const bool sent =
      s >= 0 && SSL_connect(ssl) == 1 && SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
  SSL_free(ssl);
  SSL_CTX_free(context);
  EXPECT_TRUE(sent);
  return s;
}

// Whether the server closed the connection, waiting at most that long for it. What comes before (the TLS session
// tickets a server sends after the handshake) is read and dropped.
bool closedByServer(int s, std::chrono::milliseconds patience) {
  const auto until = Clock::now() + patience;
  for (;;) {
    char buffer[4096];
    const ssize_t n = ::recv(s, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return true;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (n < 0 && left <= 0ms) return false;
    pollfd p{s, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::max(left, 0ms).count()));
  }
}

} // namespace

// Another local user's connections, each sent a request the sandbox refuses and then reading nothing and never
// leaving: their refusals hold none of the threads that answer, so a good client that comes while they all still
// stand is answered at once.
TEST(HostileClients, RefusedClientsThatStayKeepNoGoodClientWaiting) {
  LoopbackSandbox loopback(10);
  // Enough of them to keep every answering thread busy for several times a good call's patience, if each held one
  // while it waited for the client to leave.
  std::vector<int> flood;
  for (std::size_t i = 0; i < HttpsServer::maxAnswering * 10; ++i)
    flood.push_back(sentAndSilent(loopback.sandbox->port(), "\r\n\r\n"));
  const TransportResult served = loopback.officialTime();
  EXPECT_TRUE(served.ok) << served.error;
  stillServesAndStops(loopback);
  for (const int s : flood) ::close(s);
}

// Whole requests wait for an answering thread in a queue of their own, which has a bound: beyond it the request
// that has waited longest is closed unanswered, and the others keep their turn.
TEST(HostileClients, TheQueueOfRequestsHasABound) {
  LoopbackSandbox loopback(10);
  loopback.sandbox->setFault(Fault::Hang);
  const std::string request = "GET /ws/api.dll HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<int> clients;
  // Every answering thread holds a request that is never answered; the rest wait, one more than the queue takes.
  for (std::size_t i = 0; i < HttpsServer::maxAnswering + HttpsServer::maxQueued + 1; ++i)
    clients.push_back(sentAndSilent(loopback.sandbox->port(), request));
  const int oldestWaiting = clients[HttpsServer::maxAnswering];
  EXPECT_TRUE(closedByServer(oldestWaiting, 10s));
  EXPECT_FALSE(closedByServer(clients[HttpsServer::maxAnswering + 1], 0ms));
  EXPECT_FALSE(closedByServer(clients.front(), 0ms));
  for (const int s : clients) ::close(s);
  loopback.sandbox->setFault(Fault::None);
  stillServesAndStops(loopback);
}

// The CA file is put in place by renaming a new file: a symbolic link at its path is replaced, not followed.
TEST(HostileClients, TheCaFileNeverFollowsALink) {
  QTemporaryDir folder;
  const std::string victim = folder.filePath("victim").toStdString(),
                    link = folder.filePath("ca.pem").toStdString();
  {
    std::FILE* f = std::fopen(victim.c_str(), "w");
    std::fputs("precious", f);
    std::fclose(f);
  }
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  const Sandbox sandbox(SandboxAccount{"D", "A", "C", "T"}, link, 0, 10);
  char text[16] = {};
  std::FILE* f = std::fopen(victim.c_str(), "r");
  ASSERT_TRUE(std::fgets(text, sizeof text, f));
  std::fclose(f);
  EXPECT_STREQ(text, "precious");
  const QFileInfo written(QString::fromStdString(link));
  EXPECT_FALSE(written.isSymLink());
  EXPECT_GT(written.size(), 100);
}

namespace {

// The sandbox's command, as a person or a script starts it, with the made-up account; ended by SIGTERM.
struct SandboxCommand {
  QProcess process;
  explicit SandboxCommand(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const SandboxAccount account = testAccount();
    environment.insert("TROVADEX_DEV_ID", QString::fromStdString(account.devId));
    environment.insert("TROVADEX_APP_ID", QString::fromStdString(account.appId));
    environment.insert("TROVADEX_CERT_ID", QString::fromStdString(account.certId));
    environment.insert("TROVADEX_AUTH_TOKEN", QString::fromStdString(account.authToken));
    process.setProcessEnvironment(environment);
    process.start(TROVADEX_SANDBOX_PROGRAM, arguments);
  }
  ~SandboxCommand() {
    process.terminate();
    process.waitForFinished(5000);
  }
  // The next line it prints, or an empty one when none comes in time.
  QString line() {
    const auto until = Clock::now() + 10s;
    while (!process.canReadLine() && Clock::now() < until) process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
  }
};

std::string fileText(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace

// Another user's links where the port file and its neighbour go: neither is followed, and the file the links
// point at keeps what it held.
TEST(HostileClients, ThePortFileNeverFollowsALink) {
  QTemporaryDir folder;
  const std::string victim = folder.filePath("victim").toStdString(), port = folder.filePath("port").toStdString();
  {
    QFile file(QString::fromStdString(victim));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
  }
  ASSERT_EQ(::symlink(victim.c_str(), (port + ".part").c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), port.c_str()), 0);
  SandboxCommand sandbox(
      {"--ca-file", folder.filePath("ca.pem"), "--port-file", QString::fromStdString(port), "--items", "10"});
  ASSERT_TRUE(sandbox.line().startsWith("trovadex-sandbox: listening on"));
  EXPECT_EQ(fileText(victim), "precious");
  EXPECT_FALSE(QFileInfo(QString::fromStdString(port)).isSymLink());
  const std::string written = fileText(port);
  EXPECT_TRUE(std::regex_match(written, std::regex("[1-9][0-9]*\n"))) << written;
}

// A call name is logged only when it is one the sandbox serves: a client's own words cannot make a line that reads
// as a request at a time of its choosing, which the benchmarks would take as a figure.
TEST(HostileClients, ACallNameCannotForgeARequestLine) {
  QTemporaryDir folder;
  const std::string ca = folder.filePath("ca.pem").toStdString(), port = folder.filePath("port").toStdString();
  SandboxCommand sandbox({"--ca-file", QString::fromStdString(ca), "--port-file", QString::fromStdString(port),
                          "--items", "10", "--log-requests"});
  ASSERT_TRUE(sandbox.line().startsWith("trovadex-sandbox: listening on"));
  const SandboxAccount account = testAccount();
  const TradingAccount trading{"https://127.0.0.1:" + std::to_string(std::stoi(fileText(port))) + "/ws/api.dll",
                               account.devId,
                               account.appId,
                               account.certId,
                               "0",
                               fileText(ca)};
  const std::string body = officialTimeRequest(account.authToken);
  for (const char* callName : {"GeteBayOfficialTime 1 forged", "GeteBayOfficialTime"})
    EXPECT_TRUE(postTradingCall(trading, callName, body, LoopbackSandbox::quick()).status > 0) << callName;
  const std::regex forged("request other [0-9]{13}"), real("request GeteBayOfficialTime [0-9]{13}");
  const std::string first = sandbox.line().toStdString(), second = sandbox.line().toStdString();
  EXPECT_TRUE(std::regex_match(first, forged)) << first;
  EXPECT_TRUE(std::regex_match(second, real)) << second;
}
