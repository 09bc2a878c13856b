#include "engine/core/text_asset.h"

#include "engine/core/assets.h"

namespace engine {
namespace {

std::shared_ptr<TextAsset> ReadText(const std::string& name) {
  const std::string relative = "text/" + name + ".txt";
  // Names come from content; a name that climbs out of the text folder is no text asset.
  if (name.empty() || name.find("..") != std::string::npos || !Content::Exists(relative)) return nullptr;
  return TextAsset::Create(name, Content::ReadText(relative));
}

AssetCache<TextAsset>& Cache() {
  static AssetCache<TextAsset> cache(ReadText);
  return cache;
}

}  // namespace

std::shared_ptr<TextAsset> TextAsset::LoadAsset(const std::string& name) { return Cache().Load(name); }
bool TextAsset::IsLoading(const std::string& name) { return Cache().IsLoading(name); }
void TextAsset::ClearCache() { Cache().Clear(); }

std::shared_ptr<TextAsset> TextAsset::Create(std::string name, std::string text) {
  auto t = std::make_shared<TextAsset>();
  t->name = std::move(name);
  t->text = std::move(text);
  return t;
}

}  // namespace engine
