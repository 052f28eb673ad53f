// trovadex-sandbox: a local eBay (Trading API and Browse API) to run Trovadex against, without an eBay account.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "sandbox/replacefile.h"
#include "sandbox/sandbox.h"

namespace {

const char usage[] =
    "Usage: trovadex-sandbox --ca-file PATH [--port N] [--port-file PATH] [--items N] [--log-requests]\n"
    "                        [--search-limit N] [--searches-left N]\n"
    "\n"
    "Answers GeteBayOfficialTime and GetSearchResults as eBay's Trading API did (at /ws/api.dll), and the\n"
    "application token and item search of eBay's Browse API (at /identity/v1/oauth2/token and\n"
    "/buy/browse/v1/item_summary/search), with eBay's count of the day's searches (getRateLimits, at\n"
    "/developer/analytics/v1_beta/rate_limit/), over HTTPS on 127.0.0.1.\n"
    "It makes its own CA at start and writes it to --ca-file; give that file to Trovadex as TROVADEX_CA_FILE.\n"
    "The account it accepts comes from TROVADEX_DEV_ID, TROVADEX_APP_ID, TROVADEX_CERT_ID and\n"
    "TROVADEX_AUTH_TOKEN, the same variables Trovadex reads. --log-requests prints a line per request:\n"
    "\"request CALLNAME MILLISECONDS-SINCE-THE-EPOCH\", where CALLNAME is one the sandbox serves (token,\n"
    "search, limits, GeteBayOfficialTime, GetSearchResults) or \"other\".\n"
    "--search-limit is the keys' daily limit of searches (5000 unless given), --searches-left how many of it are\n"
    "left until eBay's day ends at midnight Pacific time (all unless given); each search with a good token\n"
    "takes one, and once none is left the search is refused (429). A search without a token, or with one\n"
    "unknown or expired, takes none and is refused for that (400, 401), whatever is left.\n"
    "\n"
    "Commands on standard input:\n"
    "  fault NAME [CALL]   switch a fault on, for every call or one call name (the Browse API's calls are\n"
    "                      'token', 'search' and 'limits'); 'fault none' ends it\n"
    "  limit N [LEFT]      the daily limit of searches, and how many of it are left (all unless given)\n"
    "  clock SECONDS       move the sandbox's clock by that many seconds from the real time\n"
    "  expire              every Browse API token handed out so far expires\n"
    "  quit\n";

std::string required(const char* name) {
  const char* value = std::getenv(name);
  if (!value) {
    std::fprintf(stderr, "trovadex-sandbox: %s is not set\n", name);
    std::exit(2);
  }
  return value;
}

// A count of searches: decimal digits alone.
std::optional<long> number(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stol(text);
}

void handleCommands(Sandbox& sandbox) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, argument, call;
    words >> command >> argument >> call;
    if (command == "quit") return;
    if (command == "fault") {
      if (const auto fault = faultByName(argument)) {
        sandbox.setFault(*fault, call);
        std::printf("fault %s%s%s\n", argument.c_str(), call.empty() ? "" : " for ", call.c_str());
      } else {
        std::printf("faults:");
        for (const auto& name : faultNames()) std::printf(" %s", name.c_str());
        std::printf("\n");
      }
    } else if (command == "limit" && number(argument) && (call.empty() || number(call))) {
      const long limit = *number(argument);
      sandbox.setSearchLimit(limit, call.empty() ? limit : *number(call));
      std::printf("limit %ld searches a day\n", limit);
    } else if (command == "expire") {
      sandbox.expireTokens();
      std::printf("tokens expired\n");
    } else if (command == "clock") {
      sandbox.setClock(std::nullopt, std::chrono::seconds(std::atol(argument.c_str())));
      std::printf("clock %s\n", ebayTimestamp(sandbox.now()).c_str());
    } else if (!command.empty()) {
      std::fputs(usage, stdout);
    }
    std::fflush(stdout);
  }
  // No more input (run in the background): serve until a signal ends the process.
  for (;;) pause();
}

} // namespace

int main(int argc, char** argv) {
  std::string caFile, portFile;
  bool logRequests = false;
  unsigned long port = 0, catalogueSize = 3000;
  std::optional<long> searchLimit, searchesLeft;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option == "--help" || option == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (option == "--log-requests") {
      logRequests = true;
      continue;
    }
    if (!value) {
      std::fputs(usage, stderr);
      return 2;
    }
    if (option == "--ca-file")
      caFile = value;
    else if (option == "--port")
      port = std::strtoul(value, nullptr, 10);
    else if (option == "--port-file")
      portFile = value;
    else if (option == "--items")
      catalogueSize = std::strtoul(value, nullptr, 10);
    else if (option == "--search-limit" && number(value))
      searchLimit = number(value);
    else if (option == "--searches-left" && number(value))
      searchesLeft = number(value);
    else {
      std::fputs(usage, stderr);
      return 2;
    }
    ++i;
  }
  if (caFile.empty() || port > 65535) {
    std::fputs(usage, stderr);
    return 2;
  }
  // SIGTERM and SIGINT end the process from a thread of their own, whatever the others are doing; the
  // system closes the sockets.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread([stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fflush(stdout);
    _exit(0);
  }).detach();

  const SandboxAccount account{required("TROVADEX_DEV_ID"), required("TROVADEX_APP_ID"),
                               required("TROVADEX_CERT_ID"), required("TROVADEX_AUTH_TOKEN")};
  try {
    Sandbox sandbox(account, caFile, static_cast<std::uint16_t>(port), catalogueSize);
    if (searchLimit || searchesLeft) {
      const long limit = searchLimit.value_or(SearchAllowance::newApplicationLimit);
      sandbox.setSearchLimit(limit, searchesLeft.value_or(limit));
    }
    if (logRequests)
      sandbox.onRequest([](const std::string& callName) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        std::printf("request %s %lld\n", callName.c_str(), static_cast<long long>(ms));
        std::fflush(stdout);
      });
    // Whoever waits for the port reads a whole file or none; a link standing there is replaced, not written
    // through.
    if (!portFile.empty() && !replaceFile(portFile, std::to_string(sandbox.port()) + "\n")) {
      std::fprintf(stderr, "trovadex-sandbox: cannot write the port file %s\n", portFile.c_str());
      return 1;
    }
    std::printf("trovadex-sandbox: listening on %s and %s (%zu items); CA certificate in %s\n",
                sandbox.endpoint().c_str(), sandbox.browseEndpoint().c_str(), sandbox.catalogue().items().size(),
                caFile.c_str());
    std::fflush(stdout);
    handleCommands(sandbox);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trovadex-sandbox: %s\n", error.what());
    return 1;
  }
  return 0;
}
