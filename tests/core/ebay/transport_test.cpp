// The transport against the local sandbox over real TLS on loopback.
#include "core/ebay/transport.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <curl/curl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "core/ebay/trading/searchrequest.h"
#include "support/sandboxfixture.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Stands in for the proxy the environment names: it listens on loopback and never answers.
class SilentProxy {
public:
  SilentProxy() : fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no loopback socket for the proxy";
    port = ntohs(address.sin_port);
  }
  ~SilentProxy() { ::close(fd); }
  SilentProxy(const SilentProxy&) = delete;
  SilentProxy& operator=(const SilentProxy&) = delete;

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port); }
  // What a client that connected sent; none when no client connected. The calls are over when this is asked, so
  // a connection made is waiting already.
  std::optional<std::string> received() const {
    const int connection = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK);
    if (connection < 0) return std::nullopt;
    char bytes[512];
    const ssize_t count = ::recv(connection, bytes, sizeof bytes, 0);
    ::close(connection);
    return std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
  }

private:
  int fd;
  std::uint16_t port = 0;
};

// An environment variable set, or unset, for a scope; what was there before comes back.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const char* value) : name(name) {
    if (const char* before = std::getenv(name)) old = before;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { old ? ::setenv(name, old->c_str(), 1) : ::unsetenv(name); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  const char* name;
  std::optional<std::string> old;
};

} // namespace

TEST(Transport, SendsTheSevenHeaderLinesInOrderAndTheBodyByteForByte) {
  LoopbackSandbox loopback;
  const std::string body = officialTimeRequest(loopback.account.authToken) + "<!-- caf\xC3\xA9 \r\n\t -->";
  const TransportResult result = loopback.call("GeteBayOfficialTime", body);
  ASSERT_TRUE(result.ok) << result.error;
  const auto requests = loopback.sandbox->requests();
  ASSERT_EQ(requests.size(), 1u);
  const HttpRequest& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/ws/api.dll");
  EXPECT_EQ(request.body, body);
  std::vector<std::string> ebayLines;
  for (const auto& line : request.headerLines)
    if (line.rfind("X-EBAY-", 0) == 0) ebayLines.push_back(line);
  const auto& a = loopback.account;
  const std::vector<std::string> expected = {
      "X-EBAY-API-COMPATIBILITY-LEVEL:451",
      "X-EBAY-API-SESSION-CERTIFICATE:" + a.devId + ";" + a.appId + ";" + a.certId,
      "X-EBAY-API-DEV-NAME:" + a.devId,
      "X-EBAY-API-APP-NAME:" + a.appId,
      "X-EBAY-API-CERT-NAME:" + a.certId,
      "X-EBAY-API-CALL-NAME:GeteBayOfficialTime",
      "X-EBAY-API-SITEID:0",
  };
  EXPECT_EQ(ebayLines, expected);
  EXPECT_EQ(request.header("Content-Type"), "text/xml");
  EXPECT_FALSE(request.header("Expect"));
  EXPECT_NE(result.body.find("<Ack>Success</Ack>"), std::string::npos);
}

TEST(Transport, EmptyCredentialsStillSendEveryHeader) {
  LoopbackSandbox loopback;
  TradingAccount account = loopback.trading();
  account.devId.clear();
  postTradingCall(account, "GeteBayOfficialTime", "<x/>", LoopbackSandbox::quick());
  const auto request = loopback.sandbox->requests().at(0);
  EXPECT_EQ(request.header("X-EBAY-API-DEV-NAME"), "");
}

TEST(Transport, TheAnswerComesBackByteForByte) {
  LoopbackSandbox loopback;
  loopback.sandbox->setFault(Fault::Garbage);
  const TransportResult result = loopback.officialTime();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.body, "\x1f\x8b garbage \xff\xfe <<<Timestamp not here>>>");
}

TEST(Transport, FailuresOfEveryKind) {
  LoopbackSandbox loopback;
  for (Fault fault : {Fault::Http500, Fault::Http503, Fault::Refuse, Fault::CloseMidAnswer, Fault::Hang}) {
    loopback.sandbox->setFault(fault);
    const TransportResult result = loopback.officialTime();
    EXPECT_FALSE(result.ok) << static_cast<int>(fault);
    // A refusal's own words are kept (eBay explains its refusals in the body); a broken call has none.
    if (result.failure == CallFailure::HttpStatus)
      EXPECT_NE(result.body.find("</html>"), std::string::npos) << result.body;
    else
      EXPECT_TRUE(result.body.empty()) << result.body;
    EXPECT_EQ(result.failure == CallFailure::HttpStatus, fault == Fault::Http500 || fault == Fault::Http503);
    EXPECT_FALSE(result.error.empty());
  }
  loopback.sandbox->setFault(Fault::None);
  EXPECT_TRUE(loopback.officialTime().ok);
}

