#pragma once
#include <string_view>

// eBay's XML answers are read by position: a field is the text between where its opening text stands and where
// its closing text stands. A missing text, or a closing one before the opening one ends, gives an empty field.
inline std::string_view textBetween(std::string_view text, std::size_t openAt, std::size_t openSize,
                                    std::size_t closeAt) {
  if (openAt == std::string_view::npos || closeAt == std::string_view::npos) return {};
  const std::size_t from = openAt + openSize;
  return closeAt > from ? text.substr(from, closeAt - from) : std::string_view();
}

// The text between the first `open` and the first `close` in `text`.
inline std::string_view firstBetween(std::string_view text, std::string_view open, std::string_view close) {
  return textBetween(text, text.find(open), open.size(), text.find(close));
}
