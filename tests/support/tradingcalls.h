#pragma once
// One Trading API call made over HTTPS as the program makes it, for tests that speak to the sandbox or the
// transport directly.
#include "core/ebay/trading/tradingcall.h"
#include "core/ebay/transport.h"

inline TransportResult postTradingCall(const TradingAccount& account, const std::string& callName,
                                       const std::string& body, const TransportOptions& options = {}) {
  return httpsCall(tradingRequest(account, callName, body), options);
}
