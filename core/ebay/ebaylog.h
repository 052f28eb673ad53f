#pragma once
// The log of eBay calls: one warning line per failed call, per search eBay answered after changing it, and per
// daily budget nearly or wholly spent, shown by default; QT_LOGGING_RULES changes it
// ("trovadex.ebay.warning=false" silences it, "trovadex.ebay.info=true" adds the calls cut short by the close).
#include <string>

#include "core/logging.h"

// One line about an eBay call: a warning, or information only when the call was cut short by the close. The
// line may carry words from eBay or from the HTTP client, so it is written printable, one line whatever it holds.
void logCall(const std::string& line, bool cutShort = false);
