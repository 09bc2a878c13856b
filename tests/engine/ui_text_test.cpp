// UI labels that fit their rect: word wrap (between Chinese characters, at spaces, inside a word
// only when it must), truncation with an ellipsis, best-fit sizes, and bold / italic rasterising.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

using namespace engine;

namespace {

// Checks label layout against widths and line heights measured from the installed font, so the
// limits follow that font instead of fixed pixel numbers. Each test starts from a fresh world with
// one scene and a canvas; labels are hung under that canvas, given a rect size and overflow
// settings, then asked for their lines, the font size used or their preferred size. The last test
// compares rasterised textures directly and follows one of them through a built draw list.
class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns before the scene and canvas exist. GoogleTest then leaves out the test
    // body but still runs TearDown.
    if (Font::Path().empty()) GTEST_SKIP() << "no font installed";
    World::Get().Reset();
    Screen::SetSize(1920, 1080);
    scene = World::Get().CreateScene("text-fit");
    GameObject* c = scene->CreateObject("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    c->AddComponent<CanvasScaler>();
    canvas = c;
  }
  void TearDown() override { World::Get().Reset(); }

  Text* Label(const std::string& text, Vec2 size, int fontSize = 30) {
    GameObject* o = scene->CreateObject("Label", canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
  }
  static float Width(const std::string& s, int size) { return float(Font::MeasureWidth(s, size)); }
  static std::string Joined(const std::vector<std::string>& lines) {
    return std::accumulate(lines.begin(), lines.end(), std::string());
  }

  Scene* scene = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(TextFit, WrappedLinesStayInsideTheRectAndBreakWhereTheScriptAllows) {
  struct Case {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> want;  // empty: only check that every line fits and nothing is lost
  };
  // The limit is the widest of the three words plus 4 pixels: enough for any one word, too little
  // for a word, a space and another word. That forces one word per line.
  const float word = std::max({Width("alpha", 30), Width("beta", 30), Width("gamma", 30)});
  const Case cases[] = {
      {"spaces between words", "alpha beta gamma", word + 4, {"alpha", "beta", "gamma"}},
      {"two words fit on a line", "alpha beta gamma", Width("alpha beta", 30) + 2, {"alpha beta", "gamma"}},
      {"a word too wide breaks inside", "abcdefghijklmnop", Width("abcdefgh", 30) + 1, {}},
      {"Chinese breaks between characters", "最大血量必须是大于零的数字", Width("最大血量", 30) + 1,
       {"最大血量", "必须是大", "于零的数", "字"}},
      {"mixed text", "升级 Quillet 价格四十", Width("升级 Quillet", 30) + 1, {}},
  };
  for (const Case& c : cases) {
    Text* t = Label(c.text, {c.width, 400});
    // With room for four characters, the 13 Chinese characters give three full lines and a last
    // line of one.
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    const std::vector<std::string> lines = t->LaidOutLines();
    ASSERT_FALSE(lines.empty()) << c.what;
    if (!c.want.empty()) {
      EXPECT_EQ(lines, c.want) << c.what;
    }
    std::string rejoined;
    for (const std::string& l : lines) {
      EXPECT_LE(Width(l, 30), c.width + 1) << c.what << ": \"" << l << "\"";
      EXPECT_NE(l.front(), ' ') << c.what << ": no wrapped line starts with a space";
      rejoined += l;
    }
    // A space at a break belongs to neither line, so "alpha beta" and "gamma" rejoin as "alpha
    // betagamma". Removing spaces from both sides leaves "alphabetagamma" twice, and only lost,
    // repeated or reordered text can fail.
    std::string letters = c.text;
    std::erase(letters, ' ');
    std::erase(rejoined, ' ');
    EXPECT_EQ(rejoined, letters) << c.what << ": nothing lost";
    // Unwrapped, the same label keeps its lines.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->LaidOutLines(), std::vector<std::string>{c.text}) << c.what;
  }
}

TEST_F(TextFit, ATruncatedTextShowsTheLinesThatFitAndEndsWithAnEllipsis) {
  const int lineHeight = Font::LineHeight(30);
  // Three line heights plus 2 pixels leave no room for the fourth line. The width holds five
  // characters of the nine-character third line, which matters only once the ellipsis is on.
  Text* t = Label("第一行\n第二行\n第三行很长很长很长\n第四行", {Width("第三行很长", 30), lineHeight * 3.0f + 2});
  t->verticalOverflow = VerticalWrapMode::Truncate;
  EXPECT_EQ(t->LaidOutLines(), (std::vector<std::string>{"第一行", "第二行", "第三行很长很长很长"}));
  // Until now the third line ran past the rect uncut. With the ellipsis it must be shortened as
  // well, since the mark has to fit inside the same width.
  t->ellipsis = true;
  const std::vector<std::string> lines = t->LaidOutLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "第一行");
  EXPECT_TRUE(lines[2].ends_with("\u2026")) << lines[2];
  EXPECT_TRUE(lines[2].starts_with("第三行")) << lines[2];
  EXPECT_LE(Width(lines[2], 30), Width("第三行很长", 30) + 1) << "the ellipsis fits beside what is left";
  // Everything fits: no ellipsis.
  t->text = "第一行\n第二行";
  EXPECT_EQ(t->LaidOutLines(), (std::vector<std::string>{"第一行", "第二行"}));
  // A rect lower than one line still shows the first line.
  t->text = "一行";
  t->rectTransform()->SetSizeDelta({400, 4});
  EXPECT_EQ(t->LaidOutLines(), std::vector<std::string>{"一行"});
}

TEST_F(TextFit, BestFitTakesTheLargestSizeThatFitsWithinItsBounds) {
  struct Case {
    std::string text;
    int want;  // 0: some size strictly between the bounds
  };
  const Case cases[] = {{"短", 30}, {"一段比较长的说明文字一段比较长的说明文字一段比较长的说明文字", 0},
                        {std::string(400, 'x'), 14}};
  for (const Case& c : cases) {
    // Size 99 lies outside the 14 to 30 bounds, so a label that ignored best fit would be noticed.
    Text* t = Label(c.text, {300, 80}, 99);
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = 30;
    const int used = t->fontSizeUsed();
    if (c.want) EXPECT_EQ(used, c.want) << c.text.substr(0, 12);
    else {
      EXPECT_GT(used, 14);
      EXPECT_LT(used, 30);
      // One size larger would not fit.
      t->resizeTextMinSize = t->resizeTextMaxSize = used + 1;
      const auto bigger = t->LaidOutLines();
      float height = float(Font::LineHeight(used + 1)) * float(bigger.size());
      EXPECT_GT(height, 80) << "size " << used + 1 << " would not fit";
    }
  }
  // Unwrapped, best fit shrinks one line to the rect's width.
  Text* line = Label("升级效果待配置", {Width("升级效果", 30), 200}, 30);
  line->resizeTextForBestFit = true;
  line->resizeTextMinSize = 10;
  line->resizeTextMaxSize = 30;
  EXPECT_LE(Width(line->text, line->fontSizeUsed()), Width("升级效果", 30) + 1);
  EXPECT_EQ(line->PreferredSize().x, Width(line->text, 30)) << "the preferred size is the plain one-line size";
}

TEST_F(TextFit, ItalicAndBoldRasteriseApartFromTheRegularFace) {
  const auto regular = Font::Rasterize("请输入血量", 32, TextAlignment::Left);
  const auto italic = Font::Rasterize("请输入血量", 32, TextAlignment::Left, FontStyle::Italic);
  const auto bold = Font::Rasterize("请输入血量", 32, TextAlignment::Left, FontStyle::Bold);
  ASSERT_TRUE(regular && italic && bold);
  EXPECT_NE(regular, italic);
  EXPECT_NE(regular->pixels(), italic->pixels()) << "slanted glyphs";
  EXPECT_NE(regular->pixels(), bold->pixels());

  Text* t = Label("请输入血量", {600, 100}, 32);
  t->fontStyle = FontStyle::Italic;
  UIDrawList list;
  list.Build();
  const auto quads = list.QuadsOf(t);
  ASSERT_EQ(quads.size(), 1u);
  // This compares texture identity, not pixels, so the label must use the same text, size and
  // style as the direct Rasterize call.
  EXPECT_EQ(quads[0]->texture, italic.get()) << "the label draws the italic face";
}

}  // namespace
