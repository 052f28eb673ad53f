#include "sandbox/sandbox.h"

#include <stdexcept>

#include "sandbox/browsefilters.h"
#include "sandbox/replacefile.h"

namespace {
const std::pair<const char*, Fault> faults[] = {
    {"none", Fault::None},
    {"refuse", Fault::Refuse},
    {"http500", Fault::Http500},
    {"http503", Fault::Http503},
    {"hang", Fault::Hang},
    {"close-mid-answer", Fault::CloseMidAnswer},
    {"slow", Fault::Slow},
    {"garbage", Fault::Garbage},
    {"bad-timestamp", Fault::BadTimestamp},
    {"missing-timestamp", Fault::MissingTimestamp},
    {"ebay-error", Fault::EbayError},
    {"extra-items", Fault::ExtraItems},
    {"missing-elements", Fault::MissingElements},
    {"bad-price", Fault::BadPrice},
    {"refused-keys", Fault::RefusedKeys},
    {"expired-token", Fault::ExpiredToken},
    {"call-limit", Fault::CallLimit},
    {"filter-dropped", Fault::FilterDropped},
    {"sort-dropped", Fault::SortDropped},
    {"seller-types-dropped", Fault::SellerTypesDropped},
    {"access-refused", Fault::AccessRefused},
    {"words-refused", Fault::WordsRefused},
    {"search-refused", Fault::SearchRefused},
    {"invalid-scope", Fault::InvalidScope},
};
} // namespace

std::string callNameOf(const HttpRequest& request) {
  const std::string path = request.target.substr(0, request.target.find('?'));
  if (path == oauthTokenPath) return "token";
  if (path == browseSearchPath) return "search";
  if (path == rateLimitsPath) return "limits";
  return request.header("X-EBAY-API-CALL-NAME").value_or("");
}

std::optional<Fault> faultByName(const std::string& name) {
  for (const auto& [text, fault] : faults)
    if (name == text) return fault;
  return std::nullopt;
}

std::vector<std::string> faultNames() {
  std::vector<std::string> names;
  for (const auto& entry : faults) names.emplace_back(entry.first);
  return names;
}

Sandbox::Sandbox(SandboxAccount a, const std::string& caFile, std::uint16_t port, std::size_t catalogueSize)
    : account(std::move(a)), items(Catalogue::generate(catalogueSize)) {
  const SandboxCertificates certificates = makeSandboxCertificates();
  if (!replaceFile(caFile, certificates.caCertificate))
    throw std::runtime_error("sandbox: cannot write the CA file " + caFile);
  server = std::make_unique<HttpsServer>(
      certificates, [this](const HttpRequest& r) { return answer(r); }, port);
}

Sandbox::Sandbox(SandboxAccount a, std::size_t catalogueSize)
    : account(std::move(a)), items(Catalogue::generate(catalogueSize)) {}

Sandbox::~Sandbox() {
  if (server) server->stop();
}

std::uint16_t Sandbox::port() const { return server ? server->port() : 0; }

std::string Sandbox::endpoint() const { return "https://127.0.0.1:" + std::to_string(port()) + "/ws/api.dll"; }

std::string Sandbox::oauthEndpoint() const {
  return "https://127.0.0.1:" + std::to_string(port()) + oauthTokenPath;
}

std::string Sandbox::browseEndpoint() const {
  return "https://127.0.0.1:" + std::to_string(port()) + browseSearchPath;
}

std::string Sandbox::rateLimitsEndpoint() const {
  return "https://127.0.0.1:" + std::to_string(port()) + rateLimitsPath;
}

void Sandbox::expireTokens() { tokens.expireAll(); }

void Sandbox::setSearchLimit(long limit, long remaining) { searches.set(limit, remaining, now()); }

void Sandbox::setTokenLifetime(std::chrono::seconds lifetime) {
  std::lock_guard guard(lock);
  tokenLifetime = lifetime;
}

void Sandbox::setFault(Fault f, const std::string& callName) {
  bool refuse = false;
  {
    std::lock_guard guard(lock);
    if (callName.empty()) {
      fault = f;
      callFaults.clear();
    } else {
      std::erase_if(callFaults, [&](const auto& entry) { return entry.first == callName; });
      callFaults.emplace_back(callName, f);
    }
    refuse = fault == Fault::Refuse;
  }
  // Refusing is the connection's business: it holds for every call.
  if (server) server->setRefusing(refuse);
}

void Sandbox::setSlowPace(std::chrono::milliseconds interval, std::size_t bytes) {
  std::lock_guard guard(lock);
  slowInterval = interval;
  slowBytes = bytes;
}

void Sandbox::setClock(std::optional<SandboxTime> fixed, std::chrono::seconds shift) {
  std::lock_guard guard(lock);
  fixedClock = fixed;
  clockShift = shift;
}

SandboxTime Sandbox::now() const {
  std::lock_guard guard(lock);
  return (fixedClock ? *fixedClock : std::chrono::system_clock::now()) + clockShift;
}

std::vector<HttpRequest> Sandbox::requests() const {
  std::lock_guard guard(lock);
  return {received.begin(), received.end()};
}

void Sandbox::onRequest(std::function<void(const std::string&)> o) {
  std::lock_guard guard(lock);
  observer = std::move(o);
}

void Sandbox::clearRequests() {
  std::lock_guard guard(lock);
  received.clear();
  receivedBodyBytes = 0;
}

