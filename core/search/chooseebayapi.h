#pragma once
// The one place that knows there are two ways to eBay: the settings choose one, once, as the program starts.
#include <QLocale>
#include <QString>
#include <memory>

#include "core/ebay/clock.h"
#include "core/ebay/ebayapi.h"
#include "core/ebay/transport.h"
#include "core/settings/settings.h"

// callsFile: where the calls of eBay's day are kept across restarts (none when empty); elapsed: this machine's
// clock, which moves eBay's on; call: how eBay's calls are made, httpsCall when empty; desktop: the user's locale,
// whose language eBay's texts come in where the marketplace has two.
std::unique_ptr<EbayApi> chooseEbayApi(const Settings& settings, const TransportOptions& options,
                                       const QString& callsFile, ElapsedClock elapsed = sinceBoot,
                                       HttpsCaller call = httpsCall, const QLocale& desktop = QLocale::system());
