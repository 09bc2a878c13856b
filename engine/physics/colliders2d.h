// The collider shapes. Sizes are in the object's local units (the transform's scale applies on top);
// each setter rebuilds the shape at the next physics use. See collider2d.h for the common rules.
#pragma once

#include <vector>

#include "engine/physics/collider2d.h"

namespace engine {

// A rectangle; edgeRadius rounds its corners and grows it by that much on every side.
class BoxCollider2D final : public Collider2D {
  VEL_COMPONENT(BoxCollider2D, Collider2D)

 public:
  [[nodiscard]] Vec2 size() const { return size_; }
  void SetSize(Vec2 s);
  [[nodiscard]] float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float r);
  static void Reflect(TypeBuilder<BoxCollider2D>& t);

 protected:
  void BuildShapes(physics_detail::ShapeSink& sink) const override;

 private:
  Vec2 size_{1, 1};
  float edgeRadius_ = 0;
};

// A circle; under a non-uniform scale its radius follows the larger of the x and y scales.
class CircleCollider2D final : public Collider2D {
  VEL_COMPONENT(CircleCollider2D, Collider2D)

 public:
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float r);
  static void Reflect(TypeBuilder<CircleCollider2D>& t);

 protected:
  void BuildShapes(physics_detail::ShapeSink& sink) const override;

 private:
  float radius_ = 0.5f;
};

// A rectangle with round ends on its long axis (`direction`); when the size along that axis is
// not longer than across it, the capsule is a circle.
class CapsuleCollider2D final : public Collider2D {
  VEL_COMPONENT(CapsuleCollider2D, Collider2D)

 public:
  [[nodiscard]] Vec2 size() const { return size_; }
  void SetSize(Vec2 s);
  [[nodiscard]] CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D d);
  static void Reflect(TypeBuilder<CapsuleCollider2D>& t);

 protected:
  void BuildShapes(physics_detail::ShapeSink& sink) const override;

 private:
  Vec2 size_{0.5f, 1};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// A simple polygon (one closed path, either winding). A concave one is split into triangles.
class PolygonCollider2D final : public Collider2D {
  VEL_COMPONENT(PolygonCollider2D, Collider2D)

 public:
  [[nodiscard]] const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> p);
  static void Reflect(TypeBuilder<PolygonCollider2D>& t);

 protected:
  void BuildShapes(physics_detail::ShapeSink& sink) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open line of segments, solid from both sides (ground lines, walls).
class EdgeCollider2D final : public Collider2D {
  VEL_COMPONENT(EdgeCollider2D, Collider2D)

 public:
  [[nodiscard]] const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> p);
  [[nodiscard]] float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float r);
  static void Reflect(TypeBuilder<EdgeCollider2D>& t);

 protected:
  void BuildShapes(physics_detail::ShapeSink& sink) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  float edgeRadius_ = 0;
};

}  // namespace engine