TEST(Transport, ASilentServerEndsTheCallByTheIdleTimeOut) {
  LoopbackSandbox loopback;
  loopback.sandbox->setFault(Fault::Hang);
  const auto started = Clock::now();
  const TransportResult result = loopback.officialTime();
  const auto took = Clock::now() - started;
  EXPECT_FALSE(result.ok);
  EXPECT_GE(took, LoopbackSandbox::quick().idleTimeout);
  EXPECT_LT(took, 5s); // the idle time-out, not a hang
}

TEST(Transport, ASlowButSteadyAnswerIsNotCut) {
  LoopbackSandbox loopback;
  loopback.sandbox->setFault(Fault::Slow);
  loopback.sandbox->setSlowPace(250ms, 16); // each gap well under the idle time-out, the whole well over it
  const auto started = Clock::now();
  const TransportResult result = loopback.officialTime();
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_GT(Clock::now() - started, LoopbackSandbox::quick().idleTimeout);
  EXPECT_NE(result.body.find("</GeteBayOfficialTimeResponse>"), std::string::npos);
}

TEST(Transport, ACertificateWeDoNotTrustFails) {
  LoopbackSandbox loopback;
  TradingAccount account = loopback.trading();
  account.caCertificates.clear(); // the system's roots alone do not know the sandbox's CA
  const TransportResult result = postTradingCall(account, "GeteBayOfficialTime", "<x/>", LoopbackSandbox::quick());
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(loopback.sandbox->requests().empty());
}

// The roots read once stand for the whole bundle curl would have read for each call: every certificate in
// it, so that eBay's chain is trusted as before.
TEST(Transport, TrustsEveryRootOfTheSystemsBundle) {
  char* bundle = nullptr;
  CURL* easy = curl_easy_init();
  ASSERT_EQ(curl_easy_getinfo(easy, CURLINFO_CAINFO, &bundle), CURLE_OK);
  ASSERT_NE(bundle, nullptr);
  std::ifstream file(bundle);
  curl_easy_cleanup(easy);
  std::size_t certificates = 0;
  for (std::string line; std::getline(file, line);) certificates += line == "-----BEGIN CERTIFICATE-----";
  ASSERT_GT(certificates, 0u) << bundle;
  EXPECT_EQ(readSystemRoots(), certificates);
}

TEST(Transport, ACallInFlightEndsPromptlyOnceCancelled) {
  LoopbackSandbox loopback;
  loopback.sandbox->setFault(Fault::Hang);
  std::atomic<bool> cancel{false};
  TransportOptions options; // the real 16 s idle time-out
  options.cancel = &cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  const auto started = Clock::now();
  const TransportResult result = loopback.officialTime(options);
  canceller.join();
  EXPECT_FALSE(result.ok);
  EXPECT_LT(Clock::now() - started, 1500ms); // not the 16 s idle time-out
}

TEST(Transport, AnyStatusOtherThanSuccessFails) {
  LoopbackSandbox loopback;
  TradingAccount account = loopback.trading();
  account.endpoint = "https://127.0.0.1:" + std::to_string(loopback.sandbox->port()) + "/elsewhere";
  const TransportResult result = postTradingCall(account, "GeteBayOfficialTime", "<x/>", LoopbackSandbox::quick());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "HTTP status 404");
}

TEST(Transport, AnAnswerPastTheCapEndsTheCall) {
  LoopbackSandbox loopback;
  const double now =
      25569.0 + std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() / 86400;
  const std::string body = searchRequest({"camera", 0, 2, false}, loopback.account.authToken, "US", now);
  TransportOptions options = LoopbackSandbox::quick();
  options.maxAnswerBytes = 20000; // a page of 61 items is several times that
  const TransportResult capped = loopback.call("GetSearchResults", body, options);
  EXPECT_FALSE(capped.ok);
  EXPECT_EQ(capped.failure, CallFailure::TooLarge);
  EXPECT_TRUE(capped.body.empty());
  const TransportResult whole = loopback.call("GetSearchResults", body);
  ASSERT_TRUE(whole.ok) << whole.error;
  EXPECT_GT(whole.body.size(), options.maxAnswerBytes);
}

// A byte now and then keeps no call alive: below the low-speed limit for its time, the call ends.
TEST(Transport, AnAnswerThatOnlyTricklesEndsByTheLowSpeedLimit) {
  LoopbackSandbox loopback;
  loopback.sandbox->setFault(Fault::Slow);
  loopback.sandbox->setSlowPace(400ms, 1); // never silent for the idle time-out, but 2.5 bytes a second
  TransportOptions options = LoopbackSandbox::quick();
  options.lowSpeedTime = 2s;
  const auto started = Clock::now();
  const TransportResult result = loopback.officialTime(options);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.failure, CallFailure::TimedOut) << result.error;
  EXPECT_LT(Clock::now() - started, 30s); // the whole answer would take two minutes
}

