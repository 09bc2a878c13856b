// A UI image: a sprite (by name, through the render module's Sprite assets) stretched over the
// rect and tinted by its colour; without a sprite, a plain colour quad (panels, bars).
//
// Types: Simple draws the whole sprite; Filled draws a part of it, fillAmount (always kept in
// [0, 1]) along fillMethod from fillOrigin:
// - Horizontal: origin 0 left, 1 right. Vertical: origin 0 bottom, 1 top.
// - Radial90: centred on a corner, origin 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
// - Radial180: centred on an edge's middle, origin 0 bottom, 1 left, 2 top, 3 right.
// - Radial360: centred on the rect, the sweep starting towards origin 0 bottom, 1 right, 2 top,
//   3 left. fillClockwise picks the sweep direction (as seen on screen) of the radial fills.
// Sliced and Tiled draw as Simple: sprites carry no border data yet.
// preserveAspect shrinks the drawn area to the sprite's aspect, centred in the rect.
#pragma once

#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
  VEL_COMPONENT(Image, Graphic)

 public:
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  [[nodiscard]] Sprite* sprite() const { return sprite_.Get(); }
  [[nodiscard]] std::shared_ptr<Sprite> spriteShared() const { return sprite_.Shared(); }
  // By name when the reference has one (so the name shows in state dumps), else the asset itself.
  void SetSprite(const AssetRef<Sprite>& s) { sprite_ = s; }
  void SetSprite(std::shared_ptr<Sprite> s);
  // Loads a sprite asset by name; an unknown name leaves the image without a sprite (logged once).
  void SetSprite(const std::string& name);
  [[nodiscard]] const std::string& spriteName() const { return sprite_.Name(); }

  [[nodiscard]] float fillAmount() const;
  void SetFillAmount(float amount);

  void PopulateMesh(std::vector<UIQuad>& out, const UIMeshContext& context) override;

  static void Reflect(TypeBuilder<Image>& t);

 private:
  [[nodiscard]] Rect DrawRect() const;
  AssetRef<Sprite> sprite_;
  float fillAmount_ = 1;
};

// The quads (triangles as quads that repeat a corner) that a fill covers inside `r`, with uvs
// mapped linearly from `uv` (u0, v0, u1, v1) over the rect. Pure geometry, shared with tests.
void BuildFillMesh(std::vector<UIQuad>& out, const Texture* texture, Rect r, Vec4 uv, Color color, FillMethod method,
                   int origin, bool clockwise, float amount);

}  // namespace engine

VEL_ENUM(engine::ImageType, {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3});
VEL_ENUM(engine::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4});
