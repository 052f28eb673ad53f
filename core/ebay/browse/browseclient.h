#pragma once
// eBay's Browse API, the calls: the application token, kept in memory and reused until shortly before it
// expires, the search made with it, and eBay's own count of the day's searches; and eBay's clock, which every
// answer's Date sets. Every thread uses the one client; it guards what it keeps.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ebay/browse/ebaymessages.h"
#include "core/ebay/browse/ratelimits.h"
#include "core/ebay/calltally.h"
#include "core/ebay/clock.h"
#include "core/ebay/ebayapi.h"
#include "core/ebay/transport.h"

struct BrowseAccount {
  std::string oauthEndpoint;
  std::string searchEndpoint;
  std::string rateLimitsEndpoint; // eBay's Developer Analytics API's getRateLimits
  std::string marketplace;
  std::string appId, certId;
  std::string caCertificates; // extra trusted CAs (PEM text), may be empty
  // The user's language (ISO 639, "fr"): eBay's texts come in it where the marketplace has two.
  std::string userLanguage = {};
};

// What one of the client's calls came to: the outcome as the program sees it (its failure, the HTTP status of the
// last call, eBay's words for a refusal), and what the Browse API reads further.
struct BrowseAnswer : EbayOutcome {
  bool tokenCall = false;            // the failure is the token call's
  std::string body;                  // the search's answer
  std::optional<double> ebayTime;    // eBay's time as the answer's Date told it; empty when it had none
  std::vector<EbayMessage> errors;   // eBay's errors of a refused call
  std::vector<EbayMessage> warnings; // what eBay changed in a search it answered
  std::string logLine;               // for the log when the call failed; never holds a credential
};

class BrowseClient {
public:
  // call: how the calls are made, httpsCall when empty; tally: the day's calls so far, and where they are kept.
  BrowseClient(BrowseAccount account, TransportOptions options, ElapsedClock elapsed = sinceBoot,
               HttpsCaller call = httpsCall, CallTally tally = CallTally());

  // Asks for a new token, which replaces the kept one, and reads eBay's time from the answer. None is asked for
  // once the day's budget of tokens is spent (TokensSpent), until eBay's next day; before eBay's clock tells which
  // day it is, the count kept may be an earlier day's, and the token is asked for.
  BrowseAnswer renewToken();
  // eBay's time now, in ebayTime: the latest answer's Date and the time elapsed since. A token, whose answer
  // carries a Date, is asked for only when none is kept or it is about to expire, or no answer has told the time
  // yet: eBay allows an application few tokens a day. With the day's budget of tokens spent, the time goes on
  // from the latest answer.
  BrowseAnswer clockTime();
  // eBay's time now, as the latest answer's Date told it and the time elapsed since; none before any answer had a
  // Date.
  std::optional<double> ebayTime() const { return clock.now(); }
  // The calls made on eBay's current day against eBay's limits; none before any answer has told eBay's time.
  CallsToday callsToday() const;
  // Asks eBay for its own count of the day's searches (getRateLimits), once on each of eBay's days: nothing when
  // it was asked on this day already, or no answer has told eBay's time yet. Whatever eBay answers, it is not
  // asked again before eBay's next day. A count is taken only with a reset within one of eBay's days; without
  // one (a failure, an answer of no figures), what eBay told on an earlier day is forgotten.
  std::optional<BrowseAnswer> askSearchRate();
  // One search of that address with the kept token, asked for first when there is none or it is about to
  // expire. A token eBay no longer takes (401) is renewed once and the search repeated.
  BrowseAnswer search(const std::string& url);

  // A kept token is renewed this long before eBay says it expires, or at nine tenths of a shorter life.
  static constexpr std::chrono::seconds renewalMargin{300};

private:
  std::optional<std::string> freshToken() const;
  // The kept token, or a new one: empty, with the failed renewal in failure, when eBay gave none.
  std::optional<std::string> tokenForCall(BrowseAnswer& failure);
  BrowseAnswer searchWith(const std::string& url, const std::string& token);
  // Notes an answer: eBay's time from its Date header, when readable, and one more call of eBay's day (not for
  // the limits, which eBay counts apart).
  enum class Call { Token, Search, Limits };
  std::optional<double> answered(const TransportResult& result, Call call);
  // getRateLimits' rate of the day's searches; empty, with outcome saying why when it failed, when eBay told none
  // the program takes.
  std::optional<SearchRate> fetchSearchRate(BrowseAnswer& outcome);
  // eBay answered that the keyset has no searches left (429, errorId 2001): none until eBay's count starts again.
  void noSearchesLeft();
  // The day's budget of tokens is spent at that moment of eBay's clock. Called with lock held.
  bool tokensSpent(double now) const;

  BrowseAccount account;
  TransportOptions options;
  ElapsedClock elapsed;
  HttpsCaller call;
  EbayClock clock; // guards itself; taken after lock where both are held
  mutable std::mutex lock;
  std::string token;                   // never logged, shown or written
  std::chrono::nanoseconds renewAt{0}; // on the elapsed clock
  CallTally tally;
  // What eBay told of its count of the day's searches, on which of eBay's days, and the searches made since.
  std::optional<SearchRate> told;
  long toldOn = -1;
  int searchesSinceTold = 0;
  long rateAskedOn = -1; // the eBay day the rate was last asked on
};
