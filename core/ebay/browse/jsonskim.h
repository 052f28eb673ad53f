#pragma once
// A JSON text read without building it. QJsonDocument keeps every value of a text in memory, so an answer of
// 8 MiB of tiny items costs hundreds of megabytes; skimming judges a text as QJsonDocument does, as leniently,
// and keeps nothing.
#include <functional>
#include <string_view>

// Whether `json` is one JSON object (nested at most 1024 deep). The text of each element of the array under
// `key` (its first occurrence) is handed to `element`, in order, until `element` returns false; the rest of the
// text is still checked, so a broken answer is told from a long one.
bool skimObjectArray(std::string_view json, std::string_view key,
                     const std::function<bool(std::string_view)>& element);
