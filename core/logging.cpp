#include "core/logging.h"

Q_LOGGING_CATEGORY(ebayLog, "trovadex.ebay", QtWarningMsg)
Q_LOGGING_CATEGORY(watchLog, "trovadex.watch", QtInfoMsg)
Q_LOGGING_CATEGORY(statusLog, "trovadex.status", QtInfoMsg)
