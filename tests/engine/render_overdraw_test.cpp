// The batch leaves out fragments nobody sees (engine/render/gl/overdraw.h): what it learns of a
// sprite's texels, how covers cut what lies under them, and, on a display, that a stack of big
// layers cut that way looks exactly as the layers drawn whole, into a texture and into the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/gl/overdraw.h"
#include "engine/render/render_texture.h"
#include "tests/engine/render_fixture.h"

namespace {

using engine::Color;
using engine::FilterMode;
using engine::Texture;
using engine::Vec4;
using engine::gl::Box;

// A texture whose alpha at (x, row from the top) the function gives; colour is white.
std::shared_ptr<Texture> AlphaTexture(int w, int h, const std::function<int(int, int)>& alpha) {
  std::vector<uint8_t> px;
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) px.insert(px.end(), {255, 255, 255, uint8_t(alpha(x, row))});
  return Texture::FromRgba(w, h, std::move(px), "alpha");
}

bool Same(const Box& a, const Box& b) {
  const auto near = [](float x, float y) { return std::fabs(x - y) < 1e-5f; };
  if (a.empty() && b.empty()) return true;
  return near(a.x0, b.x0) && near(a.y0, b.y0) && near(a.x1, b.x1) && near(a.y1, b.y1);
}

std::string Str(const Box& b) {
  return "{" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ", " + std::to_string(b.x1) + ", " + std::to_string(b.y1) + "}";
}

