#pragma once
// The log of eBay calls: one warning line per failed call, shown by default; QT_LOGGING_RULES changes it
// ("trovadex.ebay.warning=false" silences it, "trovadex.ebay.info=true" adds the calls cut short by the close).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ebayLog)
