// The save data in memory and its file form: the currency, one record per cleared scene and the hero
// level list. This header is the one place that knows the save file's layout:
//
//   { "clearedScenes": [ { "sceneName", "getHitCount", "avoidHitCount", "damageDeal", "timeCost" } ],
//     "heroLevels":    [ { "heroId", "level" } ],
//     "gameCurrency":  integer }
//
// written indented, keys in that order, UTF-8 without a byte-order mark. Reading is tolerant the way
// the file's readers expect: missing keys keep their empty or zero values, unknown keys are ignored,
// any JSON whitespace and number form is accepted. A file that is not JSON, or holds a value of the
// wrong kind where a key is expected, is refused as a whole (the caller keeps it aside rather than
// guess at what it meant).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

// The result of one cleared scene: the last clear's battle counters.
struct SceneRecord {
  std::string sceneName;
  float getHitCount = 0;
  float avoidHitCount = 0;
  float damageDeal = 0;
  float timeCost = 0;  // seconds

  static void Reflect(engine::RecordBuilder<SceneRecord>& b) {
    b.Field("sceneName", &SceneRecord::sceneName)
        .Field("getHitCount", &SceneRecord::getHitCount)
        .Field("avoidHitCount", &SceneRecord::avoidHitCount)
        .Field("damageDeal", &SceneRecord::damageDeal)
        .Field("timeCost", &SceneRecord::timeCost);
  }
};

struct HeroLevelRecord {
  std::string heroId;
  int level = 0;

  static void Reflect(engine::RecordBuilder<HeroLevelRecord>& b) {
    b.Field("heroId", &HeroLevelRecord::heroId).Field("level", &HeroLevelRecord::level);
  }
};

struct PlayerData {
  std::vector<SceneRecord> clearedScenes;  // in order of first clear
  std::vector<HeroLevelRecord> heroLevels;  // kept in the file; the game writes none itself
  int gameCurrency = 0;

  // The file's text for this data.
  [[nodiscard]] std::string ToFileText() const;
  // The data a file's text holds; nullopt when the text cannot be taken as save data, with the
  // reason in `error`.
  [[nodiscard]] static std::optional<PlayerData> FromFileText(const std::string& text, std::string* error);

  static void Reflect(engine::RecordBuilder<PlayerData>& b) {
    b.Field("clearedScenes", &PlayerData::clearedScenes)
        .Field("heroLevels", &PlayerData::heroLevels)
        .Field("gameCurrency", &PlayerData::gameCurrency);
  }
};