TEST(OverdrawTest, CoverageFindsTheSeenTexelsAndTheWidestOpaqueBand) {
  // 8x8, rows from the top: 0-2 empty, 3 half seen over x 2..5, 4-7 opaque (v counts up: 0-3).
  const auto skyline = AlphaTexture(8, 8, [](int x, int row) { return row < 3 ? 0 : row == 3 ? (x >= 2 && x < 6 ? 128 : 0) : 255; });
  // Columns 2-5 opaque top to bottom, the rest half seen.
  const auto pillar = AlphaTexture(8, 8, [](int x, int) { return x >= 2 && x < 6 ? 255 : 128; });
  // Empty but for one faint texel at (6, row 1).
  const auto speck = AlphaTexture(8, 8, [](int x, int row) { return x == 6 && row == 1 ? 1 : 0; });
  // A sheet of two 8x8 frames side by side: the left skyline, the right one opaque.
  const auto sheet = AlphaTexture(16, 8, [](int x, int row) { return x >= 8 ? 255 : row < 3 ? 0 : row == 3 ? (x >= 2 && x < 6 ? 128 : 0) : 255; });
  const auto empty = AlphaTexture(8, 8, [](int, int) { return 0; });
  struct Case {
    const char* what;
    std::shared_ptr<Texture> texture;
    Vec4 uv;
    Box visible, opaque;
  };
  const Case cases[] = {
      {"a skyline", skyline, {0, 0, 1, 1}, {0, 0, 1, 5.0f / 8}, {0, 0, 1, 0.5f}},
      {"a skyline flipped in x", skyline, {1, 0, 0, 1}, {0, 0, 1, 5.0f / 8}, {0, 0, 1, 0.5f}},
      {"a skyline upside down", skyline, {0, 1, 1, 0}, {0, 3.0f / 8, 1, 1}, {0, 0.5f, 1, 1}},
      {"a pillar", pillar, {0, 0, 1, 1}, {0, 0, 1, 1}, {0.25f, 0, 0.75f, 1}},
      {"a pillar flipped in x", pillar, {1, 0, 0, 1}, {0, 0, 1, 1}, {0.25f, 0, 0.75f, 1}},
      {"one faint texel", speck, {0, 0, 1, 1}, {6.0f / 8, 6.0f / 8, 7.0f / 8, 7.0f / 8}, {}},
      {"one faint texel flipped in x", speck, {1, 0, 0, 1}, {1.0f / 8, 6.0f / 8, 2.0f / 8, 7.0f / 8}, {}},
      {"nothing seen", empty, {0, 0, 1, 1}, {}, {}},
      {"a sheet's left frame", sheet, {0, 0, 0.5f, 1}, {0, 0, 1, 5.0f / 8}, {0, 0, 1, 0.5f}},
      {"a sheet's right frame", sheet, {0.5f, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}},
      {"a sheet's top rows", sheet, {0, 0.5f, 1, 1}, {2.0f / 16, 0, 1, 1}, {0.5f, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    Box visible{9, 9, 9, 9}, opaque{9, 9, 9, 9};
    ASSERT_TRUE(engine::gl::CoverageOf(*c.texture, c.uv, visible, opaque)) << c.what;
    EXPECT_TRUE(Same(visible, c.visible)) << c.what << ": seen " << Str(visible);
    EXPECT_TRUE(Same(opaque, c.opaque)) << c.what << ": opaque " << Str(opaque);
  }
}

TEST(OverdrawTest, CoverageIsUnknownWhereTexelsCannotBeTold) {
  const auto plain = AlphaTexture(8, 8, [](int, int) { return 255; });
  const auto blurred = AlphaTexture(8, 8, [](int, int) { return 255; });
  blurred->filterMode = FilterMode::Bilinear;
  const auto target = engine::RenderTexture::Create(8, 8);
  struct Case {
    const char* what;
    const Texture* texture;
    Vec4 uv;
  };
  const Case cases[] = {
      {"bilinear filtering blends neighbours", blurred.get(), {0, 0, 1, 1}},
      {"a render texture has no CPU pixels", target.get(), {0, 0, 1, 1}},
      {"a rect off the texel grid", plain.get(), {0.3f / 8, 0, 1, 1}},
      {"a rect past the texture (repeating)", plain.get(), {0, 0, 2, 1}},
      {"a rect of no texels", plain.get(), {0.5f, 0, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    Box visible, opaque;
    EXPECT_FALSE(engine::gl::CoverageOf(*c.texture, c.uv, visible, opaque)) << c.what;
  }
}

TEST(OverdrawTest, CoverageFollowsPixelsRewritten) {
  auto t = AlphaTexture(4, 4, [](int, int) { return 255; });
  Box visible, opaque;
  ASSERT_TRUE(engine::gl::CoverageOf(*t, {0, 0, 1, 1}, visible, opaque));
  EXPECT_TRUE(Same(opaque, {0, 0, 1, 1}));
  for (int x = 0; x < 4; ++x) t->SetPixel(x, 0, Color::Clear());  // the top row goes
  t->Apply();
  ASSERT_TRUE(engine::gl::CoverageOf(*t, {0, 0, 1, 1}, visible, opaque));
  EXPECT_TRUE(Same(visible, {0, 0, 1, 0.75f})) << Str(visible);
  EXPECT_TRUE(Same(opaque, {0, 0, 1, 0.75f})) << Str(opaque);
}

TEST(OverdrawTest, CoversCutOnlyWhatTheySpan) {
  const Box kept{0, 0, 10, 10};
  struct Case {
    const char* what;
    std::vector<Box> covers;
    bool left;  // whether anything is left
    Box after;
  };
  const Case cases[] = {
      {"no cover", {}, true, kept},
      {"a band across the bottom", {{-1, -1, 11, 4}}, true, {0, 4, 10, 10}},
      {"a band across the top", {{-1, 6, 11, 12}}, true, {0, 0, 10, 6}},
      {"a band down the left", {{-1, -1, 3, 11}}, true, {3, 0, 10, 10}},
      {"a band down the right", {{7, -1, 11, 11}}, true, {0, 0, 7, 10}},
      {"all of it", {{-1, -1, 11, 11}}, false, {}},
      {"exactly all of it", {kept}, false, {}},
      {"a band short of one side cuts nothing", {{0.5f, -1, 11, 4}}, true, kept},
      {"a band through the middle cuts nothing", {{-1, 4, 11, 6}}, true, kept},
      {"a patch inside cuts nothing", {{2, 2, 8, 8}}, true, kept},
      {"an empty cover", {{5, 5, 5, 5}}, true, kept},
      {"bottom and top together", {{-1, -1, 11, 4}, {-1, 6, 11, 12}}, true, {0, 4, 10, 6}},
      {"bottom and top meeting", {{-1, -1, 11, 5}, {-1, 5, 11, 12}}, false, {}},
      // The second cover spans the width only once the first has cut the left off.
      {"one cut lets the next span", {{0, 0, 11, 3}, {-1, -1, 4, 11}}, true, {4, 3, 10, 10}},
      {"the same in the other order", {{-1, -1, 4, 11}, {0, 0, 11, 3}}, true, {4, 3, 10, 10}},
  };
  for (const Case& c : cases) {
    Box b = kept;
    EXPECT_EQ(engine::gl::CutByCovers(b, c.covers), c.left) << c.what;
    if (c.left) {
      EXPECT_TRUE(Same(b, c.after)) << c.what << ": " << Str(b);
    }
  }
}

}  // namespace

namespace rendertest {

namespace {

constexpr Color kBack{0.1f, 0.2f, 0.3f, 1};

// 16 texels per unit, one texel per pixel on the 320x180 window: every pixel centre samples the
// middle of one texel, so the layers' picture can be worked out exactly on the CPU.
class OverdrawGlTest : public GlTest {
 protected:
  struct Layer {
    std::shared_ptr<Texture> texture;
    SpriteRenderer* renderer = nullptr;
    float x0 = 0, y0 = 0;  // world bottom-left
  };
  // A layer of w x h texels at `centre`, each texel's colour from (x, row from the top).
  Layer Add(const std::string& name, int w, int h, Vec3 centre, int order, const std::function<std::array<uint8_t, 4>(int, int)>& texel) {
    std::vector<uint8_t> px;
    for (int row = 0; row < h; ++row)
      for (int x = 0; x < w; ++x) {
        const auto c = texel(x, row);
        px.insert(px.end(), c.begin(), c.end());
      }
    Layer l;
    l.texture = Texture::FromRgba(w, h, std::move(px), name);
    l.renderer = Place(name, Sprite::Create(l.texture, 0, 0, w, h, {0.5f, 0.5f}, 16), centre, order);
    l.x0 = centre.x - float(w) / 32, l.y0 = centre.y - float(h) / 32;
    layers.push_back(l);
    return l;
  }
  // The picture the layers make drawn one over the other, whole, with straight alpha (rows from
  // the bottom, as GL reads them).
  std::vector<float> Expected(int width, int height, float camX, float camY) const {
    std::vector<Layer> order = layers;
    std::stable_sort(order.begin(), order.end(), [](const Layer& a, const Layer& b) { return a.renderer->sortingOrder < b.renderer->sortingOrder; });
    std::vector<float> out;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px) {
        const float wx = camX + (float(px) + 0.5f - float(width) / 2) / 16, wy = camY + (float(py) + 0.5f - float(height) / 2) / 16;
        float c[3] = {kBack.r, kBack.g, kBack.b};
        for (const Layer& l : order) {
          const int w = l.texture->width(), h = l.texture->height();
          int tx = int(std::floor((wx - l.x0) * 16)), ty = int(std::floor((wy - l.y0) * 16));
          if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
          if (l.renderer->flipX) tx = w - 1 - tx;
          if (l.renderer->flipY) ty = h - 1 - ty;
          const Color t = l.texture->GetPixel(tx, h - 1 - ty);
          const float rgb[3] = {t.r, t.g, t.b};
          for (int k = 0; k < 3; ++k) c[k] = rgb[k] * t.a + c[k] * (1 - t.a);
        }
        out.insert(out.end(), {c[0], c[1], c[2]});
      }
    return out;
  }
  // How many pixels of what the GL drew differ from the worked-out picture by more than rounding.
  static int Wrong(const std::vector<uint8_t>& got, const std::vector<float>& want, std::string* first) {
    int wrong = 0;
    for (size_t i = 0, p = 0; p < want.size(); i += 4, p += 3)
      for (int k = 0; k < 3; ++k)
        if (std::fabs(float(got[i + size_t(k)]) - want[p + size_t(k)] * 255) > 1.01f) {
          if (!wrong++ && first) *first = "pixel " + std::to_string(p / 3) + " channel " + std::to_string(k);
          break;
        }
    return wrong;
  }
  std::vector<Layer> layers;
};

TEST_F(OverdrawGlTest, BigLayersCutUnderOpaqueOnesLookAsIfDrawnWhole) {
  // Far to near: a sky of bands, a hill whose top is air and whose foot is opaque, a forest
  // mirrored in x whose foot covers most of the hill's, and a strip hidden under the forest but for
  // a sliver at its edge. Each texel's colour tells its x and row, so a cut that slid the texels
  // would show.
  const auto pattern = [](int x, int row, uint8_t a, uint8_t blue) { return std::array<uint8_t, 4>{uint8_t(x * 3 % 256), uint8_t(row * 5 % 256), blue, a}; };
  Add("sky", 320, 180, {0, 0, 0}, 0, [&](int x, int row) { return pattern(x, row, 255, 40); });
  Add("hill", 256, 128, {1.5f, -1, 0}, 1, [&](int x, int row) {
    const int skyline = 40 + (x * 7) % 23;
    return pattern(x, row, row < skyline ? 0 : row == skyline ? 128 : 255, 90);
  });
  Add("forest", 288, 96, {-0.75f, -2.5f, 0}, 3, [&](int x, int row) {
    const int skyline = 20 + (x * 5) % 17;
    return pattern(x, row, row < skyline ? 0 : 255, 160);
  }).renderer->flipX = true;
  Add("under", 224, 32, {-0.5f, -4.5f, 0}, 2, [&](int x, int row) { return pattern(x, row, 255, 220); });

  Camera* cam = AddCamera("cam", {0, 0, -10}, 90.0f / 16);
  cam->backgroundColor = kBack;
  const std::vector<float> want = Expected(320, 180, 0, 0);

  // Through the window: straight into it, read back afterwards from the screen.
  Graphics::RenderFrame();
  std::vector<uint8_t> screen;
  ASSERT_TRUE(Graphics::ReadPixels(nullptr, 0, 0, 320, 180, screen));
  std::string first;
  EXPECT_EQ(Wrong(screen, want, &first), 0) << "on the screen, first at " << first;

  // Into a render texture of the same size.
  cam->SetTargetTexture(RenderTexture::Create(320, 180, 24, RenderTextureFormat::RGBA8, "target"));
  ASSERT_TRUE(cam->Render());
  std::vector<uint8_t> texture;
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, 320, 180, texture));
  EXPECT_EQ(Wrong(texture, want, &first), 0) << "in the texture, first at " << first;
}

}  // namespace

}  // namespace rendertest