std::size_t Sandbox::answeredCalls(const std::string& callName) const {
  std::lock_guard guard(lock);
  const auto found = answered.find(callName);
  return found == answered.end() ? 0 : found->second;
}

HttpReply Sandbox::answer(const HttpRequest& request) {
  Fault active;
  std::chrono::milliseconds interval;
  std::size_t bytes;
  {
    std::lock_guard guard(lock);
    // The latest requests only: they hold the account, and a long run must not grow for ever, nor a thousand
    // bodies of a megabyte each take a gigabyte.
    if (received.size() >= keptRequests) {
      receivedBodyBytes -= received.front().body.size();
      received.pop_front();
    }
    received.push_back(request);
    receivedBodyBytes += request.body.size();
    for (auto older = received.begin(); receivedBodyBytes > keptBodyBytes; ++older) {
      receivedBodyBytes -= older->body.size();
      older->body = std::string();
    }
    active = fault;
    const std::string callName = callNameOf(request);
    // Only the calls it serves are counted by name, so no client grows the tally with names of its own.
    const bool served = callName == "token" || callName == "search" || callName == "limits" ||
                        callName == "GeteBayOfficialTime" || callName == "GetSearchResults";
    const std::string counted = served ? callName : std::string("other");
    ++answered[counted];
    if (observer) observer(counted);
    for (const auto& [name, callFault] : callFaults)
      if (name == callName) active = callFault;
    interval = slowInterval;
    bytes = slowBytes;
  }
  AnswerFaults answerFaults;
  answerFaults.badTimestamp = active == Fault::BadTimestamp;
  answerFaults.missingTimestamp = active == Fault::MissingTimestamp;
  answerFaults.ebayError = active == Fault::EbayError;
  answerFaults.extraItems = active == Fault::ExtraItems;
  answerFaults.missingElements = active == Fault::MissingElements;
  answerFaults.badPrice = active == Fault::BadPrice;
  const std::string callName = callNameOf(request);
  const bool browse = callName == "token" || callName == "search" || callName == "limits";
  const SandboxTime time = now();
  std::chrono::seconds lifetime;
  {
    std::lock_guard guard(lock);
    lifetime = tokenLifetime;
  }
  HttpReply reply = callName == "token"    ? oauthTokenAnswer(request, account, tokens, time, lifetime)
                    : callName == "search" ? browseSearchAnswer(request, tokens, items, time, answerFaults)
                    : callName == "limits" ? searches.answer(request, tokens, time)
                                           : tradingApiAnswer(request, account, items, time, answerFaults);
  // eBay counts a keyset's calls: every search made with a good token counts against the day's limit, and once it
  // is reached eBay refuses the rest. A search without one is refused for that, and counts against no keyset.
  if (callName == "search" && !refusedBearer(request, tokens, time) && !searches.take(time))
    reply = browseError(2001);
  if (browse && active == Fault::EbayError) reply = browseError(12000);
  switch (active) {
  case Fault::Http500:
    reply.status = 500;
    reply.contentType = "text/html";
    reply.body = "<html><body>Internal Server Error</body></html>";
    break;
  case Fault::Http503:
    reply.status = 503;
    reply.contentType = "text/html";
    reply.body = "<html><body>Service Unavailable</body></html>";
    break;
  case Fault::Hang:
    reply.delivery = HttpReply::Delivery::Hang;
    break;
  case Fault::CloseMidAnswer:
    reply.delivery = HttpReply::Delivery::CloseMidAnswer;
    break;
  case Fault::Slow:
    reply.delivery = HttpReply::Delivery::Slow;
    reply.slowInterval = interval;
    reply.slowChunk = bytes;
    break;
  case Fault::Garbage:
    reply.body = browse ? "{\"itemSummaries\": [{\"itemId\": \x1f\x8b garbage \xff\xfe"
                        : "\x1f\x8b garbage \xff\xfe <<<Timestamp not here>>>";
    break;
  case Fault::RefusedKeys:
    if (callName == "token") reply = oauthError(401, "invalid_client", "client authentication failed");
    break;
  case Fault::ExpiredToken:
    if (callName == "search") reply = browseError(1001);
    break;
  case Fault::CallLimit:
    if (browse) reply = browseError(2001);
    break;
  case Fault::FilterDropped:
    if (callName == "search") addBrowseWarning(reply, 12002, {{"filterName", "buyingOptions"}});
    break;
  case Fault::SortDropped:
    if (callName == "search") addBrowseWarning(reply, 12008);
    break;
  case Fault::SellerTypesDropped:
    if (callName == "search")
      addBrowseWarning(reply, 12014,
                       sellerTypesNotServed(request.header("X-EBAY-C-MARKETPLACE-ID").value_or("EBAY_US")));
    break;
  case Fault::AccessRefused:
    if (callName == "search") reply = browseError(1100);
    break;
  case Fault::WordsRefused:
    if (callName == "search") reply = browseError(12516);
    break;
  case Fault::SearchRefused:
    if (callName == "search") reply = browseError(12023);
    break;
  case Fault::InvalidScope:
    if (callName == "token") reply = invalidScopeError();
    break;
  default:
    break;
  }
  // eBay's clock reaches a Browse client only through the Date header, which every answer has.
  if (browse && active == Fault::BadTimestamp)
    reply.headerLines.push_back("Date: Thu, 1O Dec 2O26 O8:24:52 GMT");
  else if (browse && active != Fault::MissingTimestamp)
    reply.headerLines.push_back("Date: " + httpDate(time));
  return reply;
}
