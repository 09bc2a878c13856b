#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"
#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(Text);

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("richText", &Text::richText)
      .Field("lineSpacing", &Text::lineSpacing);
}

namespace {

int PixelSize(int canvasSize, float scale) {
  return std::max(1, static_cast<int>(std::lround(float(canvasSize) * scale)));
}

}  // namespace

bool Text::LayoutIsCurrent(float scale) const {
  const LayoutKey& k = layoutKey_;
  return laidOut_ && k.text == text && k.fontSize == fontSize && k.richText == richText &&
         k.lineSpacing == lineSpacing && k.scale == scale;
}

// Runs are placed from the block's top-left corner (y grows down into negative values), each at
// its own size, each line as tall as its tallest run. The result is kept until a setting changes.
void Text::Layout(float scale) {
  if (LayoutIsCurrent(scale)) return;
  layoutKey_ = LayoutKey{text, fontSize, richText, lineSpacing, scale};
  laidOut_ = true;
  runs_.clear();
  lineWidths_.clear();
  blockSize_ = {};
  float top = 0;
  for (const TextLine& line : ParseRichText(text, richText)) {
    float x = 0;
    float lineHeight = float(Font::LineHeight(PixelSize(fontSize, scale))) / scale;
    const size_t first = runs_.size();
    for (const TextRun& run : line.runs) {
      const int px = PixelSize(run.size > 0 ? run.size : fontSize, scale);
      std::shared_ptr<Texture> tex = Font::Rasterize(run.text, px, TextAlignment::Left);
      if (!tex) continue;
      const float w = float(tex->width()) / scale, h = float(tex->height()) / scale;
      runs_.push_back({tex, {x, 0, w, h}, run.color, lineWidths_.size()});
      x += w;
      lineHeight = std::max(lineHeight, h);
    }
    // Runs of one line share its bottom edge.
    for (size_t i = first; i < runs_.size(); ++i) runs_[i].rect.y = -(top + lineHeight);
    lineWidths_.push_back(x);
    blockSize_.x = std::max(blockSize_.x, x);
    top += lineHeight * lineSpacing;
  }
  blockSize_.y = top;
}

Vec2 Text::PreferredSize() {
  Layout(1);
  return blockSize_;
}

void Text::PopulateMesh(std::vector<UIQuad>& out, const UIMeshContext& context) {
  const RectTransform* rt = rectTransform();
  if (!rt || text.empty() || fontSize <= 0) return;
  Layout(context.scaleFactor > 0 ? context.scaleFactor : 1);
  const Rect r = rt->rect();
  const int a = static_cast<int>(alignment);
  const float fx = float(a % 3) * 0.5f;         // 0 left, 0.5 centre, 1 right
  const float fy = 1.0f - float(a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
  const float blockTop = r.yMax() - (r.height - blockSize_.y) * (1 - fy);
  const Color base = drawColor();
  for (const PlacedRun& run : runs_) {
    const float lineX = r.x + (r.width - lineWidths_[run.line]) * fx;
    Color c = base;
    if (run.color) {
      // A tag sets the run's colour; the tint and the label's fading still apply.
      c = MultiplyColors(*run.color, tint());
      c.a *= color.a * rendererAlpha();
    }
    AddRectQuad(out, run.texture.get(), {lineX + run.rect.x, blockTop + run.rect.y, run.rect.width, run.rect.height},
                {0, 0, 1, 1}, c);
  }
}

}  // namespace engine
