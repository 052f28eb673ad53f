#pragma once
// What eBay changed in a Browse search it answered anyway, in the user's words. The table of eBay's answers and
// these texts is docs/ebay-answers.md.
#include <string>
#include <vector>

#include "core/ebay/browse/ebaymessages.h"

// What eBay changed in a search it answered anyway, "eBay widened the search: ..."; empty when nothing.
std::string widenedSearchText(const std::vector<EbayMessage>& warnings);
