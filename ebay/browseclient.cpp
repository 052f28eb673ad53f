#include "ebay/browseclient.h"

#include "ebay/browserequest.h"
#include "ebay/datetime.h"

#include <algorithm>

namespace {

BrowseFailure failureOf(const TransportResult& result) {
  if (result.failure == CallFailure::Cancelled) return BrowseFailure::Cancelled;
  if (result.status == 429) return BrowseFailure::CallLimit;
  return BrowseFailure::Other;
}

BrowseOutcome expiredAtOnce() {
  BrowseOutcome outcome;
  outcome.failure = BrowseFailure::Other;
  outcome.logLine = "application token failed: it expired at once";
  return outcome;
}

} // namespace

BrowseClient::BrowseClient(BrowseAccount a, TransportOptions o, ElapsedClock e, HttpsCaller c)
    : account(std::move(a)), options(o), elapsed(e ? std::move(e) : ElapsedClock(sinceBoot)),
      call(c ? std::move(c) : HttpsCaller(httpsCall)) {}

BrowseOutcome BrowseClient::renewToken() {
  HttpsRequest request;
  request.url = account.oauthEndpoint;
  request.headerLines = tokenHeaderLines(account.appId, account.certId);
  request.body = tokenRequestBody();
  request.caCertificates = account.caCertificates;
  const TransportResult result = call(request, options);
  BrowseOutcome outcome;
  outcome.status = result.status;
  if (!result.ok) {
    outcome.failure =
        result.status == 400 || result.status == 401 ? BrowseFailure::KeysRefused : failureOf(result);
    outcome.logLine = failureLine("application token", result);
    return outcome;
  }
  const auto answer = readTokenAnswer(result.body);
  if (!answer) {
    outcome.failure = BrowseFailure::Other;
    outcome.logLine = "application token failed (unreadable answer): no token and lifetime in it";
    return outcome;
  }
  {
    std::lock_guard guard(lock);
    token = answer->accessToken;
    const auto margin = std::min<std::chrono::nanoseconds>(renewalMargin, answer->expiresIn / 10);
    renewAt = elapsed() + answer->expiresIn - margin;
  }
  outcome.ebayTime = parseHttpDate(result.date);
  return outcome;
}

std::optional<std::string> BrowseClient::freshToken() const {
  std::lock_guard guard(lock);
  if (token.empty() || elapsed() >= renewAt) return std::nullopt;
  return token;
}

BrowseOutcome BrowseClient::searchWith(const std::string& url, const std::string& accessToken) {
  HttpsRequest request;
  request.method = "GET";
  request.url = url;
  request.headerLines = searchHeaderLines(accessToken, account.marketplace);
  request.caCertificates = account.caCertificates;
  TransportResult result = call(request, options);
  BrowseOutcome outcome;
  outcome.status = result.status;
  if (result.ok) {
    outcome.body = std::move(result.body);
    return outcome;
  }
  outcome.failure = failureOf(result);
  outcome.logLine = failureLine("Browse search", result);
  return outcome;
}

BrowseOutcome BrowseClient::search(const std::string& url) {
  bool renewed = false;
  auto current = freshToken();
  if (!current) {
    BrowseOutcome renewal = renewToken();
    if (renewal.failure != BrowseFailure::None) return renewal;
    renewed = true;
    current = freshToken();
    if (!current) return expiredAtOnce();
  }
  BrowseOutcome outcome = searchWith(url, *current);
  if (outcome.status != 401 || renewed) return outcome;
  // eBay no longer takes the token (revoked, or our clock was wrong about its age): a new one, once.
  BrowseOutcome renewal = renewToken();
  if (renewal.failure != BrowseFailure::None) return renewal;
  current = freshToken();
  if (!current) return expiredAtOnce();
  return searchWith(url, *current);
}
