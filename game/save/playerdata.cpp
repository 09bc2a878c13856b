#include "game/save/playerdata.h"

#include <charconv>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"
#include "engine/core/reflect.h"

namespace {

using Ordered = nlohmann::ordered_json;
using Json = nlohmann::json;

// The double whose shortest decimal form is the float's, so the file reads 12.5 or 0.1 rather than
// 0.10000000149011612, and still reads back as exactly the same float.
double Readable(float f) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = f;
  std::from_chars(buf, end, d);
  return d;
}

// Reads one key of `object` into `out` when it is there; false (with the reason) when it holds a
// value of another kind. A null counts as missing.
class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}

  bool Fail(const std::string& path, const char* expected) {
    if (error_) *error_ = path + " should be " + expected;
    return false;
  }

  bool Number(const Json& object, const char* key, const std::string& path, float& out) {
    const Json* v = Find(object, key);
    if (!v) return true;
    // Within float range: 1e39 would read as an infinite time.
    if (!v->is_number() || !engine::JsonNumberFits(*v, out)) return Fail(path + key, "a number");
    return true;
  }

  bool Integer(const Json& object, const char* key, const std::string& path, int& out) {
    const Json* v = Find(object, key);
    if (!v) return true;
    if (!v->is_number()) return Fail(path + key, "a whole number");
    const double d = v->is_number_float() ? std::trunc(v->get<double>()) : 0.0;
    if (v->is_number_float()) {
      if (!std::isfinite(d) || d < INT_MIN || d > INT_MAX) return Fail(path + key, "a whole number in range");
      out = static_cast<int>(d);
    } else if (v->is_number_unsigned()) {
      if (v->get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return Fail(path + key, "a whole number in range");
      out = static_cast<int>(v->get<uint64_t>());
    } else {
      const int64_t i = v->get<int64_t>();
      if (i < INT_MIN || i > INT_MAX) return Fail(path + key, "a whole number in range");
      out = static_cast<int>(i);
    }
    return true;
  }

  bool String(const Json& object, const char* key, const std::string& path, std::string& out) {
    const Json* v = Find(object, key);
    if (!v) return true;
    if (!v->is_string()) return Fail(path + key, "a text");
    out = v->get<std::string>();
    return true;
  }

  // Calls `each` (json, path) for every entry of the array under `key`.
  template <class F>
  bool Array(const Json& object, const char* key, F&& each) {
    const Json* v = Find(object, key);
    if (!v) return true;
    if (!v->is_array()) return Fail(key, "a list");
    for (size_t i = 0; i < v->size(); ++i) {
      const std::string path = std::string(key) + "[" + std::to_string(i) + "].";
      if (!(*v)[i].is_object()) return Fail(path.substr(0, path.size() - 1), "an object");
      if (!each((*v)[i], path)) return false;
    }
    return true;
  }

 private:
  static const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
  }
  std::string* error_;
};

}  // namespace

std::string PlayerData::ToFileText() const {
  Ordered scenes = Ordered::array();
  for (const SceneRecord& r : clearedScenes) {
    Ordered o;
    o["sceneName"] = r.sceneName;
    o["getHitCount"] = Readable(r.getHitCount);
    o["avoidHitCount"] = Readable(r.avoidHitCount);
    o["damageDeal"] = Readable(r.damageDeal);
    o["timeCost"] = Readable(r.timeCost);
    scenes.push_back(std::move(o));
  }
  Ordered levels = Ordered::array();
  for (const HeroLevelRecord& r : heroLevels) {
    Ordered o;
    o["heroId"] = r.heroId;
    o["level"] = r.level;
    levels.push_back(std::move(o));
  }
  Ordered root;
  root["clearedScenes"] = std::move(scenes);
  root["heroLevels"] = std::move(levels);
  root["gameCurrency"] = gameCurrency;
  // A scene name that is not valid UTF-8 is written with replacement characters rather than lost.
  return root.dump(4, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

std::optional<PlayerData> PlayerData::FromFileText(const std::string& text, std::string* error) {
  // Every failure of the JSON library (a number beyond a double, nesting too deep) is an unreadable
  // file, never an exception that stops the game.
  engine::JsonDocument doc = engine::ParseJsonText(text, "the save file");
  if (!doc) {
    if (error) *error = doc.reason;
    return std::nullopt;
  }
  const Json& root = *doc.json;
  if (!root.is_object()) {
    if (error) *error = "the file is not a JSON object";
    return std::nullopt;
  }
  Reader read(error);
  PlayerData data;
  const bool ok =
      read.Array(root, "clearedScenes",
                 [&](const Json& o, const std::string& path) {
                   SceneRecord r;
                   if (!read.String(o, "sceneName", path, r.sceneName) ||
                       !read.Number(o, "getHitCount", path, r.getHitCount) ||
                       !read.Number(o, "avoidHitCount", path, r.avoidHitCount) ||
                       !read.Number(o, "damageDeal", path, r.damageDeal) ||
                       !read.Number(o, "timeCost", path, r.timeCost))
                     return false;
                   data.clearedScenes.push_back(std::move(r));
                   return true;
                 }) &&
      read.Array(root, "heroLevels",
                 [&](const Json& o, const std::string& path) {
                   HeroLevelRecord r;
                   if (!read.String(o, "heroId", path, r.heroId) || !read.Integer(o, "level", path, r.level))
                     return false;
                   data.heroLevels.push_back(std::move(r));
                   return true;
                 }) &&
      read.Integer(root, "gameCurrency", "", data.gameCurrency);
  if (!ok) return std::nullopt;
  return data;
}
