// A tile: what one cell of a Tilemap shows and whether that cell collides. Tiles are shared assets
// in content/tiles/<name>.json, loaded once per run:
//   {"sprite": "tiles/stone", "color": "#ffffff", "colliderType": "Grid"}
// Because a name always gives the same Tile object, two cells hold "the same tile" exactly when
// they hold the same pointer; game code compares tiles that way. Code may also make tiles of its
// own with Tile::Create (tests, generated maps); those compare equal only to themselves.
#pragma once

#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/render/sprite.h"

namespace engine {

// None: the cell is drawn only. Grid: the whole cell is solid for a TilemapCollider2D.
enum class TileColliderType { None = 0, Grid = 1 };

class Tile {
 public:
  static constexpr const char* kAssetKind = "tile";
  // nullptr when content/tiles/<name>.json does not exist; ContentError when it is broken.
  static std::shared_ptr<Tile> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  static std::shared_ptr<Tile> Create(std::string name, std::shared_ptr<Sprite> sprite,
                                      TileColliderType collider = TileColliderType::Grid, Color color = Color::White());
  // Forgets every loaded tile (tests that switch content folders).
  static void ClearCache();

  std::string name;
  std::shared_ptr<Sprite> sprite;  // drawn stretched over the cell; none draws nothing
  Color color = Color::White();
  TileColliderType colliderType = TileColliderType::Grid;
};

}  // namespace engine

VEL_ENUM(engine::TileColliderType, {"None", 0}, {"Grid", 1});
