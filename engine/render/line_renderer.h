// A polyline drawn as a strip of quads: beams, links, outlines. The points are in world space, or
// (useWorldSpace off) in the object's local space, carried by its transform — so a line of local
// points from (0, 0) to (4, 0) stretches with the object's x scale and turns with its rotation.
// Widths are world units across the line whatever the scale; width and colour run from the start
// values at the first point to the end values at the last, by length along the line. A sprite, if
// set, is stretched over the whole length (textureMode Stretch) or repeated along it every
// 1 / textureScale.x units (Tile; a beam whose texture scale is 1 / its width shows square tiles);
// across the line it always spans the width once. Without a sprite the line shows its colours.
//
// Lifecycle: plain data; the render pass builds the quads each frame it draws the line. A line
// with fewer than two distinct points draws nothing.
#pragma once

#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

enum class LineTextureMode { Stretch = 0, Tile = 1 };

class LineRenderer : public Renderer {
  VEL_COMPONENT(LineRenderer, Renderer)

 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  AssetRef<Sprite> sprite;
  static constexpr float kMaxTiles = 256;  // along the whole line; shorter tiles are stretched to fit

  LineTextureMode textureMode = LineTextureMode::Stretch;
  Vec2 textureScale{1, 1};  // tiles per unit along the line (x) in Tile mode; y is not used

  [[nodiscard]] int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows with points at the origin, or drops points from the end.
  void SetPositionCount(int n);
  // Out-of-range indices are ignored (read as the origin).
  void SetPosition(int index, Vec3 p);
  [[nodiscard]] Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& p) { positions = p; }
  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColor(Color c) { startColor = endColor = c; }

  // The points in world space, as drawn.
  void GetWorldPositions(std::vector<Vec3>& out) const;

  [[nodiscard]] bool HasContent() const override { return positions.size() >= 2; }
  bool BuildQuad(RenderQuad&) override { return false; }
  [[nodiscard]] bool drawsWorldQuads() const override { return true; }
  void BuildWorldQuads(std::vector<TexturedQuad>& out) override;

  static void Reflect(TypeBuilder<LineRenderer>& t);
};

}  // namespace engine

VEL_ENUM(engine::LineTextureMode, {"Stretch", 0}, {"Tile", 1});
