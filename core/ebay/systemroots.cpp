#include "core/ebay/systemroots.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <optional>

namespace {

// The bundle's modification time, or nothing when it cannot be looked at.
std::optional<std::chrono::nanoseconds> modified(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
}

// Every certificate of the bundle, or nothing when it cannot be read whole.
std::optional<std::vector<X509*>> readBundle(const std::string& path) {
  std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "r"), BIO_free);
  if (!file) return std::nullopt;
  std::vector<X509*> certificates;
  while (X509* certificate = PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr))
    certificates.push_back(certificate);
  // The end of the bundle reads as "no start line"; anything else stopped the reading half-way, and a part of
  // the roots must not stand for all of them.
  const unsigned long last = ERR_peek_last_error();
  ERR_clear_error();
  if (ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE && !certificates.empty())
    return certificates;
  for (X509* certificate : certificates) X509_free(certificate);
  return std::nullopt;
}

// Where curl would look for the system's roots: its bundle or its folder; empty when it names none.
std::string curlDefault(CURLINFO info) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  char* path = nullptr;
  if (!easy || curl_easy_getinfo(easy.get(), info, &path) != CURLE_OK || !path) return {};
  return path;
}

} // namespace

TrustedRoots::TrustedRoots(std::vector<X509*> c, std::string f)
    : certificates(std::move(c)), folder(std::move(f)) {}

TrustedRoots::~TrustedRoots() {
  for (X509* certificate : certificates) X509_free(certificate);
}

void TrustedRoots::addTo(X509_STORE* store) const {
  for (X509* certificate : certificates) X509_STORE_add_cert(store, certificate);
  if (!folder.empty()) X509_STORE_load_path(store, folder.c_str());
}

SystemRoots::SystemRoots(std::string b, std::string f, std::chrono::seconds r)
    : bundle(std::move(b)), folder(std::move(f)), recheck(r) {}

std::shared_ptr<const TrustedRoots> SystemRoots::current() {
  std::lock_guard guard(lock);
  const Clock::time_point now = Clock::now();
  if (looked && now - lastLook < recheck) return roots;
  looked = true;
  lastLook = now;
  const auto time = modified(bundle);
  if (!time || *time == readModified) return roots;
  if (auto certificates = readBundle(bundle)) {
    roots = std::make_shared<const TrustedRoots>(std::move(*certificates), folder);
    readModified = *time;
  }
  return roots;
}

SystemRoots& systemRoots() {
  static SystemRoots roots(curlDefault(CURLINFO_CAINFO), curlDefault(CURLINFO_CAPATH), std::chrono::hours(1));
  return roots;
}
