#pragma once
// A sandbox on loopback and the account that reaches it, for tests that need no window.
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/ebay/browse/browseclient.h"
#include "core/ebay/trading/officialtime.h"
#include "core/ebay/transport.h"
#include "sandbox/sandbox.h"
#include "support/tradingcalls.h"

// The made-up account every test's sandbox accepts.
inline SandboxAccount testAccount() {
  return {"TESTDEV0123456789ABCDEFGHIJKLM", "TESTAPP0123456789ABCDEFGHIJKLM", "TESTCERT-0123-4567-89ab-cdefghij",
          std::string(872, 'T')};
}

struct LoopbackSandbox {
  QTemporaryDir folder;
  SandboxAccount account = testAccount();
  std::string caFile = folder.filePath("ca.pem").toStdString();
  std::unique_ptr<Sandbox> sandbox;
  std::string caCertificates = readCaFile();

  explicit LoopbackSandbox(std::size_t catalogueSize = 3000)
      : sandbox(std::make_unique<Sandbox>(account, caFile, 0, catalogueSize)) {}

  std::string readCaFile() const {
    QFile file(QString::fromStdString(caFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  BrowseAccount browse(const std::string& marketplace = "EBAY_US") const {
    return {sandbox->oauthEndpoint(),
            sandbox->browseEndpoint(),
            sandbox->rateLimitsEndpoint(),
            marketplace,
            account.appId,
            account.certId,
            caCertificates};
  }
  TradingAccount trading() const {
    return {sandbox->endpoint(), account.devId, account.appId, account.certId, "0", caCertificates};
  }
  TransportResult call(const std::string& callName, const std::string& body,
                       TransportOptions options = quick()) const {
    return postTradingCall(trading(), callName, body, options);
  }
  TransportResult officialTime(TransportOptions options = quick()) const {
    return call("GeteBayOfficialTime", officialTimeRequest(account.authToken), options);
  }
  // Short enough that a hanging sandbox costs a test little, long enough for a TLS handshake on a busy
  // machine under a sanitizer (at six tests at once on two cores it took over 1.5 s).
  static TransportOptions quick() {
    TransportOptions options;
    options.connectTimeout = std::chrono::milliseconds(2000);
    options.idleTimeout = std::chrono::milliseconds(3000);
    return options;
  }
};
