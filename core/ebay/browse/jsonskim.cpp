#include "core/ebay/browse/jsonskim.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// As deep as QJsonDocument goes; deeper would only cost stack.
constexpr int nestingLimit = 1024;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Skimmer {
public:
  explicit Skimmer(std::string_view text) : text(text) {}

  std::size_t position() {
    space();
    return at;
  }
  bool atEnd() { return position() == text.size(); }
  bool next(char c) { return position() < text.size() && text[at] == c; }
  bool take(char c) {
    if (!next(c)) return false;
    ++at;
    return true;
  }

  bool value() {
    if (position() >= text.size()) return false;
    switch (text[at]) {
    case '{':
      return object([this](std::string_view) { return value(); });
    case '[':
      return array([this] { return value(); });
    case '"':
      return string(nullptr);
    case 't':
      return word("true");
    case 'f':
      return word("false");
    case 'n':
      return word("null");
    default:
      return number();
    }
  }

  // An object; `member` is called with each key's text as written and reads the value after the colon.
  bool object(const std::function<bool(std::string_view)>& member) {
    if (!take('{') || ++depth > nestingLimit) return false;
    if (!take('}')) {
      do {
        std::string_view key;
        if (!string(&key) || !take(':') || !member(key)) return false;
      } while (take(','));
      if (!take('}')) return false;
    }
    --depth;
    return true;
  }

  // An array; `element` reads each element.
  bool array(const std::function<bool()>& element) {
    if (!take('[') || ++depth > nestingLimit) return false;
    if (!take(']')) {
      do {
        if (!element()) return false;
      } while (take(','));
      if (!take(']')) return false;
    }
    --depth;
    return true;
  }

private:
  std::string_view text;
  std::size_t at = 0;
  int depth = 0;

  void space() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  }

  bool word(std::string_view expected) {
    if (text.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
  }

  bool digits() {
    const std::size_t from = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at > from;
  }

  // As leniently as QJsonDocument reads one: "1." and ".5" are numbers, "-", "01" and "1e" are not.
  bool number() {
    if (at < text.size() && text[at] == '-') ++at;
    bool anyDigit = at < text.size() && text[at] == '0' ? (++at, true) : digits();
    if (at < text.size() && text[at] == '.') {
      ++at;
      anyDigit = digits() || anyDigit;
    }
    if (!anyDigit) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
      ++at;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
      if (!digits()) return false;
    }
    return true;
  }

  // A string; `raw` gets its text between the quotes, escapes as written.
  bool string(std::string_view* raw) {
    if (!take('"')) return false;
    const std::size_t from = at;
    for (; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '"') {
        if (raw) *raw = text.substr(from, at - from);
        ++at;
        return true;
      }
      if (c != '\\') continue;
      if (++at >= text.size()) return false;
      // Any character may be escaped, as QJsonDocument allows; "\u" takes four hexadecimal digits.
      if (text[at] == 'u')
        for (int i = 0; i < 4; ++i)
          if (++at >= text.size() || !isHexDigit(text[at])) return false;
    }
    return false;
  }
};

// A key as written is the key asked for, also when it is written with escapes ("item\u0053ummaries").
bool sameKey(std::string_view written, std::string_view key) {
  if (written.find('\\') == std::string_view::npos) return written == key;
  const QByteArray quoted = "[\"" + QByteArray(written.data(), static_cast<qsizetype>(written.size())) + "\"]";
  return QJsonDocument::fromJson(quoted).array().at(0).toString() ==
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

} // namespace

bool skimObjectArray(std::string_view json, std::string_view key,
                     const std::function<bool(std::string_view)>& element) {
  Skimmer skimmer(json);
  bool found = false, wanted = true;
  const bool isObject = skimmer.next('{') && skimmer.object([&](std::string_view written) {
    if (found || !sameKey(written, key) || !skimmer.next('[')) return skimmer.value();
    found = true;
    return skimmer.array([&] {
      const std::size_t from = skimmer.position();
      if (!skimmer.value()) return false;
      if (wanted) wanted = element(json.substr(from, skimmer.position() - from));
      return true;
    });
  });
  return isObject && skimmer.atEnd();
}
