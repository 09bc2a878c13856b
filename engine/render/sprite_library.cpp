/*
 * Loads costume sets from JSON and uses them to replace the sprite on a neighbouring renderer. A
 * set resolves a sprite's name to its costume sprite; the component remembers both the sprite it
 * was given and the one it put in its place, so that each Apply can tell its own output from a new
 * request.
 */
#include "engine/render/sprite_library.h"

#include "engine/core/assets.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

VEL_REGISTER_COMPONENT(SpriteLibrary);

namespace {

AssetCache<SpriteLibraryAsset>& Costumes() {
  static AssetCache<SpriteLibraryAsset> cache([](const std::string& name) -> std::shared_ptr<SpriteLibraryAsset> {
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    const std::string rel = "costumes/" + name + ".json";
    if (!Content::Exists(rel)) return nullptr;
    return SpriteLibraryAsset::FromJson(name, Content::ReadJson(rel), Content::PathOf(rel));
  });
  return cache;
}

std::shared_ptr<Sprite> RequireSprite(const std::string& name, LoadContext& ctx, const std::string& path) {
  std::shared_ptr<Sprite> s = Sprite::LoadAsset(name);
  if (!s) ctx.Fail(path, "the name of an existing sprite (\"" + name + "\" names none)");
  return s;
}

}  // namespace

std::shared_ptr<SpriteLibraryAsset> SpriteLibraryAsset::LoadAsset(const std::string& name) { return Costumes().Load(name); }
bool SpriteLibraryAsset::IsLoading(const std::string& name) { return Costumes().IsLoading(name); }

std::shared_ptr<SpriteLibraryAsset> SpriteLibraryAsset::FromJson(const std::string& name, const Json& j, const std::string& file) {
  LoadContext ctx(file);
  if (!j.is_object()) ctx.Fail("", "a costume set object {\"sheets\": {...}, \"sprites\": {...}}");
  auto set = std::make_shared<SpriteLibraryAsset>(name);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key != "sheets" && key != "sprites") ctx.Fail(key, "no key other than \"sheets\" and \"sprites\"");
    if (!it->is_object()) ctx.Fail(key, "an object of names");
    for (auto e = it->begin(); e != it->end(); ++e) {
      const std::string path = key + "." + e.key();
      if (!e->is_string() || e->get<std::string>().empty()) ctx.Fail(path, "a non-empty name");
      // Single sprites are loaded now and held by the set, so a missing one fails here. Sheet
      // entries stay as text until Resolve joins them with a slice name.
      if (key == "sprites") set->sprites_[e.key()] = RequireSprite(e->get<std::string>(), ctx, path);
      else set->sheets_[e.key()] = e->get<std::string>();
    }
  }
  return set;
}

// The slash stays with the slice part: with "traininghero" mapped to "traininghero_dusk",
// "traininghero/idle_0" becomes "traininghero_dusk" + "/idle_0". A label without a slash can match
// only a single sprite entry.
std::shared_ptr<Sprite> SpriteLibraryAsset::Resolve(const std::string& label) const {
  if (auto it = sprites_.find(label); it != sprites_.end()) return it->second;
  const size_t slash = label.rfind('/');
  if (slash == std::string::npos) return nullptr;
  auto sheet = sheets_.find(label.substr(0, slash));
  if (sheet == sheets_.end()) return nullptr;
  return Sprite::LoadAsset(sheet->second + label.substr(slash));
}

void SpriteLibrary::Reflect(TypeBuilder<SpriteLibrary>& t) { t.Field("spriteLibraryAsset", &SpriteLibrary::spriteLibraryAsset); }

void SpriteLibrary::SetLibrary(const AssetRef<SpriteLibraryAsset>& set) {
  spriteLibraryAsset = set;
  Apply();
}

void SpriteLibrary::LateUpdate() { Apply(); }

// Suppose a clip sets A and the costume maps it to B. The next call finds B, equal to shown_, and
// keeps A as the label, so a change of set resolves from A and not from B.
void SpriteLibrary::Apply() {
  SpriteRenderer* r = renderer_.Get();
  if (!r) {
    r = GetComponent<SpriteRenderer>();
    renderer_ = r;
  }
  if (!r) return;
  // Anything but what this library showed last was put there since by the clips or by code.
  if (r->sprite() != shown_ || !label_) label_ = r->spriteShared();
  if (!label_) return;
  std::shared_ptr<Sprite> worn;
  if (const SpriteLibraryAsset* set = spriteLibraryAsset.Get()) worn = set->Resolve(label_->name);
  // No set, or no counterpart in it, falls back to the label, which also brings the original
  // sprite back when a costume is taken off.
  if (!worn) worn = label_;
  if (r->sprite() != worn.get()) r->SetSprite(worn);
  // Recorded even when the renderer already had this sprite, because the next call compares
  // against it.
  shown_ = worn.get();
}

}  // namespace engine
