#include "ebay/ebaylog.h"

Q_LOGGING_CATEGORY(ebayLog, "trovadex.ebay", QtWarningMsg)
