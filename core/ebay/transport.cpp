#include "core/ebay/transport.h"

#include "core/ebay/systemroots.h"
#include "core/text/addresses.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QString>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
  void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct CallState {
  std::string answer;
  std::size_t maxAnswer = 0;
  bool tooLarge = false;
  Clock::time_point lastActivity = Clock::now();
  curl_off_t lastCount = 0;
  const std::string* caCertificates = nullptr; // the extra CAs' PEM text; null when there are none
  std::shared_ptr<const TrustedRoots> roots;   // the system's; null: curl reads them itself
  std::string date;
};

// Nothing may unwind through libcurl's C frames: a refused byte count ends the call instead.
size_t onBody(char* data, size_t size, size_t count, void* user) noexcept {
  auto* state = static_cast<CallState*>(user);
  const std::size_t bytes = size * count;
  if (bytes > state->maxAnswer - std::min(state->maxAnswer, state->answer.size())) {
    state->tooLarge = true;
    return 0;
  }
  try {
    state->answer.append(data, bytes);
  } catch (...) {
    state->tooLarge = true;
    return 0;
  }
  state->lastActivity = Clock::now();
  return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) noexcept {
  auto* state = static_cast<CallState*>(user);
  state->lastActivity = Clock::now();
  const std::size_t bytes = size * count;
  constexpr std::string_view name = "date:";
  std::string_view line(data, bytes);
  if (line.size() > name.size() && std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
      })) {
    line.remove_prefix(name.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
      line.remove_suffix(1);
    try {
      state->date.assign(line);
    } catch (...) {
      return 0;
    }
  }
  return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) noexcept {
  auto* state = static_cast<CallState*>(user);
  if (dlnow + ulnow != state->lastCount) {
    state->lastCount = dlnow + ulnow;
    state->lastActivity = Clock::now();
  }
  return 0;
}

// The roots the call trusts: the system's, and the local sandbox's CA when there is one, added to them rather
// than put in their place.
CURLcode trustRoots(CURL*, void* sslContext, void* user) noexcept {
  const auto* state = static_cast<const CallState*>(user);
  auto* context = static_cast<SSL_CTX*>(sslContext);
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  if (state->roots) {
    store = X509_STORE_new();
    if (!store) return CURLE_OUT_OF_MEMORY;
    SSL_CTX_set_cert_store(context, store); // the context owns it now
    state->roots->addTo(store);
  }
  if (!state->caCertificates) return CURLE_OK;
  std::unique_ptr<BIO, decltype(&BIO_free)> text(
      BIO_new_mem_buf(state->caCertificates->data(), static_cast<int>(state->caCertificates->size())), BIO_free);
  if (!text) return CURLE_OUT_OF_MEMORY;
  int added = 0;
  while (X509* certificate = PEM_read_bio_X509(text.get(), nullptr, nullptr, nullptr)) {
    added += X509_STORE_add_cert(store, certificate);
    X509_free(certificate); // the store keeps its own reference
  }
  ERR_clear_error();
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// curl treats "Name:" as "remove this header"; "Name;" sends it with an empty value.
std::string headerForCurl(const std::string& line) {
  if (!line.empty() && line.back() == ':') return line.substr(0, line.size() - 1) + ";";
  return line;
}

} // namespace

bool isLoopbackUrl(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  char* found = nullptr;
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_HOST, &found, 0) != CURLUE_OK)
    return false;
  QString host = QString::fromUtf8(found);
  curl_free(found);
  // curl gives an IPv6 address in its brackets, as the address writes it.
  if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
  return isLoopbackHost(host);
}

std::size_t readSystemRoots() {
  const auto roots = systemRoots().current();
  return roots ? roots->size() : 0;
}

