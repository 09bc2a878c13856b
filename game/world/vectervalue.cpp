/*
 * Loads spawn-point assets by name from content JSON through one cache, which the three static
 * methods share.
 */
#include "game/world/vectervalue.h"

#include "engine/core/assets.h"

namespace {

std::shared_ptr<VecterValue> ReadValue(const std::string& name) {
  const std::string relative = "data/" + name + ".json";
  // An empty name, one containing "..", or one without a file gives null before any JSON is read.
  if (name.empty() || name.find("..") != std::string::npos || !engine::Content::Exists(relative)) return nullptr;
  auto v = std::make_shared<VecterValue>();
  v->name = name;
  engine::LoadContext ctx(engine::Content::PathOf(relative));
  engine::FieldCodec<VecterValue>::Load(*v, engine::Content::ReadJson(relative), ctx, "");
  return v;
}

engine::AssetCache<VecterValue>& Cache() {
  // Built on the first call, so it doesn't depend on static initialisation order.
  static engine::AssetCache<VecterValue> cache(ReadValue);
  return cache;
}

}  // namespace

std::shared_ptr<VecterValue> VecterValue::LoadAsset(const std::string& name) { return Cache().Load(name); }
bool VecterValue::IsLoading(const std::string& name) { return Cache().IsLoading(name); }
void VecterValue::ClearCache() { Cache().Clear(); }
