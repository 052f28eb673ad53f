#include "core/ebay/trading/tradingcall.h"

std::vector<std::string> tradingHeaderLines(const TradingAccount& a, const std::string& callName) {
  return {
      "X-EBAY-API-COMPATIBILITY-LEVEL:451",
      "X-EBAY-API-SESSION-CERTIFICATE:" + a.devId + ";" + a.appId + ";" + a.certId,
      "X-EBAY-API-DEV-NAME:" + a.devId,
      "X-EBAY-API-APP-NAME:" + a.appId,
      "X-EBAY-API-CERT-NAME:" + a.certId,
      "X-EBAY-API-CALL-NAME:" + callName,
      "X-EBAY-API-SITEID:" + a.siteId,
  };
}

HttpsRequest tradingRequest(const TradingAccount& account, const std::string& callName, const std::string& body) {
  HttpsRequest request;
  request.url = account.endpoint;
  request.headerLines = tradingHeaderLines(account, callName);
  request.headerLines.push_back("Content-Type:text/xml");
  request.body = body;
  request.caCertificates = account.caCertificates;
  return request;
}
