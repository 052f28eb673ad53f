#include "core/ebay/browse/browseclient.h"

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/datetime.h"
#include "core/ebay/ebaylog.h"

#include <algorithm>

namespace {

// No answer, or none of eBay's refusals: the connection's failure.
EbayFailure failureOf(const TransportResult& result) {
  if (result.failure == CallFailure::Cancelled) return EbayFailure::Cancelled;
  if (result.status == 429) return EbayFailure::CallLimit;
  if (result.status == 403) return EbayFailure::AccessRefused;
  return EbayFailure::Other;
}

// The errorIds eBay gives for search words it will not take: none usable (12001), too many matches to
// answer (12023), too short for a search in descriptions (12516).
bool refusesTheWords(const std::vector<EbayMessage>& errors) {
  for (const EbayMessage& error : errors)
    if (error.errorId == 12001 || error.errorId == 12023 || error.errorId == 12516) return true;
  return false;
}

// eBay's way of saying the keyset's budget for the resource is spent: errorId 2001, "Too many requests", in its
// ACCESS domain.
bool spendsTheBudget(const std::vector<EbayMessage>& errors) {
  for (const EbayMessage& error : errors)
    if (error.errorId == 2001 && error.domain == "ACCESS") return true;
  return false;
}

// eBay's own words for a refusal: the message, else the long one.
std::string refusalText(const std::vector<EbayMessage>& errors) {
  for (const EbayMessage& error : errors) {
    if (!error.message.empty()) return error.message;
    if (!error.longMessage.empty()) return error.longMessage;
  }
  return {};
}

// The token service answers as OAuth does: a wrong key is invalid_client (401, or 400 by the standard's
// leave); any other 400 means our request was faulty, not the user's keys.
void readTokenRefusal(const TransportResult& result, BrowseAnswer& outcome) {
  outcome.failure = failureOf(result);
  if (result.failure != CallFailure::HttpStatus || outcome.failure != EbayFailure::Other) return;
  const OAuthError error = readOAuthError(result.body);
  if (result.status == 401 || error.error == "invalid_client")
    outcome.failure = EbayFailure::KeysRefused;
  else if (result.status == 400)
    outcome.failure = EbayFailure::RequestFault;
  else if (result.status >= 400 && result.status < 500) {
    outcome.failure = EbayFailure::TokenRefused;
    outcome.refusal = error.description.empty() ? error.error : error.description;
  }
  if (!error.error.empty()) outcome.logLine += "; eBay says " + error.error + ": " + error.description;
}

// A refused search carries eBay's errors; a 401 is the token's matter and a 5xx eBay's own fault.
void readSearchRefusal(const TransportResult& result, BrowseAnswer& outcome) {
  outcome.failure = failureOf(result);
  if (result.failure != CallFailure::HttpStatus) return;
  outcome.errors = readEbayMessages(result.body, "errors");
  if (!outcome.errors.empty()) outcome.logLine += "; " + describeForLog(outcome.errors);
  if (outcome.failure != EbayFailure::Other || result.status == 401 || result.status < 400 || result.status >= 500)
    return;
  if (refusesTheWords(outcome.errors)) {
    outcome.failure = EbayFailure::WordsRefused;
  } else {
    outcome.failure = EbayFailure::Refused;
    outcome.refusal = refusalText(outcome.errors);
  }
}

// eBay allows a keyset so many tokens a day: past them, none is asked for until eBay's next day.
BrowseAnswer noTokensLeft() {
  BrowseAnswer outcome;
  outcome.failure = EbayFailure::TokensSpent;
  outcome.tokenCall = true;
  outcome.logLine = "application token not asked for: " + tokensSpentText();
  return outcome;
}

BrowseAnswer expiredAtOnce() {
  BrowseAnswer outcome;
  outcome.failure = EbayFailure::Other;
  outcome.tokenCall = true;
  outcome.logLine = "application token failed: it expired at once";
  return outcome;
}

} // namespace

BrowseClient::BrowseClient(BrowseAccount a, TransportOptions o, ElapsedClock e, HttpsCaller c, CallTally t)
    : account(std::move(a)), options(o), elapsed(e ? std::move(e) : ElapsedClock(sinceBoot)),
      call(c ? std::move(c) : HttpsCaller(httpsCall)), clock(elapsed), tally(std::move(t)) {}

