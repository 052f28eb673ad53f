#pragma once
// Every logging category of the program, switched with QT_LOGGING_RULES (e.g. "trovadex.ebay.warning=false"):
//   trovadex.ebay    eBay's calls: a warning per failed call, per search eBay changed, per daily budget nearly or
//                    wholly spent, per day eBay did not tell its limits, and for an SSLKEYLOGFILE ignored; the
//                    calls cut short by the close as information
//   trovadex.watch   the data folder and the watcher's files in it (seen items, searches, the count of eBay's
//                    calls): a warning when one is damaged, refused or cannot be kept, when the folder was open to
//                    others and is made private, for each file of another user's removed from it, and when the
//                    round ends for a spent budget
//   trovadex.status  every text of the status line, off unless asked for ("trovadex.status.debug=true"): lets a
//                    script follow a headless start
// No message in any of them holds a credential.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ebayLog)
Q_DECLARE_LOGGING_CATEGORY(watchLog)
Q_DECLARE_LOGGING_CATEGORY(statusLog)
