#include "sandbox/sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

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
};
// Written to a new file of our own beside the target, then renamed into place: a symbolic link standing at the
// path is replaced, never followed, and another user's file in a shared folder is not ours to replace (the
// rename fails there, and so does the start).
void writeCaFile(const std::string& path, const std::string& pem) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw std::runtime_error("sandbox: cannot write the CA file " + path);
  bool written = ::fchmod(fd, 0644) == 0;
  for (std::size_t done = 0; written && done < pem.size();) {
    const ssize_t n = ::write(fd, pem.data() + done, pem.size() - done);
    written = n > 0;
    done += written ? static_cast<std::size_t>(n) : 0;
  }
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("sandbox: cannot write the CA file " + path);
  }
}

} // namespace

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
  writeCaFile(caFile, certificates.caCertificate);
  server = std::make_unique<HttpsServer>(certificates, [this](const HttpRequest& r) { return answer(r); }, port);
}

Sandbox::~Sandbox() { server->stop(); }

std::uint16_t Sandbox::port() const { return server->port(); }

std::string Sandbox::endpoint() const { return "https://127.0.0.1:" + std::to_string(port()) + "/ws/api.dll"; }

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
  server->setRefusing(refuse);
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
}

HttpReply Sandbox::answer(const HttpRequest& request) {
  Fault active;
  std::chrono::milliseconds interval;
  std::size_t bytes;
  {
    std::lock_guard guard(lock);
    // The latest requests only: they hold the account, and a long run must not grow for ever.
    if (received.size() >= keptRequests) received.pop_front();
    received.push_back(request);
    active = fault;
    const std::string callName = request.header("X-EBAY-API-CALL-NAME").value_or("");
    if (observer) observer(callName);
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
  HttpReply reply = tradingApiAnswer(request, account, items, now(), answerFaults);
  switch (active) {
  case Fault::Http500: reply.status = 500; reply.contentType = "text/html"; reply.body = "<html><body>Internal Server Error</body></html>"; break;
  case Fault::Http503: reply.status = 503; reply.contentType = "text/html"; reply.body = "<html><body>Service Unavailable</body></html>"; break;
  case Fault::Hang: reply.delivery = HttpReply::Delivery::Hang; break;
  case Fault::CloseMidAnswer: reply.delivery = HttpReply::Delivery::CloseMidAnswer; break;
  case Fault::Slow:
    reply.delivery = HttpReply::Delivery::Slow;
    reply.slowInterval = interval;
    reply.slowChunk = bytes;
    break;
  case Fault::Garbage: reply.body = "\x1f\x8b garbage \xff\xfe <<<Timestamp not here>>>"; break;
  default: break;
  }
  return reply;
}