BrowseAnswer BrowseClient::renewToken() {
  {
    std::lock_guard guard(lock);
    if (const auto now = clock.now(); now && tokensSpent(*now)) return noTokensLeft();
  }
  HttpsRequest request;
  request.url = account.oauthEndpoint;
  request.headerLines = tokenHeaderLines(account.appId, account.certId);
  request.body = tokenRequestBody();
  request.caCertificates = account.caCertificates;
  const TransportResult result = call(request, options);
  BrowseAnswer outcome;
  outcome.status = result.status;
  outcome.ebayTime = answered(result, Call::Token);
  if (!result.ok) {
    outcome.tokenCall = true;
    outcome.logLine = failureLine("application token", result);
    readTokenRefusal(result, outcome);
    return outcome;
  }
  const auto answer = readTokenAnswer(result.body);
  if (!answer) {
    outcome.tokenCall = true;
    outcome.failure = EbayFailure::Other;
    outcome.logLine = "application token failed (unreadable answer): no token and lifetime in it";
    return outcome;
  }
  {
    std::lock_guard guard(lock);
    token = answer->accessToken;
    const auto margin = std::min<std::chrono::nanoseconds>(renewalMargin, answer->expiresIn / 10);
    renewAt = elapsed() + answer->expiresIn - margin;
  }
  return outcome;
}

std::optional<double> BrowseClient::answered(const TransportResult& result, Call kind) {
  const auto date = parseHttpDate(result.date);
  std::string warning;
  {
    std::lock_guard guard(lock);
    if (date) clock.synchronise(*date);
    // A call eBay answered counts against its budget, whatever the answer said.
    const auto now = clock.now();
    if (result.status != 0 && now && kind != Call::Limits) {
      const int limit = told && told->limit > 0 ? told->limit : CallTally::searchBudget;
      warning = tally.count(kind == Call::Token, *now, limit);
      if (kind == Call::Search) ++searchesSinceTold;
    }
  }
  if (!warning.empty()) logCall(warning);
  return date;
}

BrowseAnswer BrowseClient::clockTime() {
  {
    std::lock_guard guard(lock);
    // Past the day's budget of tokens, the clock goes on from eBay's latest answer.
    const auto now = clock.now();
    if (now && ((!token.empty() && elapsed() < renewAt) || tokensSpent(*now))) {
      BrowseAnswer outcome;
      outcome.ebayTime = now;
      return outcome;
    }
  }
  return renewToken();
}

CallsToday BrowseClient::callsToday() const {
  std::lock_guard guard(lock);
  CallsToday today;
  const auto now = clock.now();
  if (!now) return today;
  const CallTally::Day counted = tally.today(*now);
  today.tokens = counted.tokens;
  today.searches = counted.searches;
  today.countedAt = *now;
  if (told && told->limit > 0) today.searchBudget = told->limit;
  // Once its reset has passed, eBay's count starts again from its limit, which our own count of the day follows.
  if (told && *now < told->reset) {
    today.searchesLeft = std::max(0, told->remaining - searchesSinceTold);
    today.resetAt = told->reset;
  }
  return today;
}

void BrowseClient::noSearchesLeft() {
  std::lock_guard guard(lock);
  const auto now = clock.now();
  if (!now) return;
  // Without eBay's word on when its count starts again, eBay's day is its window.
  if (!told || *now >= told->reset) told = SearchRate{0, 0, ebayDayEnd(*now)};
  told->remaining = 0;
  toldOn = ebayDayNumber(*now);
  searchesSinceTold = 0;
}

bool BrowseClient::tokensSpent(double now) const { return tally.today(now).tokens >= CallTally::tokenBudget; }

std::optional<std::string> BrowseClient::tokenForCall(BrowseAnswer& failure) {
  if (auto current = freshToken()) return current;
  failure = renewToken();
  if (failure.failure != EbayFailure::None) return std::nullopt;
  auto current = freshToken();
  if (!current) failure = expiredAtOnce();
  return current;
}

