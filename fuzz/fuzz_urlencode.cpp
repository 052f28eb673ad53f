// urlencode writes only unreserved characters and %XX, and decoding it gives the text back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/urlencode.h"

namespace {
int hex(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool plus = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string encoded = urlencode(text, plus);
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '%') {
      if (i + 2 >= encoded.size()) std::abort();
      const int high = hex(encoded[i + 1]), low = hex(encoded[i + 2]);
      if (high < 0 || low < 0) std::abort();
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+') {
      if (!plus) std::abort();
      decoded += ' ';
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_') {
      decoded += c;
    } else {
      std::abort();
    }
  }
  if (decoded != text) std::abort();
  // An item link is empty, or the prefix's, or a web address.
  const std::string link = itemLink("", std::string(text));
  if (!link.empty() && link != text) std::abort();
  return 0;
}
