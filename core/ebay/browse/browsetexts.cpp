#include "core/ebay/browse/browsetexts.h"

namespace {
const std::string clickToRetry = ", click here to try again";
} // namespace

std::string browseFailureText(const BrowseOutcome& outcome, bool forClock) {
  const std::string retry = forClock ? clickToRetry : ", please try again";
  switch (outcome.failure) {
  case BrowseFailure::KeysRefused:
    return "eBay did not accept the application keys" + clickToRetry;
  case BrowseFailure::RequestFault:
    return "eBay found Trovadex's token request faulty (a fault of Trovadex, not of your keys)" + clickToRetry;
  case BrowseFailure::CallLimit:
    return "eBay's call limit is reached, please try again later";
  case BrowseFailure::AccessRefused:
    return "eBay refused these application keys access to its search; check your keyset's access to the Buy "
           "APIs" +
           (forClock ? clickToRetry : std::string());
  case BrowseFailure::WordsRefused:
    return "eBay will not search for these words, please change them";
  case BrowseFailure::Refused:
    return "eBay refused the " + std::string(outcome.tokenCall ? "token request" : "search") + ": " +
           (outcome.refusal.empty() ? "HTTP status " + std::to_string(outcome.status) : outcome.refusal);
  case BrowseFailure::None:
  case BrowseFailure::Cancelled:
  case BrowseFailure::Other:
    break;
  }
  return "Could not connect to eBay" + retry;
}

std::string widenedSearchText(const std::vector<EbayMessage>& warnings) {
  std::string which;
  for (const EbayMessage& warning : warnings) {
    std::string one;
    switch (warning.errorId) {
    case 12002:
      one = "a filter value it does not take was dropped";
      break;
    case 12008:
      one = "the order it does not take was dropped";
      break;
    case 12014:
      one = "this marketplace does not tell business sellers apart";
      break;
    default:
      one = warning.message.empty() ? "eBay warning " + std::to_string(warning.errorId) : warning.message;
      break;
    }
    if (which.find(one) != std::string::npos) continue;
    which += (which.empty() ? "" : "; ") + one;
  }
  return which.empty() ? which : "eBay widened the search: " + which;
}
