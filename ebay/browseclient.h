#pragma once
// eBay's Browse API, the calls: the application token, kept in memory and reused until shortly before it
// expires, and the search made with it. Both workers use one client; it is safe between threads.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "ebay/clock.h"
#include "ebay/transport.h"

struct BrowseAccount {
  std::string oauthEndpoint;
  std::string searchEndpoint;
  std::string marketplace;
  std::string appId, certId;
  std::string caCertificates; // extra trusted CAs (PEM text), may be empty
};

enum class BrowseFailure {
  None,
  Cancelled,   // the program is closing
  KeysRefused, // eBay refused the application keys (the token call answered 400 or 401)
  CallLimit,   // eBay's daily call limit is reached (429)
  Other,       // no connection, no answer, or an answer that could not be used
};

struct BrowseOutcome {
  BrowseFailure failure = BrowseFailure::None;
  long status = 0;                // the HTTP status of the last call
  std::string body;               // the search's answer
  std::optional<double> ebayTime; // the token answer's Date header, as days; empty when it had none
  std::string logLine;            // for the log when the call failed; never holds a credential
};

class BrowseClient {
public:
  // call: how the calls are made, httpsCall when empty.
  BrowseClient(BrowseAccount account, TransportOptions options, ElapsedClock elapsed = sinceBoot,
               HttpsCaller call = httpsCall);

  // Asks for a new token, which replaces the kept one, and reads eBay's time from the answer.
  BrowseOutcome renewToken();
  // One search of that address with the kept token, asked for first when there is none or it is about to
  // expire. A token eBay no longer takes (401) is renewed once and the search repeated.
  BrowseOutcome search(const std::string& url);

  // A kept token is renewed this long before eBay says it expires, or at nine tenths of a shorter life.
  static constexpr std::chrono::seconds renewalMargin{300};

private:
  std::optional<std::string> freshToken() const;
  BrowseOutcome searchWith(const std::string& url, const std::string& token);

  BrowseAccount account;
  TransportOptions options;
  ElapsedClock elapsed;
  HttpsCaller call;
  mutable std::mutex lock;
  std::string token;                   // never logged, shown or written
  std::chrono::nanoseconds renewAt{0}; // on the elapsed clock
};
