// A hero's display data, in content/data/<name>.json:
//
//   {"Name": "见习剑士", "E": "无", "profo": "traininghero/idle_0", "CharaWeaponType": "Lightsword"}
//
// The looping team carousel holds a list of them and the mode-driven hero body one (`cdata`).
// Loaded once per run and shared (engine/core/data_asset.h); code only reads it.
#pragma once

#include <memory>
#include <string>

#include "combat/body/mainbehavier.h"
#include "engine/core/data_asset.h"
#include "engine/render/sprite.h"
#include "heroes/data/itemdata.h"

class CharacterData {
 public:
  static constexpr const char* kAssetKind = "character data";
  static std::shared_ptr<CharacterData> LoadAsset(const std::string& name) {
    return engine::DataAssets<CharacterData>::Load(name);
  }
  static bool IsLoading(const std::string& name) { return engine::DataAssets<CharacterData>::IsLoading(name); }

  std::string name;  // the asset's own name
  std::string Name;  // shown to the player
  Mainbehavier::Element E = Mainbehavier::Element::无;
  // The portrait picture. Pictures reach the renderer as sprites here (a sprite is a named part of a
  // texture sheet), so this names a sprite.
  engine::AssetRef<engine::Sprite> profo;
  ItemData::WeaponType CharaWeaponType = ItemData::WeaponType::Lightsword;

  static void Reflect(engine::RecordBuilder<CharacterData>& b) {
    b.Field("Name", &CharacterData::Name)
        .Field("E", &CharacterData::E)
        .Field("profo", &CharacterData::profo)
        .Field("CharaWeaponType", &CharacterData::CharaWeaponType);
  }
};