TransportResult httpsCall(const HttpsRequest& request, const TransportOptions& options) {
  TransportResult result;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) {
    result.failure = CallFailure::Client;
    result.error = "cannot create an HTTP client";
    return result;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);

  // Only a call that stays on this computer (the sandbox) trusts the extra certificates, which must never vouch
  // for eBay's servers; and it goes straight there, since a proxy elsewhere cannot reach this computer's servers.
  const bool loopback = isLoopbackUrl(request.url);
  CallState state;
  if (loopback && !request.caCertificates.empty()) state.caCertificates = &request.caCertificates;
  state.maxAnswer = options.maxAnswerBytes;
  std::unique_ptr<curl_slist, ListDeleter> headers;
  curl_slist* list = nullptr;
  for (const auto& line : request.headerLines) list = curl_slist_append(list, headerForCurl(line).c_str());
  list = curl_slist_append(list, "Expect:"); // no 100-continue round trip
  headers.reset(list);

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // The account travels in the headers: never in the clear, whatever the configuration says.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  if (loopback) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  if (request.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.lowSpeedTime.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.callTimeout.count()));
#if LIBCURL_VERSION_NUM >= 0x075700
  // A name lookup still running when the call is cut short is left behind, not waited for, so the close
  // stays prompt.
  curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
#endif
  curl_easy_setopt(h, CURLOPT_SSLVERSION,
                   static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_DEFAULT));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  state.roots = systemRoots().current();
  if (state.roots) {
    // Verification stays on; only the reading of the bundle is ours.
    curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
  if (state.roots || state.caCertificates) {
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, trustRoots);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &state);
  }

  // The multi interface lets us look at the cancel flag and the idle clock between short waits.
  curl_multi_add_handle(multi.get(), h);
  CURLcode outcome = CURLE_OK;
  bool finished = false;
  state.lastActivity = Clock::now();
  while (!finished) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result.failure = CallFailure::Client;
      result.error = "the HTTP client failed";
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
      if (message->msg == CURLMSG_DONE) {
        outcome = message->data.result;
        finished = true;
      }
    if (finished) break;
    if (options.cancel && options.cancel->load()) {
      result.failure = CallFailure::Cancelled;
      result.error = "cancelled: the program is closing";
      break;
    }
    if (Clock::now() - state.lastActivity > options.idleTimeout) {
      result.failure = CallFailure::Silent;
      result.error = "no data from the server for " + std::to_string(options.idleTimeout.count()) + " ms";
      break;
    }
    curl_multi_poll(multi.get(), nullptr, 0, 25, nullptr);
  }
  curl_multi_remove_handle(multi.get(), h);

  if (!finished) return result;
  if (outcome != CURLE_OK) {
    result.failure = state.tooLarge                        ? CallFailure::TooLarge
                     : outcome == CURLE_OPERATION_TIMEDOUT ? CallFailure::TimedOut
                                                           : CallFailure::Network;
    result.error = state.tooLarge
                       ? "the answer is larger than " + std::to_string(options.maxAnswerBytes) + " bytes"
                   : errorBuffer[0] ? std::string(errorBuffer)
                                    : std::string(curl_easy_strerror(outcome));
    return result;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  result.date = std::move(state.date);
  result.body = std::move(state.answer);
  if (result.status < 200 || result.status > 299) {
    result.failure = CallFailure::HttpStatus;
    result.error = "HTTP status " + std::to_string(result.status);
    return result;
  }
  result.ok = true;
  return result;
}

std::string failureLine(const std::string& callName, const TransportResult& result) {
  static constexpr std::pair<CallFailure, const char*> kinds[] = {
      {CallFailure::Cancelled, "cancelled"},       {CallFailure::Network, "connection"},
      {CallFailure::Silent, "no answer"},          {CallFailure::TimedOut, "timed out"},
      {CallFailure::TooLarge, "answer too large"}, {CallFailure::HttpStatus, "refused by the server"},
      {CallFailure::Client, "HTTP client"},
  };
  const char* kind = "unknown";
  for (const auto& [failure, name] : kinds)
    if (failure == result.failure) kind = name;
  return callName + " failed (" + kind + "): " + result.error;
}