std::optional<BrowseAnswer> BrowseClient::askSearchRate() {
  long today = 0;
  {
    std::lock_guard guard(lock);
    const auto now = clock.now();
    if (!now || ebayDayNumber(*now) == rateAskedOn) return std::nullopt;
    today = rateAskedOn = ebayDayNumber(*now);
  }
  BrowseAnswer outcome;
  const std::optional<SearchRate> rate = fetchSearchRate(outcome);
  std::lock_guard guard(lock);
  if (rate) {
    told = rate;
    toldOn = today;
    searchesSinceTold = 0;
  } else if (toldOn != today) {
    // What eBay told on an earlier day is no count of this one: the program's own count rules.
    told.reset();
  }
  return outcome;
}

std::optional<SearchRate> BrowseClient::fetchSearchRate(BrowseAnswer& outcome) {
  const auto accessToken = tokenForCall(outcome);
  if (!accessToken) return std::nullopt;
  HttpsRequest request;
  request.method = "GET";
  request.url = rateLimitsUrl(account.rateLimitsEndpoint);
  request.headerLines = {"Authorization:Bearer " + *accessToken, "Accept:application/json"};
  request.caCertificates = account.caCertificates;
  const TransportResult result = call(request, options);
  outcome.status = result.status;
  outcome.ebayTime = answered(result, Call::Limits);
  if (!result.ok) {
    outcome.failure = result.failure == CallFailure::Cancelled ? EbayFailure::Cancelled : EbayFailure::Other;
    outcome.logLine = failureLine("eBay's limits (getRateLimits)", result);
    if (const auto errors = readEbayMessages(result.body, "errors"); !errors.empty())
      outcome.logLine += "; " + describeForLog(errors);
    return std::nullopt;
  }
  // No Content: one of getRateLimits' answers in eBay's contract, with no figures to tell. Nothing failed.
  if (result.status == 204) return std::nullopt;
  const auto rate = readSearchRate(result.body);
  if (!rate) {
    outcome.failure = EbayFailure::Other;
    outcome.logLine =
        "eBay's limits (getRateLimits) failed (unreadable answer): no day's rate of buy.browse in it";
    return std::nullopt;
  }
  const auto now = clock.now();
  if (!now || !resetWithinEbayDay(rate->reset, *now)) {
    outcome.failure = EbayFailure::Other;
    outcome.logLine = "eBay's limits (getRateLimits) failed (unusable answer): its reset, " +
                      formatEbayTime(rate->reset) + ", is not within one of eBay's days";
    return std::nullopt;
  }
  return rate;
}

std::optional<std::string> BrowseClient::freshToken() const {
  std::lock_guard guard(lock);
  if (token.empty() || elapsed() >= renewAt) return std::nullopt;
  return token;
}

BrowseAnswer BrowseClient::searchWith(const std::string& url, const std::string& accessToken) {
  HttpsRequest request;
  request.method = "GET";
  request.url = url;
  request.headerLines = searchHeaderLines(accessToken, account.marketplace, account.userLanguage);
  request.caCertificates = account.caCertificates;
  TransportResult result = call(request, options);
  BrowseAnswer outcome;
  outcome.status = result.status;
  outcome.ebayTime = answered(result, Call::Search);
  if (result.ok) {
    outcome.warnings = readEbayMessages(result.body, "warnings");
    outcome.body = std::move(result.body);
    return outcome;
  }
  outcome.logLine = failureLine("Browse search", result);
  readSearchRefusal(result, outcome);
  if (result.status == 429 && spendsTheBudget(outcome.errors)) noSearchesLeft();
  return outcome;
}

BrowseAnswer BrowseClient::search(const std::string& url) {
  const bool renewed = !freshToken();
  BrowseAnswer renewal;
  auto current = tokenForCall(renewal);
  if (!current) return renewal;
  BrowseAnswer outcome = searchWith(url, *current);
  if (outcome.status != 401 || renewed) return outcome;
  // eBay no longer takes the token (revoked, or our clock was wrong about its age): a new one, once, and none
  // kept meanwhile.
  {
    std::lock_guard guard(lock);
    token.clear();
  }
  current = tokenForCall(renewal);
  if (!current) return renewal;
  return searchWith(url, *current);
}
