// Costume sets: a sprite library swaps what an object's sprite renderer shows without touching its
// animation clips. The clips keep naming their own frames; the library's current costume set maps
// those sprite names (the labels) to the sprites the costume draws instead, and a label the set does
// not name is shown as it is.
//
// A costume set is content, content/costumes/<name>.json:
//   {"sheets":  {"traininghero": "traininghero_dusk"},            every "traininghero/<slice>" drawn
//                                                                  as "traininghero_dusk/<slice>"
//    "sprites": {"traininghero/idle_0": "traininghero_dusk/pose"}} one label, which wins over a sheet
// Every sprite it names must exist; a broken set fails to load with a content error naming it.
//
// SpriteLibrary (a component beside a SpriteRenderer): `spriteLibraryAsset` is the costume worn.
// After every frame's animation (its late step) it shows, for whatever sprite the animator or code
// last gave the renderer, that sprite's costume counterpart; wearing another set (or none) shows the
// new counterpart at once. Without a renderer it does nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer;

class SpriteLibraryAsset {
 public:
  static constexpr const char* kAssetKind = "costume set";
  explicit SpriteLibraryAsset(std::string name) : name_(std::move(name)) {}
  // content/costumes/<name>.json; nullptr when there is none, ContentError when it is broken.
  static std::shared_ptr<SpriteLibraryAsset> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  static std::shared_ptr<SpriteLibraryAsset> FromJson(const std::string& name, const Json& j, const std::string& file);

  [[nodiscard]] const std::string& name() const { return name_; }
  // The sprite this set draws for `label` (a sprite's asset name), or nullptr when it keeps it.
  [[nodiscard]] std::shared_ptr<Sprite> Resolve(const std::string& label) const;

 private:
  std::string name_;
  std::map<std::string, std::string> sheets_;
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

class SpriteLibrary final : public Component {
  VEL_COMPONENT(SpriteLibrary, Component)

 public:
  AssetRef<SpriteLibraryAsset> spriteLibraryAsset;

  // Wears `set` (none: the clips' own sprites) and shows it at once.
  void SetLibrary(const AssetRef<SpriteLibraryAsset>& set);
  // The sprite the animator or code last gave the renderer, before the costume.
  [[nodiscard]] const Sprite* label() const { return label_.get(); }

  void LateUpdate() override;

  static void Reflect(TypeBuilder<SpriteLibrary>& t);

 private:
  void Apply();
  Ref<SpriteRenderer> renderer_;
  std::shared_ptr<Sprite> label_;  // what the clips asked for
  const Sprite* shown_ = nullptr;  // what this library put on the renderer
};

}  // namespace engine
