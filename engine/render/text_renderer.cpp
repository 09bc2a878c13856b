/*
 * Turns a string into one quad: BuildQuad has Font rasterise the text, keeps the texture beside
 * the inputs it was made from, and lets LocalBox size and place the quad from the texture's pixels
 * and the anchor.
 */
#include "engine/render/text_renderer.h"

#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(TextRenderer);

void TextRenderer::Reflect(TypeBuilder<TextRenderer>& t) {
  t.Field("text", &TextRenderer::text)
      .Field("color", &TextRenderer::color)
      .Field("fontSize", &TextRenderer::fontSize)
      .Field("characterSize", &TextRenderer::characterSize)
      .Field("anchor", &TextRenderer::anchor)
      .Field("alignment", &TextRenderer::alignment);
}

Vec4 TextRenderer::LocalBox(int pixelWidth, int pixelHeight) const {
  const float unit = characterSize / 16.0f;
  const float w = float(pixelWidth) * unit, h = float(pixelHeight) * unit;
  // Relies on the enum running row by row, three to a row. MiddleRight is 5, so fx is 1 and fy
  // 0.5, and a box of 4 by 2 units spans x -4 to 0 and y -1 to 1.
  const int a = static_cast<int>(anchor);
  const float fx = (a % 3) * 0.5f;        // 0 left, 0.5 centre, 1 right
  const float fy = 1.0f - (a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
  return {-fx * w, -fy * h, (1 - fx) * w, (1 - fy) * h};
}

bool TextRenderer::BuildQuad(RenderQuad& out) {
  if (!HasContent()) return false;
  // Colour, character size and anchor are not compared because they leave the pixels alone.
  if (!texture_ || rasterText_ != text || rasterSize_ != fontSize || rasterAlignment_ != alignment) {
    texture_ = Font::Rasterize(text, fontSize, alignment);
    rasterText_ = text;
    rasterSize_ = fontSize;
    rasterAlignment_ = alignment;
  }
  if (!texture_) return false;
  out.texture = texture_.get();
  out.local = LocalBox(texture_->width(), texture_->height());
  out.uv = {0, 0, 1, 1};
  out.color = color;
  return true;
}

}  // namespace engine
