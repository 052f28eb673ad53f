#pragma once
// The user's words for every outcome of a Browse API call: the one place that chooses them. The table of
// eBay's answers and these texts is docs/ebay-answers.md.
#include <string>
#include <vector>

#include "core/ebay/browse/browseclient.h"

// The status text of a failed call. forClock: the failure stops eBay's clock, and a click on the status line
// asks again; otherwise a search failed.
std::string browseFailureText(const BrowseOutcome& outcome, bool forClock);

// What eBay changed in a search it answered anyway, "eBay widened the search: ..."; empty when nothing.
std::string widenedSearchText(const std::vector<EbayMessage>& warnings);
