#pragma once
// The user's words for every failed eBay call, whichever way to eBay it took: the one place that chooses them. The
// table of eBay's answers and these texts is docs/ebay-answers.md.
#include <string>

#include "core/ebay/ebayapi.h"

// The status text of a failed call. forClock: the failure stops eBay's clock, and a click on the status line asks
// again; otherwise a search failed. A failure with no more to say is "Could not connect to eBay".
std::string failureText(const EbayOutcome& outcome, bool forClock);
