// A sprite: a named rectangle of a PNG sheet with a pivot, in content/sprites/<sheet>.png with its
// slice table <sheet>.json:
//   {"pixelsPerUnit": 16, "slices": {"box": {"rect": [x, y, w, h], "pivot": [0.5, 0]}}}
// (rect from the top-left of the PNG, pivot normalised from the bottom-left of the rect; a slice may
// set its own "pixelsPerUnit"). Sprites are shared assets loaded once per run; their pixels load
// with the sheet (CPU side, so headless runs can read sizes), the GL texture is made when first drawn.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Texture;  // the sheet's pixels (render module)

class Sprite {
 public:
  static constexpr const char* kAssetKind = "sprite";
  // "<sheet>/<slice>" or a slice name unique across sheets; a bare sheet name gives the whole
  // sheet. nullptr when missing; ContentError when the sheet or its table is broken, or when a bare
  // slice name is found in more than one sheet.
  static std::shared_ptr<Sprite> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  // A sprite made from code over any texture (a render texture included); rect in pixels from the
  // top-left, pivot normalised.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, int x, int y, int width, int height,
                                        Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 16, std::string name = {});
  // Forgets every loaded sheet and sprite (tests that switch content folders).
  static void ClearCache();

  std::string name;
  std::shared_ptr<Texture> texture;
  // Pixel rectangle in the sheet, origin at the top left of the PNG.
  int x = 0, y = 0, width = 0, height = 0;
  Vec2 pivot{0.5f, 0.5f};   // normalised, from the bottom left of the rectangle
  float pixelsPerUnit = 16;
  [[nodiscard]] Vec2 SizeInUnits() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
  // The pivot in pixels from the rect's bottom-left.
  [[nodiscard]] Vec2 PivotInPixels() const { return {pivot.x * width, pivot.y * height}; }
  // Local-space rectangle of the quad at scale 1, relative to the pivot: min (x, y), max (z, w).
  [[nodiscard]] Vec4 LocalBounds() const;
  // Texture coordinates (u0, v0, u1, v1) with v = 0 at the bottom of the texture (GL's convention).
  [[nodiscard]] Vec4 UvRect() const;
  // The pivot in those same texture coordinates: where a shader finds the sprite's pivot among the
  // uvs it is drawn with (a sprite without a texture is its whole texture: the pivot itself).
  [[nodiscard]] Vec2 PivotUv() const;
};

}  // namespace engine
