// The pixel-art sprite driver: each frame it feeds its sprite's material with what a texel-grid
// shader needs to draw the sprite: the texture size ("_Unit"), the signed z rotation ("_Angle")
// and the pivot in texture coordinates ("_Pivot", v from the bottom, as the renderer's uvs run).
//
// Lifecycle: at creation it takes its renderer's own material instance. Whoever swaps the
// renderer's material (the hit flash) hands it the material now shown through `material`, so the
// values keep reaching what is drawn. Nothing is written while the object is inactive or the
// renderer shows no sprite.
#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

class pixel : public engine::Component {
  VEL_COMPONENT(pixel, engine::Component)

 public:
  std::shared_ptr<engine::Material> material;
  engine::Ref<engine::SpriteRenderer> _sprite;
  std::shared_ptr<engine::Sprite> _s;
  std::shared_ptr<engine::Texture> texture;
  engine::Vec2 textureSize;

  // −1 while the product of the x scales of the object and its ancestors is positive, else +1:
  // an unmirrored sprite turned by 30° writes −30, a mirrored one +30.
  [[nodiscard]] float GetTotalRotationZ() const;

  void Awake() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<pixel>& t);
};
