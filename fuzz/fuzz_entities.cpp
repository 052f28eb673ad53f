// decodeentities undoes exactly what the request escapes, and never lengthens a text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/ebay/trading/searchrequest.h"
#include "core/ebay/trading/tradinganswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (decodeentities(text).size() > text.size()) std::abort();
  if (decodeentities(escapeXmlText(text)) != text) std::abort();
  return 0;
}
