/*
 * Looks up keys in a JSON object and converts their values to C++ types. A missing key gives the
 * fallback, or an empty array from Array, while RequiredString rejects it. Wrong types and
 * out-of-range numbers go to Fail, which does not return, so the code after each check can rely on
 * it.
 */
#include "engine/anim/content_reader.h"

#include <cstring>

namespace engine::anim_detail {

void ContentReader::AllowOnly(const Json& j, const std::string& path, std::initializer_list<const char*> keys) const {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (known) continue;
    std::string list;
    for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
    // The path names the offending key: an unknown "foo" inside "states[0]" is reported as
    // "states[0].foo".
    Fail(Key(path, it.key()), "one of the keys " + list);
  }
}

float ContentReader::Number(const Json& j, const std::string& path, const char* key, float fallback) const {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Fail(Key(path, key), "a number");
  float v = 0;
  if (!JsonNumberFits(*it, v)) Fail(Key(path, key), NumberRangeText<float>() + " (got " + detail::JsonValueText(*it) + ")");
  return v;
}

float ContentReader::Number(const Json& j, const std::string& path, const char* key, float fallback, float min,
                            float max) const {
  // Without this early return the fallback would go through the range test below, and a default
  // outside min and max would fail.
  if (!j.contains(key)) return fallback;
  const float v = Number(j, path, key, fallback);
  // Written as a negated test so that NaN fails too, since every comparison with NaN is false.
  if (!(v >= min && v <= max))
    Fail(Key(path, key), "a number from " + detail::JsonValueText(Json(static_cast<double>(min))) + " to " +
                             detail::JsonValueText(Json(static_cast<double>(max))) + " (got " +
                             detail::JsonValueText(j.at(key)) + ")");
  return v;
}

int ContentReader::Integer(const Json& j, const std::string& path, const char* key, int fallback) const {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number_integer()) Fail(Key(path, key), "a whole number (got " + detail::JsonValueText(*it) + ")");
  int v = 0;
  if (!JsonNumberFits(*it, v)) Fail(Key(path, key), NumberRangeText<int>() + " (got " + detail::JsonValueText(*it) + ")");
  return v;
}

bool ContentReader::Boolean(const Json& j, const std::string& path, const char* key, bool fallback) const {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) Fail(Key(path, key), "true or false");
  return it->get<bool>();
}

std::string ContentReader::String(const Json& j, const std::string& path, const char* key,
                                  const std::string& fallback) const {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) Fail(Key(path, key), "a string");
  return it->get<std::string>();
}

std::string ContentReader::RequiredString(const Json& j, const std::string& path, const char* key) const {
  auto it = j.find(key);
  // The order matters: the iterator is only read once the key is known to exist, and the text only
  // once it is known to be a string.
  if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) Fail(Key(path, key), "a non-empty string");
  return it->get<std::string>();
}

const Json& ContentReader::Array(const Json& j, const std::string& path, const char* key) const {
  // Static, so the returned reference outlives the call. For a key that is present the reference
  // points into j, which must outlive it.
  static const Json kEmpty = Json::array();
  auto it = j.find(key);
  if (it == j.end()) return kEmpty;
  if (!it->is_array()) Fail(Key(path, key), "an array");
  return *it;
}

}  // namespace engine::anim_detail
