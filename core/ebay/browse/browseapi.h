#pragma once
// eBay's Browse API as the way to eBay: the application token's answer tells eBay's time, item_summary/search
// searches, and every answer's Date keeps the clock.
#include <string>

#include "core/ebay/browse/browseclient.h"
#include "core/ebay/ebayapi.h"

struct BrowseSettings {
  BrowseAccount account;
  std::string locatedIn; // the country the items are located in; empty for anywhere
  unsigned timeShiftHours = 0;
};

class BrowseApi : public EbayApi {
public:
  // call: how the calls are made, httpsCall when empty.
  BrowseApi(BrowseSettings settings, TransportOptions options, ElapsedClock elapsed = sinceBoot,
            HttpsCaller call = httpsCall);

  EbayOutcome officialTime() override;
  EbayOutcome search(const SearchChoices& choices, double now) override;
  std::optional<CallTally::Today> callsToday() const override;

private:
  // The outcome of a call the client has made: a failed one logged, eBay's time less the shift.
  EbayOutcome outcomeOf(const BrowseOutcome& call) const;

  BrowseSettings settings;
  BrowseClient client;
};
