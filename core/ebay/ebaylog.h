#pragma once
// The log of eBay calls: one warning line per failed call, per search eBay answered after changing it, and per
// daily budget nearly or wholly spent, shown by default; QT_LOGGING_RULES changes it
// ("trovadex.ebay.warning=false" silences it, "trovadex.ebay.info=true" adds the calls cut short by the close).
#include <cstddef>
#include <string>

#include "core/logging.h"

// The longest line written, in characters: eBay's words in it are cut where they are read, and the line as a
// whole here, so that no answer can fill the log.
inline constexpr std::size_t longestLogLine = 2000;

// One line about an eBay call: a warning, or information only when the call was cut short by the close. The
// line may carry words from eBay or from the HTTP client, so it is written printable, one line whatever it holds.
void logCall(const std::string& line, bool cutShort = false);
