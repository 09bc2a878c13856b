// Text rasterised with SDL2_ttf into white RGBA textures that renderers tint. The font is
// WenQuanYi Micro Hei (the game's texts are Chinese), looked up in the system font folders, else
// the first .ttf/.ttc/.otf under content/fonts; without any font an error is logged once and
// text draws nothing. Rasterising needs no window or GL context.
// Textures are cached per (text, pixel size, alignment); entries nobody holds are dropped when the
// cache grows past its budget.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Texture;

enum class TextAlignment { Left, Center, Right };
// Bold and italic are drawn by the font engine from the one regular face.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Font {
 public:
  // The font file in use ("" when none was found).
  [[nodiscard]] static const std::string& Path();
  // Lines split at '\n', each aligned within the widest; nullptr for empty text or without a font.
  static std::shared_ptr<Texture> Rasterize(const std::string& utf8, int pixelSize, TextAlignment alignment,
                                            FontStyle style = FontStyle::Normal);
  // True when the font has a glyph for every character of the text.
  [[nodiscard]] static bool HasGlyphs(const std::string& utf8);
  // Width in pixels of the widest line at a size: the width Rasterize gives the text's texture
  // (0 for empty text, a size below 1 or without a font). Word wrap measures candidate lines so.
  [[nodiscard]] static int MeasureWidth(const std::string& utf8, int pixelSize, FontStyle style = FontStyle::Normal);
  // Line height in pixels at a size (0 without a font).
  [[nodiscard]] static int LineHeight(int pixelSize);
  static void ClearCache();
  [[nodiscard]] static size_t CacheSize();
};

}  // namespace engine
