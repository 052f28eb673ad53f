#pragma once
// eBay's Browse API as the way to eBay: the application token's answer tells eBay's time, item_summary/search
// searches, every answer's Date keeps the clock, and eBay's Developer Analytics API tells the day's limits.
#include <optional>
#include <string>

#include "core/ebay/browse/browseclient.h"
#include "core/ebay/ebayapi.h"

struct BrowseSettings {
  BrowseAccount account;
  std::string locatedIn; // the country the items are located in; empty for anywhere
  unsigned timeShiftHours = 0;
  std::optional<int> dailySearches; // the user's own budget of searches a day, below eBay's; none: eBay's
  CallTally tally;                  // the calls of eBay's day made before, and where they are kept
};

class BrowseApi : public EbayApi {
public:
  // call: how the calls are made, httpsCall when empty.
  BrowseApi(BrowseSettings settings, TransportOptions options, ElapsedClock elapsed = sinceBoot,
            HttpsCaller call = httpsCall);

  EbayOutcome officialTime() override;
  std::optional<double> ebayTimeNow() const override;
  // eBay filters by the price range and the condition; the words to leave out are left out here.
  EbayOutcome search(const Search& search, double now) override;
  std::string priceCurrency() const override;
  // Fixed-price listings run until they are cancelled, often for years: eBay searches them however old.
  bool wheneverUnbounded() const override { return true; }
  std::optional<CallsToday> callsToday() const override;
  void askLimits() override;

private:
  // The outcome of a call the client has made: a failed one logged, eBay's time less the shift.
  EbayOutcome outcomeOf(const BrowseAnswer& call) const;

  BrowseSettings settings;
  BrowseClient client;
};
