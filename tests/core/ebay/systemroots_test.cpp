// The system's roots follow its bundle when it changes, and its hashed folder counts besides.
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "core/ebay/systemroots.h"
#include "sandbox/certificates.h"

using namespace std::chrono_literals;

namespace {

void write(const std::string& path, const std::string& text) {
  static int writes = 0;
  std::ofstream(path, std::ios::trunc) << text;
  // A new modification time each time, however fast the writes come.
  std::filesystem::last_write_time(path,
                                   std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++writes));
}

X509* certificate(const std::string& pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                BIO_free);
  return PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
}

std::size_t size(const std::shared_ptr<const TrustedRoots>& roots) { return roots ? roots->size() : 0; }

} // namespace

TEST(SystemRoots, TheBundleIsReadAgainWhenItChangesAtMostOncePerLook) {
  const SandboxCertificates first = makeSandboxCertificates(), second = makeSandboxCertificates();
  QTemporaryDir folder;
  const std::string bundle = folder.filePath("ca-certificates.crt").toStdString();
  write(bundle, first.caCertificate);
  SystemRoots everyTime(bundle, "", 0s), hourly(bundle, "", 1h);
  EXPECT_EQ(size(everyTime.current()), 1u);
  EXPECT_EQ(size(hourly.current()), 1u);

  write(bundle, first.caCertificate + second.caCertificate); // an update of ca-certificates
  EXPECT_EQ(size(everyTime.current()), 2u);
  EXPECT_EQ(size(hourly.current()), 1u) << "looked at again within the hour";

  // Caught half-way through a rewrite: the roots read before stay, and the next look reads it again.
  const auto before = everyTime.current();
  write(bundle, first.caCertificate + second.caCertificate.substr(0, second.caCertificate.size() / 2));
  EXPECT_EQ(everyTime.current(), before);
  write(bundle, second.caCertificate);
  EXPECT_EQ(size(everyTime.current()), 1u);
  EXPECT_EQ(before->size(), 2u) << "a call still using the roots read before keeps them";

  SystemRoots missing(folder.filePath("none.crt").toStdString(), "", 0s);
  EXPECT_EQ(missing.current(), nullptr);
}

// Debian keeps every root in /etc/ssl/certs as hashed links too, and a root added there alone is trusted.
TEST(SystemRoots, ARootOnlyInTheHashedFolderIsTrusted) {
  const SandboxCertificates inFolder = makeSandboxCertificates();
  QTemporaryDir folder;
  X509* root = certificate(inFolder.caCertificate);
  char name[16];
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(root));
  X509_free(root);
  write(folder.filePath(name).toStdString(), inFolder.caCertificate);

  X509* server = certificate(inFolder.serverCertificate);
  for (const bool withFolder : {true, false}) {
    const TrustedRoots roots({}, withFolder ? folder.path().toStdString() : "");
    X509_STORE* store = X509_STORE_new();
    roots.addTo(store);
    X509_STORE_CTX* check = X509_STORE_CTX_new();
    X509_STORE_CTX_init(check, store, server, nullptr);
    EXPECT_EQ(X509_verify_cert(check) == 1, withFolder);
    X509_STORE_CTX_free(check);
    X509_STORE_free(store);
  }
  X509_free(server);
}
