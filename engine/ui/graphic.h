// The base of everything a canvas draws and pointer rays can hit: a coloured mesh of quads over the
// element's RectTransform.
//
// A graphic draws when it is enabled, on an active object, below an enabled canvas; its colour is
// `color`, times the tint a Selectable lays over its target graphic, times the renderer alpha a
// Toggle uses for its check mark, times the alpha of the canvas groups above. raycastTarget says
// whether pointer rays stop on it; the hit area is the rect.
//
// Meshes are built on demand (the draw list, tests) in the element's local space; nothing here
// touches GL, so every layout and fill result can be checked headless.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class Texture;

// One textured quad. Corners run bottom-left, bottom-right, top-right, top-left; a triangle repeats
// its last corner. uv has v = 0 at the bottom of the texture. A null texture draws plain colour.
struct UIQuad {
  const Texture* texture = nullptr;
  std::array<Vec3, 4> corners{};
  std::array<Vec2, 4> uv{Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
  Color color = Color::White();
};

// What a graphic may need to know while it builds its mesh.
struct UIMeshContext {
  float scaleFactor = 1;  // screen points per canvas unit (text rasterises at the drawn size)
};

class Graphic : public Component {
  VEL_COMPONENT(Graphic, Component)

 public:
  // Pointer routing re-reads what is under a still pointer when one is enabled or disabled.
  static constexpr bool kVelWatchEnable = true;
  Color color = Color::White();
  bool raycastTarget = true;

  [[nodiscard]] RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this object, enabled or not; nullptr outside any canvas.
  [[nodiscard]] Canvas* canvas() const;

  [[nodiscard]] Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  [[nodiscard]] float rendererAlpha() const { return rendererAlpha_; }
  void SetRendererAlpha(float a) { rendererAlpha_ = a; }
  // color x tint x renderer alpha (canvas groups are applied by the draw list).
  [[nodiscard]] Color drawColor() const;

  // Appends this graphic's quads in local space (the rect's pivot is the origin), coloured with
  // drawColor(). Nothing for a graphic with nothing to show.
  virtual void PopulateMesh(std::vector<UIQuad>& out, const UIMeshContext& context) = 0;
  // Whether a point in local space hits this graphic (the rect by default).
  [[nodiscard]] virtual bool HitsLocalPoint(Vec2 local) const;

  static void Reflect(TypeBuilder<Graphic>& t);

 private:
  Color tint_ = Color::White();
  float rendererAlpha_ = 1;
};

// Componentwise product of two colours.
[[nodiscard]] constexpr Color MultiplyColors(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Appends a quad covering `r` with the uv rectangle (u0, v0, u1, v1) and a colour.
void AddRectQuad(std::vector<UIQuad>& out, const Texture* texture, Rect r, Vec4 uv, Color color);

}  // namespace engine
