// A UI text label: UTF-8 text (Chinese included) in the render module's font, with a font size in
// canvas units, a colour, an alignment inside the rect and rich-text colour, size, bold and italic
// tags (and a style for the whole label).
//
// Fitting the rect:
// - horizontalOverflow Wrap breaks lines that are wider than the rect: between any two Chinese
//   characters, at spaces between other words, and inside a word only when the word alone is too
//   wide. Overflow (the default) breaks at '\n' only and lets lines run past the rect.
// - verticalOverflow Truncate shows only the lines that fit the rect's height (the first line
//   always shows); with `ellipsis` a cut text ends its last shown line with "…". Overflow (the
//   default) shows every line.
// - resizeTextForBestFit picks the largest whole size from resizeTextMaxSize down to
//   resizeTextMinSize at which the text fits the rect (wrapped, when it wraps), else the minimum;
//   fontSize is then not used, and fontSizeUsed() says what was picked. Sizes set by a <size> tag
//   stay as written.
//
// Each styled run of a line is rasterised by Font (engine/render/font.h) at the size it is drawn on
// screen, so text on a scaled canvas stays sharp; textures are shared through the font's cache and
// the label keeps the ones it draws alive until its text or fit changes. Rasterising needs no window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
  VEL_COMPONENT(Text, Graphic)

 public:
  std::string text;
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  FontStyle fontStyle = FontStyle::Normal;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Overflow;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  bool ellipsis = false;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  void SetText(std::string t) { text = std::move(t); }

  void PopulateMesh(std::vector<UIQuad>& out, const UIMeshContext& context) override;
  // The size the text takes at scale 1 on one line per '\n', in canvas units (0 x 0 without a
  // font). Wrapping and best fit do not change it.
  [[nodiscard]] Vec2 PreferredSize();
  // The font size the last layout drew with (fontSize unless best fit picked another).
  [[nodiscard]] int fontSizeUsed();
  // The text of each line as the label lays it out in its rect now (tags removed), for tests and
  // for widgets that place a caret.
  [[nodiscard]] std::vector<std::string> LaidOutLines();
  // Where the text ends as drawn: the right end of its last line, at that line's middle, from the
  // rect's centre (where a caret goes). The rect's centre for an empty text, placed by alignment.
  [[nodiscard]] Vec2 EndOfText();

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
    FontStyle fontStyle = FontStyle::Normal;
    HorizontalWrapMode horizontal = HorizontalWrapMode::Overflow;
    VerticalWrapMode vertical = VerticalWrapMode::Overflow;
    bool ellipsis = false;
    bool bestFit = false;
    int minSize = 0, maxSize = 0;
    Vec2 box;  // the rect's size, where fitting depends on it
    bool operator==(const LayoutKey&) const = default;
  };
  [[nodiscard]] LayoutKey KeyFor(float scale) const;
  // Rasterises and places the runs for drawing at `scale` screen points per canvas unit.
  void Layout(float scale);
  // The lines at `size` fitted to the rect (wrapped, truncated); `fits` says whether all of them
  // fit without truncation.
  std::vector<TextLine> FitLines(const std::vector<TextLine>& parsed, int size, float scale, Vec2 box, bool& fits) const;
  [[nodiscard]] FontStyle StyleOf(const TextRun& run) const;
  [[nodiscard]] float RunWidth(const std::string& s, const TextRun& run, int size, float scale) const;
  [[nodiscard]] float LineHeightOf(const TextLine& line, int size, float scale) const;

  bool laidOut_ = false;
  LayoutKey layoutKey_;
  int sizeUsed_ = 0;
  std::vector<PlacedRun> runs_;
  std::vector<float> lineWidths_;
  std::vector<std::string> lineTexts_;
  Vec2 blockSize_;
};

}  // namespace engine

VEL_ENUM(engine::FontStyle, {"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3});
VEL_ENUM(engine::HorizontalWrapMode, {"Wrap", 0}, {"Overflow", 1});
VEL_ENUM(engine::VerticalWrapMode, {"Truncate", 0}, {"Overflow", 1});
