// An item asset: a weapon or a piece of loot, in content/data/<name>.json:
//
//   {"ItemName": "青锋剑", "_ItemType": "Weapon", "ATK": 12, "profo": "items/qingfeng"}
//
// The mode-driven hero body equips a weapon (its attack becomes its base attack plus `ATK`, its
// weapon sprite `profo`) and the inventory's weapon slots show `profo`. Loaded once per run and
// shared (engine/core/data_asset.h); code only reads it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/data_asset.h"
#include "engine/render/sprite.h"

class ItemData {
 public:
  enum class ItemType { Weapon = 0, Loot = 1 };
  enum class WeaponType { Lightsword = 0, Heavysword = 1 };

  static constexpr const char* kAssetKind = "item data";
  static std::shared_ptr<ItemData> LoadAsset(const std::string& name) { return engine::DataAssets<ItemData>::Load(name); }
  static bool IsLoading(const std::string& name) { return engine::DataAssets<ItemData>::IsLoading(name); }
  static void ClearCache() { engine::DataAssets<ItemData>::ClearCache(); }

  std::string name;  // the asset's own name
  std::string ItemName;
  ItemType _ItemType = ItemType::Weapon;
  float ATK = 0;  // added to the wielder's base attack
  engine::AssetRef<engine::Sprite> profo;  // the item's picture

  static void Reflect(engine::RecordBuilder<ItemData>& b) {
    b.Field("ItemName", &ItemData::ItemName)
        .Field("_ItemType", &ItemData::_ItemType)
        .Field("ATK", &ItemData::ATK)
        .Field("profo", &ItemData::profo);
  }
};

VEL_ENUM(ItemData::ItemType, {"Weapon", 0}, {"Loot", 1});
VEL_ENUM(ItemData::WeaponType, {"Lightsword", 0}, {"Heavysword", 1});
