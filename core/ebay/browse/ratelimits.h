#pragma once
// eBay's own count of an application's Browse API searches: its Developer Analytics API's getRateLimits, asked
// with the same application token as the searches, and counted against that API's budget, not the Browse API's.
#include <optional>
#include <string>
#include <string_view>

// The day's searches eBay allows the keyset, those left, and when eBay's count starts again (eBay's clock).
struct SearchRate {
  int limit = 0;
  int remaining = 0;
  double reset = 0;
};

// The address that asks for the Browse API's limits alone.
std::string rateLimitsUrl(const std::string& endpoint);

// The day's rate of the searches (resource buy.browse, a window of a day) in getRateLimits' answer,
// {"rateLimits": [{"resources": [{"name": "buy.browse", "rates": [{"limit", "remaining", "reset",
// "timeWindow"}]}]}]}; empty when the answer holds none that makes sense.
std::optional<SearchRate> readSearchRate(std::string_view json);

// Whether a reset eBay told at that moment of eBay's clock is one of eBay's day: no further from now than one of
// eBay's days, the end of eBay's day or 24 hours on, whichever is later (or a day back). A count whose reset lies
// beyond would hold the searches back for days.
bool resetWithinEbayDay(double reset, double now);
