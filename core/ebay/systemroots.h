#pragma once
// The system's trusted roots: read from its certificate bundle once and kept, because OpenSSL takes tens of
// milliseconds of processor time to read some 140 certificates, which each call paid again; and read again when
// the bundle changes, so that a program left in the tray for weeks follows a ca-certificates update.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using X509 = struct x509_st;
using X509_STORE = struct x509_store_st;

// One reading of the bundle, and the hashed folder of roots the system keeps besides (a root may live only
// there). It lives as long as the calls that use it.
class TrustedRoots {
public:
  TrustedRoots(std::vector<X509*> certificates, std::string folder);
  ~TrustedRoots();
  TrustedRoots(const TrustedRoots&) = delete;
  TrustedRoots& operator=(const TrustedRoots&) = delete;

  std::size_t size() const { return certificates.size(); }
  // Trusts them in the store: every certificate of the bundle, and the folder's roots, looked up as needed (a
  // folder that is missing adds nothing).
  void addTo(X509_STORE* store) const;

private:
  std::vector<X509*> certificates;
  std::string folder;
};

class SystemRoots {
public:
  // The bundle and folder curl would read for each call; the bundle's modification time is looked at again
  // no more often than `recheck`.
  SystemRoots(std::string bundle, std::string folder, std::chrono::seconds recheck);
  // The roots now. Null when the bundle cannot be read whole and never could: curl then reads its own for each
  // call. A bundle read half-way (being rewritten) leaves the roots read before, and is read again at the next
  // look.
  std::shared_ptr<const TrustedRoots> current();

private:
  using Clock = std::chrono::steady_clock;
  const std::string bundle, folder;
  const std::chrono::seconds recheck;
  std::mutex lock;
  std::shared_ptr<const TrustedRoots> roots;
  Clock::time_point lastLook;
  bool looked = false;
  std::chrono::nanoseconds readModified{-1};
};

// The program's: curl's own bundle and folder, looked at once an hour.
SystemRoots& systemRoots();
