#pragma once
#include <string>

// A CA made at start and a server certificate it signed for 127.0.0.1 and localhost, all in PEM.
struct SandboxCertificates {
  std::string caCertificate;
  std::string serverCertificate;
  std::string serverKey;
};

// Throws std::runtime_error when OpenSSL cannot make them.
SandboxCertificates makeSandboxCertificates();
