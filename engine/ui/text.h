// A UI text label: UTF-8 text (Chinese included) in the render module's font, with a font size in
// canvas units, a colour, an alignment inside the rect and rich-text colour and size tags.
//
// Lines break at '\n' only (no word wrap yet) and may overflow the rect. Each styled run of a line
// is rasterised by Font (engine/render/font.h) at the size it is drawn on screen, so text on a
// scaled canvas stays sharp; textures are shared through the font's cache and the label keeps the
// ones it draws alive until its text changes. Rasterising needs no window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/text_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

class Text final : public Graphic {
  VEL_COMPONENT(Text, Graphic)

 public:
  std::string text;
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;

  void SetText(std::string t) { text = std::move(t); }

  void PopulateMesh(std::vector<UIQuad>& out, const UIMeshContext& context) override;
  // The size the text takes at scale 1, in canvas units (0 x 0 without a font).
  [[nodiscard]] Vec2 PreferredSize();

  static void Reflect(TypeBuilder<Text>& t);

 private:
  struct PlacedRun {
    std::shared_ptr<Texture> texture;  // held so the font cache cannot drop what this label draws
    Rect rect;                         // from the block's top-left corner
    std::optional<Color> color;
    size_t line = 0;
  };
  struct LayoutKey {
    std::string text;
    int fontSize = 0;
    bool richText = true;
    float lineSpacing = 1;
    float scale = 1;
  };
  [[nodiscard]] bool LayoutIsCurrent(float scale) const;
  // Rasterises and places the runs for drawing at `scale` screen points per canvas unit.
  void Layout(float scale);

  bool laidOut_ = false;
  LayoutKey layoutKey_;
  std::vector<PlacedRun> runs_;
  std::vector<float> lineWidths_;
  Vec2 blockSize_;
};

}  // namespace engine
