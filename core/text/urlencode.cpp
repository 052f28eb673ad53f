#include "core/text/urlencode.h"

#include <algorithm>
#include <cctype>

std::string urlencode(std::string_view text, bool spaceAsPlus) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        byte == '-' || byte == '.' || byte == '_') {
      out += c;
    } else if (byte == ' ') {
      out += spaceAsPlus ? "+" : "%20";
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}

namespace {
bool isWebAddress(const std::string& url) {
  auto startsWith = [&](std::string_view scheme) {
    return url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return startsWith("http://") || startsWith("https://");
}
} // namespace

std::string itemLink(const std::string& itemLinkPrefix, const std::string& itemUrl) {
  if (itemLinkPrefix.empty()) {
    // The address comes from eBay's answer and goes to the browser as it is: only a web page may.
    return isWebAddress(itemUrl) ? itemUrl : std::string();
  }
  // Encoded into the prefix's query, any address is only a value there.
  const std::string link = urlencode(itemUrl, false);
  return link.empty() ? std::string() : itemLinkPrefix + link;
}
