// The Browse API's client against the sandbox: the token asked for, kept, reused and renewed, and every
// failure told apart.
#include "ebay/browseclient.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include "ebay/browserequest.h"
#include "ebay/datetime.h"
#include "support/sandboxfixture.h"

using namespace std::chrono_literals;

namespace {

struct Client {
  LoopbackSandbox loopback;
  std::shared_ptr<std::atomic<long long>> seconds = std::make_shared<std::atomic<long long>>(1000);
  std::atomic<bool> cancel{false};
  BrowseClient client;

  Client()
      : client(loopback.browse(), options(),
               [seconds = seconds] { return std::chrono::nanoseconds(std::chrono::seconds(*seconds)); }) {}
  TransportOptions options() {
    TransportOptions o = LoopbackSandbox::quick();
    o.cancel = &cancel;
    return o;
  }
  std::string url(const std::string& words = "camera") const {
    SearchChoices choices;
    choices.words = words;
    return browseSearchUrl(loopback.sandbox->browseEndpoint(), choices, "EBAY_US",
                           *parseebaytime(ebayTimestamp(loopback.sandbox->now())));
  }
  int calls(const std::string& name) const {
    int n = 0;
    for (const auto& request : loopback.sandbox->requests()) n += callNameOf(request) == name;
    return n;
  }
};

} // namespace

TEST(BrowseClient, TheTokenCallCarriesTheKeysAndGivesEbaysTime) {
  Client c;
  c.loopback.sandbox->setClock(std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 8h + 24min + 52s);
  const BrowseOutcome outcome = c.client.renewToken();
  ASSERT_EQ(outcome.failure, BrowseFailure::None) << outcome.logLine;
  EXPECT_EQ(outcome.ebayTime, parseebaytime("2026-12-17T08:24:52.000Z"));
  const HttpRequest request = c.loopback.sandbox->requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/identity/v1/oauth2/token");
  EXPECT_EQ(request.header("Authorization"),
            "Basic " + QByteArray::fromStdString(c.loopback.account.appId + ":" + c.loopback.account.certId)
                           .toBase64()
                           .toStdString());
  EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.body, "grant_type=client_credentials&scope=https%3A%2F%2Fapi.ebay.com%2Foauth%2Fapi_scope");
  // No Date header, or one that is no date: a token, but no time.
  c.loopback.sandbox->setFault(Fault::MissingTimestamp);
  EXPECT_EQ(c.client.renewToken().ebayTime, std::nullopt);
  c.loopback.sandbox->setFault(Fault::BadTimestamp);
  const BrowseOutcome badDate = c.client.renewToken();
  EXPECT_EQ(badDate.failure, BrowseFailure::None);
  EXPECT_EQ(badDate.ebayTime, std::nullopt);
}

TEST(BrowseClient, OneTokenServesEverySearchUntilShortlyBeforeItExpires) {
  Client c;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(c.client.search(c.url()).failure, BrowseFailure::None);
  EXPECT_EQ(c.calls("token"), 1);
  EXPECT_EQ(c.calls("search"), 3);
  // Every search carries the kept token and the marketplace.
  const auto requests = c.loopback.sandbox->requests();
  EXPECT_EQ(requests[1].header("Authorization"), requests[3].header("Authorization"));
  EXPECT_EQ(requests[1].header("X-EBAY-C-MARKETPLACE-ID"), "EBAY_US");

  *c.seconds += 7200 - 301; // eBay gave two hours; five minutes before their end it is still kept
  ASSERT_EQ(c.client.search(c.url()).failure, BrowseFailure::None);
  EXPECT_EQ(c.calls("token"), 1);
  *c.seconds += 2;
  ASSERT_EQ(c.client.search(c.url()).failure, BrowseFailure::None);
  EXPECT_EQ(c.calls("token"), 2);
  // A synchronisation's token replaces the kept one.
  ASSERT_EQ(c.client.renewToken().failure, BrowseFailure::None);
  ASSERT_EQ(c.client.search(c.url()).failure, BrowseFailure::None);
  EXPECT_EQ(c.calls("token"), 3);
}

TEST(BrowseClient, ATokenEbayNoLongerTakesIsRenewedOnce) {
  Client c;
  ASSERT_EQ(c.client.search(c.url()).failure, BrowseFailure::None);
  c.loopback.sandbox->expireTokens();
  const BrowseOutcome renewed = c.client.search(c.url());
  EXPECT_EQ(renewed.failure, BrowseFailure::None) << renewed.logLine;
  EXPECT_NE(renewed.body.find("itemSummaries"), std::string::npos);
  EXPECT_EQ(c.calls("token"), 2);
  EXPECT_EQ(c.calls("search"), 3);
  // A search eBay keeps refusing is given up after one renewal.
  c.loopback.sandbox->setFault(Fault::ExpiredToken, "search");
  c.loopback.sandbox->clearRequests();
  const BrowseOutcome refused = c.client.search(c.url());
  EXPECT_EQ(refused.failure, BrowseFailure::Other);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(c.calls("token"), 1);
  EXPECT_EQ(c.calls("search"), 2);
}

TEST(BrowseClient, EveryFailureIsToldApartAndNoneHoldsASecret) {
  struct Case {
    Fault fault;
    const char* call;
    BrowseFailure expected;
  };
  const Case cases[] = {
      {Fault::RefusedKeys, "token", BrowseFailure::KeysRefused},
      {Fault::CallLimit, "search", BrowseFailure::CallLimit},
      {Fault::Http500, "search", BrowseFailure::Other},
      {Fault::Http503, "token", BrowseFailure::Other},
      {Fault::EbayError, "search", BrowseFailure::Other},
      {Fault::CloseMidAnswer, "search", BrowseFailure::Other},
      {Fault::Garbage, "token", BrowseFailure::Other},
      {Fault::Refuse, "", BrowseFailure::Other},
  };
  for (const auto& one : cases) {
    Client c;
    c.loopback.sandbox->setFault(one.fault, one.call);
    const BrowseOutcome outcome = c.client.search(c.url());
    EXPECT_EQ(outcome.failure, one.expected) << one.call << " " << static_cast<int>(one.fault);
    EXPECT_FALSE(outcome.logLine.empty());
    for (const std::string& secret : {c.loopback.account.certId, c.loopback.account.appId})
      EXPECT_EQ(outcome.logLine.find(secret), std::string::npos) << outcome.logLine;
  }
  // Keys eBay does not know are refused at the token call.
  LoopbackSandbox loopback;
  BrowseAccount wrong = loopback.browse();
  wrong.certId = "PRD-not-the-secret";
  EXPECT_EQ(BrowseClient(wrong, LoopbackSandbox::quick()).renewToken().failure, BrowseFailure::KeysRefused);
  // The close cuts a hanging call short.
  Client c;
  c.loopback.sandbox->setFault(Fault::Hang);
  std::thread closer([&] {
    std::this_thread::sleep_for(200ms);
    c.cancel = true;
  });
  EXPECT_EQ(c.client.search(c.url()).failure, BrowseFailure::Cancelled);
  closer.join();
}
