#include "core/text/shorttext.h"

std::string shortened(std::string_view text, std::size_t most) {
  // Every byte but a continuation byte (10xxxxxx) begins a character; the cut stands before the first character
  // past the most.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == most) return std::string(text.substr(0, i)) + "\xE2\x80\xA6";
  }
  return std::string(text);
}
