#pragma once
// A call of eBay's Trading API: a POST of an XML text with eBay's seven header lines.
#include <string>
#include <vector>

#include "core/ebay/transport.h"

struct TradingAccount {
  std::string endpoint;
  std::string devId, appId, certId, siteId;
  std::string caCertificates; // extra trusted CAs besides the system's (PEM text, read once), may be empty
};

// The seven header lines, in eBay's order, without a blank after the colon.
std::vector<std::string> tradingHeaderLines(const TradingAccount& account, const std::string& callName);

// One Trading API call: a POST of an XML body with the account's header lines.
HttpsRequest tradingRequest(const TradingAccount& account, const std::string& callName, const std::string& body);
