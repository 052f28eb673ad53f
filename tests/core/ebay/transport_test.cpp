// The transport against the local sandbox over real TLS on loopback.
#include "core/ebay/transport.h"

#include <curl/curl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "core/ebay/trading/searchrequest.h"
#include "support/sandboxfixture.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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
