// Draws one sprite at its object's transform (full 3D, negative scales mirror), tinted, flipped
// about the pivot, in a sorting layer and order, with a material (see renderer.h). A renderer
// without a sprite draws nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class Material;

class SpriteRenderer : public Renderer {
  VEL_COMPONENT(SpriteRenderer, Renderer)

 public:
  [[nodiscard]] const Sprite* sprite() const { return sprite_.Get(); }
  [[nodiscard]] std::shared_ptr<Sprite> spriteShared() const { return sprite_.Shared(); }
  [[nodiscard]] const AssetRef<Sprite>& spriteRef() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s);
  void SetSprite(const AssetRef<Sprite>& s) { sprite_ = s; }

  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  // The sprite's rectangle in world space (axis-aligned around the transformed quad); zero size at
  // the object's position without a sprite.
  [[nodiscard]] Vec4 WorldBounds() const;

  [[nodiscard]] bool HasContent() const override { return sprite() != nullptr; }
  bool BuildQuad(RenderQuad& out) override;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);

 private:
  AssetRef<Sprite> sprite_;
};

// The quad of a sprite with flips applied: flipping mirrors the rectangle about the pivot.
[[nodiscard]] RenderQuad SpriteQuad(const Sprite& s, bool flipX, bool flipY, Color color);

}  // namespace engine
