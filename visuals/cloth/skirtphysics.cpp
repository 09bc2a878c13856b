/*
 * Builds a hanging chain of sprite copies and moves it as damped springs, from the top down.
 * InitializeSkirt makes the segments and switches the own sprite off; UpdatePhysics then walks
 * `segments` in order, each aiming below the already moved position of the last living segment
 * above it, the first at the object itself. A movement at the top can therefore run down the whole
 * chain within one frame, softened by the springs.
 */
#include "visuals/cloth/skirtphysics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "visuals/pixelator/pixelgrid.h"

VEL_REGISTER_COMPONENT(SkirtPhysics);

void SkirtPhysics::Reflect(engine::TypeBuilder<SkirtPhysics>& t) {
  t.Field("segmentCount", &SkirtPhysics::segmentCount)
      .Field("segmentSpacing", &SkirtPhysics::segmentSpacing)
      .Field("trailWidth", &SkirtPhysics::trailWidth)
      .Field("gravity", &SkirtPhysics::gravity)
      .Field("stiffness", &SkirtPhysics::stiffness)
      .Field("damping", &SkirtPhysics::damping)
      .Field("pixelSize", &SkirtPhysics::pixelSize)
      .Field("snapToPixelGrid", &SkirtPhysics::snapToPixelGrid);
}

void SkirtPhysics::Start() { InitializeSkirt(); }
void SkirtPhysics::Update() { UpdatePhysics(); }

void SkirtPhysics::InitializeSkirt() {
  segments.clear();
  engine::SpriteRenderer* own = GetComponent<engine::SpriteRenderer>();
  // Stays 0 without an own renderer: the segments then start on one spot and are spread by the
  // springs alone.
  float height = 0;
  if (own) {
    const engine::Vec4 b = own->WorldBounds();
    height = b.w - b.y;
  }
  const engine::Vec3 origin = transform()->position(), up = transform()->up();
  for (int i = 0; i < segmentCount; ++i) {
    // A single segment hangs at the top: there is no chain to spread it over.
    const float t = segmentCount > 1 ? static_cast<float>(i) / static_cast<float>(segmentCount - 1) : 0.0f;
    const float c = std::clamp(t, 0.0f, 1.0f);
    engine::GameObject* o = gameObject()->scene()->CreateObject("SkirtSegment_" + std::to_string(i), gameObject());
    // The start spreads over the sprite's height, whatever `segmentSpacing` says: of 8 segments on
    // a height of 1.4, number 3 starts 1.4 * 3/7 = 0.6 below the origin.
    o->transform()->SetPosition(origin - up * (height * t));
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    if (own) {
      r->SetSprite(own->spriteRef());
      r->color = own->color;
      // Drawn where the own sprite would have been drawn.
      r->sortingLayerName = own->sortingLayerName;
      r->sortingOrder = own->sortingOrder;
    }
    // With `trailWidth` 0.8, the middle of the chain (c = 0.5) gets alpha 0.45 and x scale 0.9.
    r->color.a = 0.6f - 0.3f * c;
    o->transform()->SetLocalScale({1 + c * (trailWidth - 1), 1, 1});
    segments.push_back({o->transform(), {}, o->transform()->position(), o->transform()->localScale().x});
  }
  if (own) own->SetEnabled(false);
}

engine::Vec3 SkirtPhysics::SnapToPixelGrid(engine::Vec3 p) const {
  return {pixelgrid::RoundHalfEven(p.x / pixelSize) * pixelSize, pixelgrid::RoundHalfEven(p.y / pixelSize) * pixelSize, p.z};
}

void SkirtPhysics::UpdatePhysics() {
  const float dt = engine::Time::deltaTime(), time = engine::Time::time();
  const engine::Vec3 up = transform()->up();
  const float n = static_cast<float>(segments.size());
  engine::Transform* previous = nullptr;
  for (size_t i = 0; i < segments.size(); ++i) {
    SkirtSegment& s = segments[i];
    engine::Transform* seg = s.transform.Get();
    if (!seg) continue;
    // With 8 segments and a spacing of 0.1, link 1 is 0.1 * (1 + 2/8) = 0.125 long and link 7 is
    // 0.275.
    const float fi = static_cast<float>(i);
    // The links lengthen down the chain.
    const engine::Vec3 target =
        i == 0 || !previous ? transform()->position() : previous->position() - up * (segmentSpacing * (1 + 2 * fi / n));
    engine::Vec3 p = seg->position();
    const engine::Vec3 force = (target - p) * stiffness - s.velocity * damping +
                               engine::Vec3{0, -1, 0} * (gravity * (0.5f + 0.1f * fi)) +
                               engine::Vec3{2 * std::sin(time + 0.3f * fi), 0, 0};
    // Velocity first, then the position from the new velocity: this order (semi-implicit Euler)
    // holds springs steadier than the reverse.
    s.velocity += force * dt;
    p += s.velocity * dt;
    if (snapToPixelGrid && pixelSize > 0) p = SnapToPixelGrid(p);
    seg->SetPosition(p);
    // A moving segment turns its up axis towards the one above it; a slow one keeps its turn.
    if (i > 0 && previous && s.velocity.Length() > 0.1f) {
      const engine::Vec3 toPrevious = previous->position() - p;
      const float degrees = std::atan2(toPrevious.y, toPrevious.x) * 180.0f / std::numbers::pi_v<float>;
      // atan2 measures from the x axis while the sprite points along y, so a neighbour straight
      // above gives 90 - 90 = 0, no turn.
      seg->SetEulerAngles({0, 0, degrees - 90});
    }
    previous = seg;
  }
}
