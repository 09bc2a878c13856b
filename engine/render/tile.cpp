/*
 * Reads a tile's JSON into a Tile and serves tiles by name from one cache, which is given ReadTile
 * as its loader. Tile::Create goes round the cache, so a tile made there is not found by
 * LoadAsset, even under the same name.
 */
#include "engine/render/tile.h"

#include "engine/core/assets.h"

namespace engine {
namespace {

std::shared_ptr<Tile> ReadTile(const std::string& name) {
  const std::string relative = "tiles/" + name + ".json";
  // A missing file is an ordinary answer, null; a file that exists but is malformed goes to
  // ctx.Fail instead.
  if (name.empty() || !Content::Exists(relative)) return nullptr;
  const Json j = Content::ReadJson(relative);
  LoadContext ctx(Content::PathOf(relative));
  if (!j.is_object()) ctx.Fail("", "a tile object {\"sprite\": ..., \"colliderType\": ...}");
  auto tile = std::make_shared<Tile>();
  tile->name = name;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "sprite") {
      // Null means the same as leaving the key out: the tile has no sprite. A name that finds no
      // sprite is an error.
      if (it->is_null()) continue;
      if (!it->is_string()) ctx.Fail(key, "a sprite name or null");
      tile->sprite = Sprite::LoadAsset(it->get<std::string>());
      if (!tile->sprite) ctx.Fail(key, "the name of an existing sprite (\"" + it->get<std::string>() + "\" is none)");
    } else if (key == "color") {
      FieldCodec<Color>::Load(tile->color, *it, ctx, key);
    } else if (key == "colliderType") {
      FieldCodec<TileColliderType>::Load(tile->colliderType, *it, ctx, key);
    } else {
      // Unknown keys are refused so that a misspelt one is reported and not silently dropped.
      ctx.Fail(key, "one of the tile keys (sprite, color, colliderType)");
    }
  }
  return tile;
}

AssetCache<Tile>& Cache() {
  // Built on first use, so it does not depend on the order in which statics of different sources
  // are initialised.
  static AssetCache<Tile> cache(ReadTile);
  return cache;
}

}  // namespace

std::shared_ptr<Tile> Tile::LoadAsset(const std::string& name) { return Cache().Load(name); }
bool Tile::IsLoading(const std::string& name) { return Cache().IsLoading(name); }
void Tile::ClearCache() { Cache().Clear(); }

std::shared_ptr<Tile> Tile::Create(std::string name, std::shared_ptr<Sprite> sprite, TileColliderType collider,
                                   Color color) {
  auto t = std::make_shared<Tile>();
  t->name = std::move(name);
  t->sprite = std::move(sprite);
  t->colliderType = collider;
  t->color = color;
  return t;
}

}  // namespace engine
