// The hero definition asset: one per playable hero, in content/data/<name>.json:
//
//   {"Id": "TrainingHero", "Name": "Cadrel", "sprite": "traininghero/idle_0", "hero": "TrainingHero",
//    "energyBarSpriteIndex": 0,
//    "levelEffects": [{"level": 1, "cost": 40, "description": "..."}, ...]}
//
// The id is the hero's key (stored levels, save records) and often its template's name; `Name` is
// what the player reads (the HUD's portrait, the shop's hero row, the team picker's slots, the
// speech bubble over the hero's own lines), the id when left blank.
// The upgrade shop reads the id, the portrait and the levels it sells (1 to 6); the team picker
// reads the portrait and the hero template; the team frames read the energy-bar style; every
// fighting body reaches its hero's asset through `Mainbehavier::Info`, whose id keys the bought
// upgrade level. Assets are content: code only reads them (see engine/core/data_asset.h).
//
// What content gets wrong is mended at load, never read past: a level entry outside 1 to 6 is
// left out of `levelEffects` with a warning naming the file, and a negative energy-bar index reads
// as 0 (warned too). A negative cost stays as written and counts as 0 wherever it is shown or paid.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"

// One upgrade level of a hero, stored inside its HeroInfo.
struct HeroLevelEffect {
  static constexpr const char* kPlaceholderDescription = "升级效果待配置";

  int level = 0;
  int cost = 1;  // a negative cost counts as 0
  std::string description;

  // max(0, cost): what the level is shown at and paid with.
  [[nodiscard]] int Price() const { return cost < 0 ? 0 : cost; }
  // The description, or the placeholder when it is blank.
  [[nodiscard]] std::string ShownDescription() const;

  static void Reflect(engine::RecordBuilder<HeroLevelEffect>& b) {
    b.Field("level", &HeroLevelEffect::level).Field("cost", &HeroLevelEffect::cost).Field("description",
                                                                                          &HeroLevelEffect::description);
  }
};

class HeroInfo {
 public:
  static constexpr const char* kAssetKind = "hero definition";
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 6;  // the shop sells levels 1 to 6

  static std::shared_ptr<HeroInfo> LoadAsset(const std::string& name) { return engine::DataAssets<HeroInfo>::Load(name); }
  static bool IsLoading(const std::string& name) { return engine::DataAssets<HeroInfo>::IsLoading(name); }

  std::string name;  // the asset's own name (its file name)
  std::string Id;
  std::string Name;                          // shown to the player; blank: the hero id
  engine::AssetRef<engine::Sprite> sprite;   // the portrait
  engine::AssetRef<engine::Template> hero;   // the hero body to instantiate
  int energyBarSpriteIndex = 0;              // into the HUD's energy-bar sprites
  // In any order, possibly incomplete; a null entry in content stays an empty slot.
  std::vector<std::optional<HeroLevelEffect>> levelEffects;

  // The first entry for `level`; a placeholder {level, cost 1, "升级效果待配置"} when there is none
  // (returned by value, never added to the list).
  [[nodiscard]] HeroLevelEffect GetLevelEffect(int level) const;

  // The id the stored upgrade level is kept under: `Id`, or the asset's name when `Id` is blank.
  [[nodiscard]] std::string HeroId() const;
  // The name the player reads: `Name`, or the hero id when `Name` is blank.
  [[nodiscard]] std::string ShownName() const;

  // The stored setting that keeps a hero's bought level: "HeroUpgrade." + id + ".Level".
  [[nodiscard]] static std::string UpgradeSettingKey(const std::string& heroId) {
    return "HeroUpgrade." + heroId + ".Level";
  }

  // Blank: empty or white space only (ASCII white space and the ideographic space U+3000 count).
  [[nodiscard]] static bool IsBlank(const std::string& s);

  // Mends what content got wrong (see the header comment); called once the fields are read.
  void Validated(const engine::LoadContext& ctx);

  static void Reflect(engine::RecordBuilder<HeroInfo>& b) {
    b.Field("Id", &HeroInfo::Id)
        .Field("Name", &HeroInfo::Name)
        .Field("sprite", &HeroInfo::sprite)
        .Field("hero", &HeroInfo::hero)
        .Field("energyBarSpriteIndex", &HeroInfo::energyBarSpriteIndex)
        .Field("levelEffects", &HeroInfo::levelEffects);
  }
};
