// A trail behind a moving object: the positions the object passed through in the last `time`
// seconds (game time: a trail freezes in a hit-stop), drawn as a strip from the object back to the
// oldest point, `startWidth` and `startColor` at the object fading to the end values at the tail.
// A point is recorded whenever the object has moved `minVertexDistance` from the last one.
//
// Lifecycle: the late step of each frame records and ages the points while the component is
// enabled on an active object (also headless, so a trail's shape can be checked without a window);
// `emitting` off stops recording and lets the points age away; Clear() drops them at once (a
// teleport). Adding the component at run time starts an empty trail at the object.
#pragma once

#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class TrailRenderer : public Renderer {
  VEL_COMPONENT(TrailRenderer, Renderer)

 public:
  static constexpr int kMaxPoints = 128;  // the oldest points go first past this

  float time = 0.25f;
  float minVertexDistance = 0.1f;
  float startWidth = 0.3f;
  float endWidth = 0;
  Color startColor = Color::White();
  Color endColor = {1, 1, 1, 0};
  bool emitting = true;
  AssetRef<Sprite> sprite;

  void Clear() { points_.clear(); }
  // The recorded points, oldest first (the object's own position is not among them).
  [[nodiscard]] int positionCount() const { return static_cast<int>(points_.size()); }
  [[nodiscard]] Vec3 GetPosition(int index) const;

  void LateUpdate() override;
  [[nodiscard]] bool HasContent() const override { return !points_.empty(); }
  bool BuildQuad(RenderQuad&) override { return false; }
  [[nodiscard]] bool drawsWorldQuads() const override { return true; }
  void BuildWorldQuads(std::vector<TexturedQuad>& out) override;

  static void Reflect(TypeBuilder<TrailRenderer>& t);

 private:
  struct Point {
    Vec3 position;
    double born = 0;
  };
  void Age(double now);
  void Record(double now);
  std::vector<Point> points_;
};

}  // namespace engine
