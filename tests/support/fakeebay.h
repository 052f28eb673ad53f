#pragma once
// eBay as a core test wants it, behind the one interface: every search answered with the outcome set last, what
// was asked noted, the clock and the day's count as the test sets them.
#include <optional>

#include "core/ebay/ebayapi.h"

class FakeEbay : public EbayApi {
public:
  EbayOutcome answer;
  Search askedFor;
  double askedAt = 0;
  std::optional<double> clock;     // eBay's time now, as the test sets it
  std::optional<CallsToday> today; // none: a way to eBay that does not count its calls
  bool unbounded = false;          // as the Browse API's "Whenever"

  EbayOutcome officialTime() override { return {}; }
  std::optional<double> ebayTimeNow() const override { return clock; }
  EbayOutcome search(const Search& search, double at) override {
    askedFor = search;
    askedAt = at;
    return answer;
  }
  std::string priceCurrency() const override { return "USD"; }
  bool wheneverUnbounded() const override { return unbounded; }
  std::optional<CallsToday> callsToday() const override { return today; }
};
