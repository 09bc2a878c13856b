// World-space text: a string drawn at its object's transform like a sprite, in a sorting layer and
// order (floating damage words, labels). The string is rasterised at `fontSize` pixels; one of those
// pixels spans characterSize / 16 units (16 px per unit, like the entity art), so a 32 px line at
// characterSize 0.5 stands about 1 unit tall. `anchor` says which point of the text box sits on
// the object; `alignment` lines up the lines of a multi-line text. Rasterising happens in the
// render pass, once per distinct string (Font caches the textures).
#pragma once

#include <memory>
#include <string>

#include "engine/render/font.h"
#include "engine/render/renderer.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextRenderer : public Renderer {
  VEL_COMPONENT(TextRenderer, Renderer)

 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 32;
  float characterSize = 0.5f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;

  [[nodiscard]] bool HasContent() const override { return !text.empty() && fontSize > 0; }
  bool BuildQuad(RenderQuad& out) override;
  // The text box in local units (min x, min y, max x, max y) for a texture of the given pixel size.
  [[nodiscard]] Vec4 LocalBox(int pixelWidth, int pixelHeight) const;

  static void Reflect(TypeBuilder<TextRenderer>& t);

 private:
  std::shared_ptr<Texture> texture_;
  std::string rasterText_;
  int rasterSize_ = 0;
  TextAlignment rasterAlignment_ = TextAlignment::Center;
};

}  // namespace engine

VEL_ENUM(engine::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
         {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8});
VEL_ENUM(engine::TextAlignment, {"Left", 0}, {"Center", 1}, {"Right", 2});
