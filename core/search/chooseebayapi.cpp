#include "core/search/chooseebayapi.h"

#include "core/ebay/browse/browseapi.h"
#include "core/ebay/trading/tradingapi.h"
#include "core/search/callsfile.h"

std::unique_ptr<EbayApi> chooseEbayApi(const Settings& s, const TransportOptions& options,
                                       const QString& callsFile, ElapsedClock elapsed, HttpsCaller call,
                                       const QLocale& desktop) {
  // Only the Browse API is held to a daily budget that the program counts.
  if (s.browse())
    return std::make_unique<BrowseApi>(
        BrowseSettings{{s.oauthEndpoint, s.browseEndpoint, s.rateLimitsEndpoint, s.marketplace, s.appId, s.certId,
                        s.caCertificates, QLocale::languageToCode(desktop.language()).toStdString()},
                       s.locatedIn(),
                       s.timeShiftHours,
                       s.dailySearchBudget(),
                       callsFile.isEmpty() ? CallTally() : keptCallTally(callsFile)},
        options, std::move(elapsed), std::move(call));
  return std::make_unique<TradingApi>(
      TradingSettings{{s.apiEndpoint, s.devId, s.appId, s.certId, s.siteId, s.caCertificates},
                      s.authToken,
                      s.countryCode,
                      s.currencyCode,
                      s.timeShiftHours},
      options, std::move(elapsed), std::move(call));
}
