#pragma once
// eBay's Trading API of old as the way to eBay: GeteBayOfficialTime for the clock, GetSearchResults for a search.
#include <string>

#include "core/ebay/ebayapi.h"
#include "core/ebay/trading/tradingcall.h"

struct TradingSettings {
  TradingAccount account;
  std::string authToken;    // the user's token, inside every request body; never logged
  std::string countryCode;  // the items' country
  std::string currencyCode; // the prices read
  unsigned timeShiftHours = 0;
};

class TradingApi : public EbayApi {
public:
  // elapsed: this machine's clock, which moves eBay's on; call: how the calls are made, httpsCall when empty.
  TradingApi(TradingSettings settings, TransportOptions options, ElapsedClock elapsed = sinceBoot,
             HttpsCaller call = httpsCall);

  // GeteBayOfficialTime's Timestamp, less the time shift, is eBay's clock; no other answer tells the time.
  EbayOutcome officialTime() override;
  std::optional<double> ebayTimeNow() const override { return clock.now(); }
  // Its answer tells no condition, so a search that asks for one is refused; the price range and the words to
  // leave out are applied here to the items eBay found.
  EbayOutcome search(const Search& search, double now) override;
  std::string priceCurrency() const override { return settings.currencyCode; }
  bool takesCondition() const override { return false; }

private:
  // One Trading API call, every call of this way to eBay; a failed one is logged, and its outcome says how.
  EbayOutcome postCall(const std::string& callName, const std::string& body, std::string& answer);

  TradingSettings settings;
  TransportOptions options;
  HttpsCaller call;
  EbayClock clock;
};
