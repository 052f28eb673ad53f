#include "core/ebay/trading/tradingapi.h"

#include "core/ebay/ebaylog.h"
#include "core/ebay/trading/officialtime.h"
#include "core/ebay/trading/searchrequest.h"
#include "core/ebay/trading/tradinganswer.h"

TradingApi::TradingApi(TradingSettings s, TransportOptions o, ElapsedClock elapsed, HttpsCaller c)
    : settings(std::move(s)), options(std::move(o)), call(c ? std::move(c) : HttpsCaller(httpsCall)),
      clock(std::move(elapsed)) {}

EbayOutcome TradingApi::postCall(const std::string& callName, const std::string& body, std::string& answer) {
  EbayOutcome outcome;
  TransportResult result = call(tradingRequest(settings.account, callName, body), options);
  if (result.ok) {
    answer = std::move(result.body);
    return outcome;
  }
  // Cut short by the close: no connection failed, and there is nothing to tell the user.
  const bool cancelled = result.failure == CallFailure::Cancelled;
  logCall(failureLine(callName, result), cancelled);
  outcome.failure = cancelled ? EbayFailure::Cancelled : EbayFailure::Other;
  outcome.status = result.status;
  return outcome;
}

EbayOutcome TradingApi::officialTime() {
  std::string answer;
  EbayOutcome outcome = postCall("GeteBayOfficialTime", officialTimeRequest(settings.authToken), answer);
  if (!outcome.ok()) return outcome;
  // An answer without a readable timestamp is no time at all, rather than a clock at 30 December 1899.
  const std::optional<double> time = readOfficialTime(answer, settings.timeShiftHours);
  if (time) {
    clock.synchronise(*time);
  } else {
    logCall("GeteBayOfficialTime: the answer holds no readable Timestamp, so no time");
    outcome.failure = EbayFailure::Other;
  }
  return outcome;
}

EbayOutcome TradingApi::search(const Search& search, double now) {
  EbayOutcome outcome;
  // Dropped, the condition would bring items of any condition under a search that says otherwise.
  if (search.refinements.condition != Condition::Any) {
    outcome.failure = EbayFailure::ConditionUnavailable;
    return outcome;
  }
  std::string answer;
  outcome =
      postCall("GetSearchResults", searchRequest(search, settings.authToken, settings.countryCode, now), answer);
  if (!outcome.ok()) return outcome;
  cutAnswer(answer, settings.currencyCode, outcome.items);
  dropOutsidePriceRange(outcome.items, search.refinements);
  dropLeftOut(outcome.items, search.refinements);
  return outcome;
}
