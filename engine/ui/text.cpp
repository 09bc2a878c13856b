/*
 * Breaks a label's text into lines of styled runs, rasterises each run and emits one textured quad
 * per run. PopulateMesh calls Layout, which parses the rich text, has FitLines wrap and truncate
 * it, and stores the placed runs until the key from KeyFor changes. Sizes are measured in screen
 * pixels and divided by the canvas scale, so layout is in canvas units but matches what is drawn.
 * Alignment and colour are applied after the cached layout, so changing them costs no new layout.
 * The query methods reuse the scale of the last layout.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(Text);

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("richText", &Text::richText)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("fontStyle", &Text::fontStyle)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("ellipsis", &Text::ellipsis)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

namespace {

constexpr const char* kEllipsis = "\u2026";
constexpr float kFitSlack = 0.01f;  // canvas units a measured size may exceed the rect by

// Rounds to whole pixels and never goes below 1: size 32 at scale 1.5 gives 48, and a tiny scale
// still gives 1.
int PixelSize(int canvasSize, float scale) {
  return std::max(1, static_cast<int>(std::lround(float(canvasSize) * scale)));
}

// The byte length of the UTF-8 character at `i` (1 for a stray byte) and its code point.
size_t CharAt(const std::string& s, size_t i, char32_t& cp) {
  // The lead byte's high bits give the length, and the mask strips them. For bytes C3 A9 the
  // length is 2, C3 & 1F is 3, and 3 << 6 | 29 gives E9. A sequence cut off by the end of the
  // string counts as a single byte, so nothing is read past the end.
  const auto b = static_cast<unsigned char>(s[i]);
  const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (len == 1 || i + len > s.size()) {
    cp = b;
    return 1;
  }
  cp = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return len;
}

// Chinese, Japanese and Korean text and the full-width forms break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// What a line may break between: a space, a character that breaks anywhere, or a run of others.
std::vector<std::string> WrapTokens(const std::string& s) {
  // "go to 北京" becomes "go", " ", "to", " ", "北", "京". Joined again the tokens give the input, so
  // no text is lost here.
  std::vector<std::string> out;
  std::string word;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t len = CharAt(s, i, cp);
    const std::string ch = s.substr(i, len);
    i += len;
    if (cp == ' ' || cp == '\t' || BreaksAnywhere(cp)) {
      // A moved-from string has no guaranteed content, hence the explicit clear before the next
      // word is collected.
      if (!word.empty()) out.push_back(std::move(word)), word.clear();
      out.push_back(ch);
    } else {
      word += ch;
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// Splits on whole characters so that breaking a long word or cutting for the ellipsis never leaves
// half of a multi-byte character.
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t len = CharAt(s, i, cp);
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

bool SameStyle(const TextRun& a, const TextRun& b) {
  return a.color == b.color && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

// Appends text in a run's style to a line, joining the line's last run when it shares the style.
void Append(TextLine& line, const TextRun& style, const std::string& piece) {
  // Wrapping feeds text in token by token; joining equal styles keeps a line at one texture and
  // one quad per style change instead of one per word.
  if (!line.runs.empty() && SameStyle(line.runs.back(), style)) {
    line.runs.back().text += piece;
    return;
  }
  TextRun r = style;
  r.text = piece;
  line.runs.push_back(std::move(r));
}

// A line that wraps does not end in the spaces before its break.
void TrimTrailingSpaces(TextLine& line) {
  // The spaces may span several runs, so a run emptied by trimming is removed and the one before
  // it is trimmed next. A line of spaces alone ends up with no runs.
  while (!line.runs.empty()) {
    std::string& t = line.runs.back().text;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    if (!t.empty()) return;
    line.runs.pop_back();
  }
}

std::string PlainText(const TextLine& line) {
  std::string s;
  for (const TextRun& r : line.runs) s += r.text;
  return s;
}

}  // namespace

// Tags add to the label's style and cannot remove it: an italic tag in a bold label gives bold
// italic.
FontStyle Text::StyleOf(const TextRun& run) const {
  const bool bold = run.bold || fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  const bool italic = run.italic || fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  return bold && italic ? FontStyle::BoldAndItalic : bold ? FontStyle::Bold : italic ? FontStyle::Italic : FontStyle::Normal;
}

float Text::RunWidth(const std::string& s, const TextRun& run, int size, float scale) const {
  // Measured at the pixel size that will be drawn, then scaled back to canvas units. A run's own
  // size takes precedence over the label's.
  return float(Font::MeasureWidth(s, PixelSize(run.size > 0 ? run.size : size, scale), StyleOf(run))) / scale;
}

float Text::LineHeightOf(const TextLine& line, int size, float scale) const {
  // Starts from the label's size, so an empty line keeps its height and a smaller tagged run does
  // not shrink the line.
  float h = float(Font::LineHeight(PixelSize(size, scale))) / scale;
  for (const TextRun& run : line.runs)
    if (run.size > 0) h = std::max(h, float(Font::LineHeight(PixelSize(run.size, scale))) / scale);
  return h;
}

Text::LayoutKey Text::KeyFor(float scale) const {
  // Filled by position, so the values must stay in the order of LayoutKey's members. A new setting
  // that affects layout has to be added to both, or changing it would leave the old layout in use.
  LayoutKey k{text,          fontSize,           richText, lineSpacing,         scale,           fontStyle,
              horizontalOverflow, verticalOverflow, ellipsis, resizeTextForBestFit, resizeTextMinSize,
              resizeTextMaxSize, {}};
  // The rect's size joins the key only when fitting depends on it. Otherwise box stays zero, which
  // FitLines reads as no limit, and resizing the rect costs no new layout.
  const bool fitted = horizontalOverflow == HorizontalWrapMode::Wrap || verticalOverflow == VerticalWrapMode::Truncate ||
                      resizeTextForBestFit;
  if (fitted)
    if (const RectTransform* rt = rectTransform()) k.box = rt->rect().size();
  return k;
}

std::vector<TextLine> Text::FitLines(const std::vector<TextLine>& parsed, int size, float scale, Vec2 box,
                                     bool& fits) const {
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && box.x > 0;
  std::vector<TextLine> lines;
  float widest = 0;
  for (const TextLine& source : parsed) {
    if (!wrap) {
      lines.push_back(source);
      float w = 0;
      for (const TextRun& r : source.runs) w += RunWidth(r.text, r, size, scale);
      widest = std::max(widest, w);
      continue;
    }
    lines.emplace_back();
    float x = 0;
    bool fresh = true;  // nothing on the current line yet
    for (const TextRun& run : source.runs) {
      for (const std::string& token : WrapTokens(run.text)) {
        const bool space = token == " " || token == "\t";
        const float w = RunWidth(token, run, size, scale);
        // In a rect 100 wide, a token of 30 at x = 80 would reach 110 and moves to a new line. The
        // fresh test stops a token from breaking an already empty line.
        if (!fresh && x + w > box.x + kFitSlack) {
          TrimTrailingSpaces(lines.back());
          lines.emplace_back();
          x = 0;
          fresh = true;
          if (space) continue;  // the break takes the space
        }
        // The space that triggered the break was dropped above; this drops any that follow it, so
        // a wrapped line starts with its word.
        if (fresh && space && lines.size() > 1 && x == 0) continue;
        // Such a word has already been moved to a fresh line by the test above. Each pass places
        // at least one character per line, so a rect narrower than a character still terminates,
        // and x ends as the width of the last piece for the next token to follow.
        if (w > box.x + kFitSlack && !space) {
          // A word wider than the rect breaks between its characters.
          for (const std::string& ch : Characters(token)) {
            const float cw = RunWidth(ch, run, size, scale);
            if (!fresh && x + cw > box.x + kFitSlack) {
              lines.emplace_back();
              x = 0;
            }
            Append(lines.back(), run, ch);
            x += cw;
            fresh = false;
          }
          continue;
        }
        Append(lines.back(), run, token);
        x += w;
        fresh = false;
      }
    }
  }
  float height = 0;
  for (const TextLine& l : lines) height += LineHeightOf(l, size, scale) * lineSpacing;
  // Decided before truncation, since best fit needs to know whether the whole text fits. Wrapped
  // text is judged by height alone, and a box side of zero sets no limit.
  fits = (box.y <= 0 || height <= box.y + kFitSlack) && (wrap || box.x <= 0 || widest <= box.x + kFitSlack);

  if (verticalOverflow != VerticalWrapMode::Truncate || box.y <= 0) return lines;
  size_t keep = 0;
  float top = 0;
  while (keep < lines.size()) {
    const float h = LineHeightOf(lines[keep], size, scale);
    // The line being tested counts without its spacing: with height 40, spacing 1.5 and a box of
    // 100, the second line starts at 60, ends at 100 and is kept.
    if (keep > 0 && top + h > box.y + kFitSlack) break;
    top += h * lineSpacing;
    ++keep;
  }
  if (keep == lines.size()) return lines;
  // At least one line is kept by now, so lines.back() below is valid.
  lines.resize(keep);
  if (!ellipsis) return lines;
  // The last shown line gives up characters from its end until the ellipsis fits beside them.
  TextLine& last = lines.back();
  // A copy, because the loop below may remove the run it comes from.
  const TextRun style = last.runs.empty() ? TextRun{} : last.runs.back();
  const float ellipsisWidth = RunWidth(kEllipsis, style, size, scale);
  const auto width = [&] {
    float w = 0;
    for (const TextRun& r : last.runs) w += RunWidth(r.text, r, size, scale);
    return w;
  };
  while (!last.runs.empty() && box.x > 0 && width() + ellipsisWidth > box.x + kFitSlack) {
    std::string& t = last.runs.back().text;
    std::vector<std::string> chars = Characters(t);
    chars.pop_back();
    t.clear();
    for (const std::string& c : chars) t += c;
    if (t.empty()) last.runs.pop_back();
  }
  Append(last, style, kEllipsis);
  return lines;
}

// Runs are placed from the block's top-left corner (y grows down into negative values), each at
// its own size, each line as tall as its tallest run. The result is kept until a setting or, for a
// fitted label, the rect's size changes.
void Text::Layout(float scale) {
  LayoutKey key = KeyFor(scale);
  // Repeated calls with unchanged settings stop here, which makes it cheap for drawing and the
  // query methods to call Layout each time.
  if (laidOut_ && key == layoutKey_) return;
  layoutKey_ = std::move(key);
  laidOut_ = true;
  runs_.clear();
  lineWidths_.clear();
  lineTexts_.clear();
  blockSize_ = {};

  const std::vector<TextLine> parsed = ParseRichText(text, richText);
  const Vec2 box = layoutKey_.box;
  bool fits = true;
  std::vector<TextLine> lines;
  sizeUsed_ = fontSize;
  if (resizeTextForBestFit) {
    // Both limits are forced into order and to at least 1, so the loop runs at least once. Limits
    // of 10 and 40 try up to 31 sizes from the largest down; when none fits, sizeUsed_ and lines
    // are left from the smallest.
    const int low = std::max(1, resizeTextMinSize);
    const int high = std::max(low, resizeTextMaxSize);
    for (int size = high; size >= low; --size) {
      sizeUsed_ = size;
      lines = FitLines(parsed, size, scale, box, fits);
      if (fits) break;
    }
  } else {
    lines = FitLines(parsed, fontSize, scale, box, fits);
  }

  float top = 0;
  for (const TextLine& line : lines) {
    float x = 0;
    const float lineHeight = LineHeightOf(line, sizeUsed_, scale);
    const size_t first = runs_.size();
    for (const TextRun& run : line.runs) {
      const int px = PixelSize(run.size > 0 ? run.size : sizeUsed_, scale);
      std::shared_ptr<Texture> tex = Font::Rasterize(run.text, px, TextAlignment::Left, StyleOf(run));
      if (!tex) continue;
      const float w = float(tex->width()) / scale, h = float(tex->height()) / scale;
      // The line's width is pushed only after its runs, so the current count of widths is this
      // line's index.
      runs_.push_back({tex, {x, 0, w, h}, run.color, lineWidths_.size()});
      x += w;
    }
    // Runs of one line share its bottom edge.
    for (size_t i = first; i < runs_.size(); ++i) runs_[i].rect.y = -(top + lineHeight);
    lineWidths_.push_back(x);
    lineTexts_.push_back(PlainText(line));
    blockSize_.x = std::max(blockSize_.x, x);
    top += lineHeight * lineSpacing;
  }
  blockSize_.y = top;
}

// Measures the parsed text directly instead of calling Layout, so the cached placement and its
// scale stay untouched.
Vec2 Text::PreferredSize() {
  Vec2 size;
  for (const TextLine& line : ParseRichText(text, richText)) {
    float w = 0;
    for (const TextRun& r : line.runs) w += RunWidth(r.text, r, fontSize, 1);
    size.x = std::max(size.x, w);
    size.y += LineHeightOf(line, fontSize, 1) * lineSpacing;
  }
  return size;
}

int Text::fontSizeUsed() {
  // Asks at the scale last laid out, or 1 before the first layout, so a query between draws does
  // not replace the sharp textures.
  Layout(laidOut_ ? layoutKey_.scale : 1);
  return sizeUsed_;
}

std::vector<std::string> Text::LaidOutLines() {
  Layout(laidOut_ ? layoutKey_.scale : 1);
  return lineTexts_;
}

Vec2 Text::EndOfText() {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  Layout(laidOut_ ? layoutKey_.scale : 1);
  const Rect r = rt->rect();
  // The anchor's number holds a column and a row: 5 gives column 2, so fx = 1, and row 1, so fy =
  // 0.5. TextAnchor's order must keep to this.
  const int a = static_cast<int>(alignment);
  const float fx = float(a % 3) * 0.5f;
  const float fy = 1.0f - float(a / 3) * 0.5f;
  const float scale = layoutKey_.scale > 0 ? layoutKey_.scale : 1;
  const float lineHeight = float(Font::LineHeight(PixelSize(std::max(1, sizeUsed_), scale))) / scale;
  // With no lines the block counts as one line high, so a caret in an empty label still sits where
  // alignment would put its first line.
  const float blockHeight = lineWidths_.empty() ? lineHeight : blockSize_.y;
  const float blockTop = r.yMax() - (r.height - blockHeight) * (1 - fy);
  const float lastWidth = lineWidths_.empty() ? 0 : lineWidths_.back();
  const size_t lines = std::max<size_t>(1, lineWidths_.size());
  const float x = r.x + (r.width - lastWidth) * fx + lastWidth;
  const float y = blockTop - (float(lines - 1) * lineHeight * lineSpacing) - lineHeight * 0.5f;
  return Vec2{x, y} - r.center();
}

void Text::PopulateMesh(std::vector<UIQuad>& out, const UIMeshContext& context) {
  const RectTransform* rt = rectTransform();
  // Best fit ignores fontSize, so a zero size only hides the label without it.
  if (!rt || text.empty() || (fontSize <= 0 && !resizeTextForBestFit)) return;
  Layout(context.scaleFactor > 0 ? context.scaleFactor : 1);
  const Rect r = rt->rect();
  const int a = static_cast<int>(alignment);
  const float fx = float(a % 3) * 0.5f;         // 0 left, 0.5 centre, 1 right
  const float fy = 1.0f - float(a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
  // A block 80 high in a rect 200 high leaves 120 free; in the middle row half of that, 60, goes
  // above it.
  const float blockTop = r.yMax() - (r.height - blockSize_.y) * (1 - fy);
  const Color base = drawColor();
  for (const PlacedRun& run : runs_) {
    // Each line is aligned by its own width: 120 in a rect of 200, centred, starts 40 in.
    const float lineX = r.x + (r.width - lineWidths_[run.line]) * fx;
    Color c = base;
    if (run.color) {
      // A tag sets the run's colour; the tint and the label's fading still apply.
      c = MultiplyColors(*run.color, tint());
      c.a *= color.a * rendererAlpha();
    }
    // The quad gets a raw pointer; runs_ holds the owning reference until the next layout clears
    // it.
    AddRectQuad(out, run.texture.get(), {lineX + run.rect.x, blockTop + run.rect.y, run.rect.width, run.rect.height},
                {0, 0, 1, 1}, c);
  }
}

}  // namespace engine
