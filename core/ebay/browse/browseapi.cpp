#include "core/ebay/browse/browseapi.h"

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/browse/browseresults.h"
#include "core/ebay/browse/browsetexts.h"
#include "core/ebay/ebaylog.h"

BrowseApi::BrowseApi(BrowseSettings s, TransportOptions options, ElapsedClock elapsed, HttpsCaller call)
    : settings(std::move(s)), client(settings.account, std::move(options), std::move(elapsed),
                                     call ? std::move(call) : HttpsCaller(httpsCall), std::move(settings.tally)) {}

EbayOutcome BrowseApi::outcomeOf(const BrowseAnswer& call) const {
  EbayOutcome outcome = static_cast<const EbayOutcome&>(call);
  // A refused token call leaves no token, and so no clock: eBay's time must be asked for again.
  outcome.clockLost =
      call.tokenCall && (call.failure == EbayFailure::KeysRefused || call.failure == EbayFailure::RequestFault);
  // Cut short by the close: no connection failed, and there is nothing to tell the user.
  if (!outcome.ok()) logCall(call.logLine, outcome.failure == EbayFailure::Cancelled);
  return outcome;
}

EbayOutcome BrowseApi::officialTime() {
  const BrowseAnswer clock = client.clockTime();
  EbayOutcome outcome = outcomeOf(clock);
  if (outcome.ok() && !clock.ebayTime) {
    // An answer without a readable Date is no time at all.
    logCall("application token: the answer has no readable Date header, so no time");
    outcome.failure = EbayFailure::Other;
  }
  return outcome;
}

EbayOutcome BrowseApi::search(const Search& search, double now) {
  // Words eBay would cut or refuse are never sent: the user hears why at once.
  if (const EbayFailure problem = browseWordsProblem(search); problem != EbayFailure::None) {
    EbayOutcome outcome;
    outcome.failure = problem;
    return outcome;
  }
  const BrowseAnswer call = client.search(browseSearchUrl(settings.account.searchEndpoint, search,
                                                          settings.account.marketplace, now, settings.locatedIn));
  EbayOutcome outcome = outcomeOf(call);
  if (!outcome.ok()) return outcome;
  if (!readBrowseAnswer(call.body, outcome.items, browseItemsAsked(search))) {
    logCall("Browse search failed (unreadable answer): not a JSON object");
    outcome.failure = EbayFailure::Other;
    return outcome;
  }
  dropLeftOut(outcome.items, search.refinements);
  if (!call.warnings.empty())
    logCall("Browse search: eBay answered a changed search: " + describeForLog(call.warnings));
  outcome.widened = widenedSearchText(call.warnings);
  return outcome;
}

std::optional<double> BrowseApi::ebayTimeNow() const {
  const std::optional<double> date = client.ebayTime();
  if (!date) return std::nullopt;
  return *date - settings.timeShiftHours / 24.0;
}

std::string BrowseApi::priceCurrency() const { return marketplacePriceCurrency(settings.account.marketplace); }

std::optional<CallsToday> BrowseApi::callsToday() const {
  CallsToday today = client.callsToday();
  if (settings.dailySearches && *settings.dailySearches < today.searchBudget) {
    today.searchBudget = *settings.dailySearches;
    today.yourBudget = true;
  }
  return today;
}

void BrowseApi::askLimits() {
  // Without eBay's word, the program's own count and eBay's default budget go on: a line in the log, no more.
  if (const auto asked = client.askSearchRate(); asked && asked->failure != EbayFailure::None)
    logCall(asked->logLine + "; Trovadex goes by its own count of eBay's day",
            asked->failure == EbayFailure::Cancelled);
}
