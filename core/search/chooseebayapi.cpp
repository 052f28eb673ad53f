#include "core/search/chooseebayapi.h"

#include "core/ebay/browse/browseapi.h"
#include "core/ebay/trading/tradingapi.h"

std::unique_ptr<EbayApi> chooseEbayApi(const Settings& s, const TransportOptions& options, ElapsedClock elapsed,
                                       HttpsCaller call) {
  if (s.browse())
    return std::make_unique<BrowseApi>(
        BrowseSettings{{s.oauthEndpoint, s.browseEndpoint, s.marketplace, s.appId, s.certId, s.caCertificates},
                       s.locatedIn(),
                       s.timeShiftHours},
        options, std::move(elapsed), std::move(call));
  return std::make_unique<TradingApi>(
      TradingSettings{{s.apiEndpoint, s.devId, s.appId, s.certId, s.siteId, s.caCertificates},
                      s.authToken,
                      s.countryCode,
                      s.currencyCode,
                      s.timeShiftHours},
      options, std::move(call));
}
