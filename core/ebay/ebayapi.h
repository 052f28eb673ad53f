#pragma once
// The one interface to eBay: eBay's time, and a search from the user's search to eBay's items. Two ways to eBay
// implement it, TradingApi (eBay's Trading API of old) and BrowseApi (today's Browse API); which one is made once,
// where the program starts (core/search/chooseebayapi.h). Callers never ask which it is.
//
// Every call to eBay blocks its caller (a worker, never the window's thread) until eBay has answered or the call
// has failed, logs a failed call itself (trovadex.ebay), and is cut short once the program closes. The three
// threads share the one way to eBay: the time worker asks the time and the limits, the search worker searches, the
// window reads the clock, the currency and the day's calls. Every method may be called from any of them; an
// implementation guards what it keeps.
#include <optional>
#include <string>
#include <vector>

#include "core/ebay/calltally.h"
#include "core/ebay/clock.h"
#include "core/ebay/ebayitem.h"
#include "core/ebay/search.h"

enum class EbayFailure {
  None,
  Cancelled,            // the program is closing: nothing to tell
  KeysRefused,          // eBay refused the application keys (the token call answered invalid_client)
  RequestFault,         // the token service found our request faulty (400: invalid_request, invalid_scope...)
  TokenRefused,         // any other refusal of the token request (4xx), eBay's own message in the outcome
  CallLimit,            // eBay's daily call limit is reached (429)
  TokensSpent,          // eBay's daily budget of application tokens is spent: none asked for until its next day
  AccessRefused,        // the keys may not use the call (403), e.g. a keyset without access to the Buy APIs
  WordsRefused,         // eBay will not search for these words
  WordsTooLong,         // words eBay would cut (over 100 characters): never sent
  WordsWithStar,        // words eBay would refuse (a '*'): never sent
  WordTooShort,         // one character eBay would refuse to look for in the descriptions: never sent
  ConditionUnavailable, // a condition asked of a way to eBay whose answers do not tell it: never sent
  Refused,              // any other refusal of the search (4xx), eBay's own message in the outcome
  Other,                // no connection, no answer, an eBay fault (5xx), or an answer that could not be used
};

// What a call to eBay came to, whichever way to eBay made it.
struct EbayOutcome {
  EbayFailure failure = EbayFailure::None;
  std::vector<EbayItem> items; // a search's items, in eBay's order
  std::string widened;         // what eBay changed in a search it answered anyway; empty when nothing
  std::string refusal;         // eBay's own words for a refusal, plain text; may be empty
  long status = 0;             // the HTTP status of a refusal
  // The failure leaves the program without eBay's clock: its time must be asked for again before a search.
  bool clockLost = false;

  bool ok() const { return failure == EbayFailure::None; }
};

class EbayApi {
public:
  virtual ~EbayApi() = default;
  // Asks eBay for its official time, which sets the clock; a failure when eBay could not tell it.
  virtual EbayOutcome officialTime() = 0;
  // eBay's time now, less the time shift: eBay's clock, which every answer that tells eBay's time sets; none
  // before eBay has told it.
  virtual std::optional<double> ebayTimeNow() const = 0;
  // One search: its items. now: eBay's clock as the search began, for the windows. The items are those the
  // search's refinements keep, whether eBay or this way to eBay applied them.
  virtual EbayOutcome search(const Search& search, double now) = 0;
  // The currency a search's price range is in: the marketplace's, or the account's.
  virtual std::string priceCurrency() const = 0;
  // Whether a search may ask for a condition; one that does where it may not is refused (ConditionUnavailable).
  virtual bool takesCondition() const { return true; }
  // Whether "Whenever" reaches back without a bound on a listing's start; otherwise endingWindowDays(2).
  virtual bool wheneverUnbounded() const { return false; }
  // The calls made on eBay's current day against its daily budgets, when this way to eBay counts them.
  virtual std::optional<CallsToday> callsToday() const { return std::nullopt; }
  // Asks eBay for its own count of the day's calls, where this way to eBay can and has not asked on eBay's day
  // yet. A failure is logged, never told: the program's own count goes on.
  virtual void askLimits() {}
};
