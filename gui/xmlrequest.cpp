// Every eBay call of the program, and the report of a failed one.
#include <QPushButton>

#include "core/ebay/ebaylog.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "gui/workers/guicall.h"

namespace {
const std::string officialTimeCall = "GeteBayOfficialTime";
const std::string searchCall = "GetSearchResults";
} // namespace

std::string TForm1::XMLRequest(const std::string& request, const std::string& callName) {
  const TradingAccount account{config.apiEndpoint, config.devId,  config.appId,
                               config.certId,      config.siteId, config.caCertificates};
  TransportResult result = options.ebayCall(tradingRequest(account, callName, request), transport);
  if (result.ok) return std::move(result.body);
  // Cut short by the close: no connection failed, and the closing text stays.
  if (result.failure == CallFailure::Cancelled) {
    logCall(failureLine(callName, result), true);
    throw ETransportFailure(result.error);
  }
  logCall(failureLine(callName, result));
  // A failure belongs to the work that made the call, whatever else is in progress. It is raised to the
  // caller only once it has been reported; otherwise the caller gets an empty answer.
  if (callName == officialTimeCall && timeSyncRequested) {
    runOnGui([this] { reportTimeSyncFailure(); });
    throw ETransportFailure(result.error);
  }
  if (callName == searchCall && searchRequested) {
    runOnGui([this] { reportSearchFailure(); });
    throw ETransportFailure(result.error);
  }
  return {};
}

void TForm1::reportTimeSyncFailure(const std::string& text) {
  setStatusText(text);
  timeSyncRequested = false;
  timeSynced = false;
  timeSyncFailed = true;
}

void TForm1::reportSearchFailure(const std::string& text) {
  setStatusText(text);
  endSearchRequest();
}

void TForm1::endSearchRequest() {
  searchRequested = false;
  Button3->setEnabled(true);
}

void TForm1::lblStatusClick() {
  if (!timeSyncFailed || shuttingDown) return;
  timeSyncFailed = false;
  if (!timeSynced) timeSyncRequested = true;
  Timer3.start();
}