// Just above the low-speed limit an answer could take days; the call's deadline ends it all the same.
TEST(Transport, AnAnswerTricklingAboveTheLowSpeedLimitEndsAtTheCallsDeadline) {
  LoopbackSandbox loopback;
  loopback.sandbox->setFault(Fault::Slow);
  loopback.sandbox->setSlowPace(100ms, 2); // 20 bytes a second: the whole answer takes some 14 s
  TransportOptions options = LoopbackSandbox::quick();
  options.callTimeout = 3s;
  const auto started = Clock::now();
  const TransportResult result = loopback.officialTime(options);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.failure, CallFailure::TimedOut) << result.error;
  EXPECT_LT(Clock::now() - started, 15s);
}

TEST(Transport, OnlyHttpsIsSpoken) {
  LoopbackSandbox loopback;
  TradingAccount account = loopback.trading();
  account.endpoint = "http://127.0.0.1:" + std::to_string(loopback.sandbox->port()) + "/ws/api.dll";
  const TransportResult result = postTradingCall(account, "GeteBayOfficialTime", "<x/>", LoopbackSandbox::quick());
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("not supported"), std::string::npos) << result.error;
}

TEST(Transport, AFailureIsOneLineNamingTheCallTheKindAndTheClientsWords) {
  const std::pair<CallFailure, const char*> cases[] = {
      {CallFailure::Network, "GetSearchResults failed (connection): what curl said"},
      {CallFailure::TimedOut, "GetSearchResults failed (timed out): what curl said"},
      {CallFailure::TooLarge, "GetSearchResults failed (answer too large): what curl said"},
      {CallFailure::HttpStatus, "GetSearchResults failed (refused by the server): what curl said"},
      {CallFailure::Cancelled, "GetSearchResults failed (cancelled): what curl said"},
  };
  for (const auto& [failure, line] : cases) {
    TransportResult result;
    result.failure = failure;
    result.error = "what curl said";
    EXPECT_EQ(failureLine("GetSearchResults", result), line);
  }
}

// The host is read as curl reads it, so that what counts as this computer is where curl connects.
TEST(Transport, OnlyAnAddressOnThisComputerIsLoopback) {
  const std::pair<const char*, bool> cases[] = {
      {"https://127.0.0.1:8443/ws/api.dll", true},
      {"https://127.42.0.9/buy", true},
      {"https://localhost/identity/v1/oauth2/token", true},
      {"https://LocalHost:9/buy", true},
      {"https://[::1]:8443/buy", true},
      {"https://api.ebay.com@127.0.0.1:9/buy", true}, // curl reaches 127.0.0.1
      {"https://api.ebay.com/buy/browse/v1/item_summary/search", false},
      {"https://api.sandbox.ebay.com/identity/v1/oauth2/token", false},
      {"https://127.0.0.1@api.ebay.com/buy", false},
      {"https://api.ebay.com#@127.0.0.1/", false},
      {"https://127.0.0.1.example.com/", false},
      {"https://localhost.example.com/", false},
      {"https://[::2]/", false},
      {"127.0.0.1/buy", false},
      {"", false},
  };
  for (const auto& [url, loopback] : cases) EXPECT_EQ(isLoopbackUrl(url), loopback) << url;
}

// The extra certificates vouch for this computer's servers alone: with them a call to the sandbox by either of
// its names is trusted.
TEST(Transport, TheExtraCertificatesServeEitherNameOfThisComputer) {
  LoopbackSandbox loopback;
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    TradingAccount account = loopback.trading();
    account.endpoint = "https://" + host + ":" + std::to_string(loopback.sandbox->port()) + "/ws/api.dll";
    const TransportResult result =
        postTradingCall(account, "GeteBayOfficialTime", "<x/>", LoopbackSandbox::quick());
    EXPECT_TRUE(result.ok) << host << ": " << result.error;
  }
}

// The environment's proxy is for reaching the outside: eBay's calls go through it, the sandbox's on this computer
// never do, since a proxy elsewhere could not reach it.
TEST(Transport, TheEnvironmentsProxyCarriesEbaysCallsButNotThisComputers) {
  SilentProxy proxy;
  // Set before the sandbox's threads start, and put back after they end.
  const ScopedVariable https("https_proxy", proxy.address().c_str()), all("all_proxy", nullptr),
      lower("no_proxy", nullptr), upper("NO_PROXY", nullptr);
  LoopbackSandbox loopback;
  const TransportResult local = loopback.officialTime();
  EXPECT_TRUE(local.ok) << local.error;
  EXPECT_EQ(proxy.received(), std::nullopt);

  HttpsRequest toEbay;
  toEbay.url = "https://api.ebay.com/ws/api.dll";
  toEbay.caCertificates = loopback.caCertificates;
  TransportOptions options = LoopbackSandbox::quick();
  options.idleTimeout = 1s; // the proxy never answers
  EXPECT_FALSE(httpsCall(toEbay, options).ok);
  const auto asked = proxy.received();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->rfind("CONNECT api.ebay.com:443 ", 0), 0u) << *asked;
}
