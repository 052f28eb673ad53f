#pragma once
// One request over HTTPS: the transport knows HTTPS, not eBay. Both ways to eBay make their calls through it.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct TransportOptions {
  std::chrono::milliseconds connectTimeout{12000};
  // No data for this long on the connection ends the call; a slow but steady answer goes on.
  std::chrono::milliseconds idleTimeout{16000};
  // An answer that trickles in more slowly than this for this long ends the call: a peer cannot keep a call
  // alive for ever with a byte now and then.
  long lowSpeedBytesPerSecond = 16;
  std::chrono::seconds lowSpeedTime{60};
  // However steadily it comes, no answer takes longer than this: just above the low-speed limit, an answer of
  // the largest size would otherwise keep a call alive for days.
  std::chrono::milliseconds callTimeout{std::chrono::minutes(3)};
  // A full page of 61 items is about 100 KB; an answer past this ends the call.
  std::size_t maxAnswerBytes = 8 << 20;
  // Once set, a call in flight ends within a few tens of milliseconds.
  const std::atomic<bool>* cancel = nullptr;
};

// Why a call failed, for the log and for the callers that answer a failure differently.
enum class CallFailure { None, Cancelled, Network, Silent, TimedOut, TooLarge, HttpStatus, Client };

struct TransportResult {
  bool ok = false;
  CallFailure failure = CallFailure::None;
  long status = 0;   // the HTTP status, once an answer came
  std::string date;  // the answer's Date header, empty when it had none
  std::string body;  // the answer, byte for byte, also when its status is a refusal
  std::string error; // what went wrong, for the log; never holds a credential
};

struct HttpsRequest {
  std::string method = "POST"; // or "GET"
  std::string url;
  std::vector<std::string> headerLines; // "Name:value"
  std::string body;                     // sent with a POST
  // Extra trusted CAs besides the system's (PEM text), may be empty; trusted only when the address is on this
  // computer.
  std::string caCertificates;
};

// Whether the address's host, read as curl reads it, is this computer (core/text/addresses.h): only such a call
// trusts the request's extra certificates, and it goes straight to its host, never through the proxy the
// environment names (https_proxy).
bool isLoopbackUrl(const std::string& url);

// One request over HTTPS only, no retry, no redirect; anything but a 2xx answer is a failure.
TransportResult httpsCall(const HttpsRequest& request, const TransportOptions& options = {});

// The system's trusted roots are read from its certificate bundle by the first call or by this, and serve every
// call after until the bundle changes (core/ebay/systemroots.h). Gives how many there are: zero when curl names no
// bundle, and then curl reads its own for each call.
std::size_t readSystemRoots();

// How eBay's calls are made: httpsCall, unless a test answers them itself.
using HttpsCaller = std::function<TransportResult(const HttpsRequest&, const TransportOptions&)>;

// One line for the log: the call, the kind of failure and what the HTTP client said. Never a credential.
std::string failureLine(const std::string& callName, const TransportResult& result);
