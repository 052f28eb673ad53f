#include "core/ebay/browse/ratelimits.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <limits>

#include "core/ebay/calltally.h"
#include "core/ebay/datetime.h"

namespace {

constexpr int day = 86400;

// A whole number of int's range, as eBay's int32 fields are; empty for anything else.
std::optional<int> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // The range first: casting a number beyond int's range to int is undefined.
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max() ||
      number != static_cast<int>(number))
    return std::nullopt;
  return static_cast<int>(number);
}

std::optional<SearchRate> dailyRate(const QJsonArray& rates) {
  for (const QJsonValue& value : rates) {
    const QJsonObject rate = value.toObject();
    const auto limit = wholeNumber(rate.value("limit")), remaining = wholeNumber(rate.value("remaining")),
               window = wholeNumber(rate.value("timeWindow"));
    const auto reset = parseEbayTime(rate.value("reset").toString().toStdString());
    if (!limit || !remaining || window != day || !reset) continue;
    if (*limit <= 0 || *remaining < 0) continue;
    return SearchRate{*limit, *remaining, *reset};
  }
  return std::nullopt;
}

} // namespace

std::string rateLimitsUrl(const std::string& endpoint) {
  return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + "api_context=buy&api_name=browse";
}

std::optional<SearchRate> readSearchRate(std::string_view json) {
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())));
  for (const QJsonValue& api : document.object().value("rateLimits").toArray())
    for (const QJsonValue& resource : api.toObject().value("resources").toArray())
      if (resource.toObject().value("name").toString() == "buy.browse")
        if (const auto rate = dailyRate(resource.toObject().value("rates").toArray())) return rate;
  return std::nullopt;
}

bool resetWithinEbayDay(double reset, double now) {
  return reset >= now - 1.0 && reset <= std::max(now + 1.0, ebayDayEnd(now));
}
