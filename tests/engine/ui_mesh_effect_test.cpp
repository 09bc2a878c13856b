// Shadows and outlines beside UI graphics: the draw list adds the effect's copies of every quad of
// the graphic (every glyph run of a label) under the graphic's own quads, moved by the effect's
// distance and drawn in its colour; a disabled effect adds nothing and copies keep the fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

using namespace engine;

namespace {

class MeshEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Font::Path().empty()) GTEST_SKIP() << "no font installed";
    World::Get().Reset();
    Screen::SetSize(1920, 1080);
    scene = World::Get().CreateScene("mesh-effect");
    canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
  }
  void TearDown() override { World::Get().Reset(); }

  // A label of three runs (a coloured tag, plain text, a bold tag): three glyph textures.
  Text* Label() {
    GameObject* o = scene->CreateObject("Name", canvas);
    o->AddComponent<RectTransform>()->SetSizeDelta({600, 100});
    auto* t = o->AddComponent<Text>();
    t->text = "<color=#ff0000>红</color>白<b>粗</b>";
    t->fontSize = 40;
    t->color = {1, 1, 1, 0.5f};
    return t;
  }
  static std::vector<UIQuad> Quads(const Graphic* g) {
    UIDrawList list;
    list.Build();
    std::vector<UIQuad> out;
    for (const UIDrawQuad* q : list.QuadsOf(g)) out.push_back(*q);
    return out;
  }

  Scene* scene = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(MeshEffectTest, EveryRunGetsTheEffectsCopiesUnderIt) {
  struct Case {
    const char* what;
    bool outline;  // Outline, else Shadow
    bool enabled;
    bool useGraphicAlpha;
    std::vector<Vec2> offsets;  // of the copies of each quad, in order; none: no copies
  };
  const Vec2 d{3, -2};
  const std::vector<Case> cases = {
      {"a shadow: one copy to the lower right", false, true, true, {d}},
      {"an outline: eight copies all round", true, true, true,
       {{3, 0}, {-3, 0}, {0, -2}, {0, 2}, {3, -2}, {-3, -2}, {3, 2}, {-3, 2}}},
      {"a shadow in its own alpha", false, true, false, {d}},
      {"a disabled outline", true, false, true, {}},
  };
  const Color effect{0, 0, 0.2f, 0.8f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Text* label = Label();
    const std::vector<UIQuad> plain = Quads(label);
    ASSERT_EQ(plain.size(), 3u) << "one quad per run";

    Shadow* e = c.outline ? label->gameObject()->AddComponent<Outline>() : label->gameObject()->AddComponent<Shadow>();
    e->effectColor = effect;
    e->effectDistance = d;
    e->useGraphicAlpha = c.useGraphicAlpha;
    e->SetEnabled(c.enabled);
    const std::vector<UIQuad> drawn = Quads(label);
    const size_t copies = c.offsets.size() * plain.size();
    ASSERT_EQ(drawn.size(), copies + plain.size());

    for (size_t i = 0; i < copies; ++i) {
      const UIQuad& copy = drawn[i];
      const UIQuad& source = plain[i % plain.size()];
      const Vec2 offset = c.offsets[i / plain.size()];
      EXPECT_EQ(copy.texture, source.texture) << "copy " << i << " is the silhouette of its run's glyphs";
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(copy.corners[k].x, source.corners[k].x + offset.x) << "copy " << i;
        EXPECT_FLOAT_EQ(copy.corners[k].y, source.corners[k].y + offset.y) << "copy " << i;
      }
      EXPECT_FLOAT_EQ(copy.color.b, effect.b);
      EXPECT_FLOAT_EQ(copy.color.a, c.useGraphicAlpha ? effect.a * source.color.a : effect.a);
    }
    // The label's own runs come last, so they draw over the copies, unchanged.
    for (size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(drawn[copies + i].texture, plain[i].texture);
      EXPECT_FLOAT_EQ(drawn[copies + i].corners[0].x, plain[i].corners[0].x);
      EXPECT_FLOAT_EQ(drawn[copies + i].color.r, plain[i].color.r);
    }
  }
}

TEST_F(MeshEffectTest, EffectsStackInComponentOrderAndCopiesKeepTheirFields) {
  GameObject* o = scene->CreateObject("Frame", canvas);
  o->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
  auto* image = o->AddComponent<Image>();
  auto* shadow = o->AddComponent<Shadow>();
  shadow->effectDistance = {5, -5};
  auto* outline = o->AddComponent<Outline>();
  outline->effectColor = {0.15f, 0.75f, 1, 1};
  outline->effectDistance = {3, -3};
  // The shadow doubles the one quad; the outline then rims both: (1 + 1) x 9.
  EXPECT_EQ(Quads(image).size(), 18u);

  InstantiateParams params;
  params.parent = canvas;
  GameObject* copy = Instantiate(o, params);
  ASSERT_NE(copy, nullptr);
  const auto* copied = copy->GetComponent<Outline>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->effectColor.g, 0.75f);
  EXPECT_FLOAT_EQ(copied->effectDistance.x, 3);
  EXPECT_FLOAT_EQ(copy->GetComponent<Shadow>()->effectDistance.y, -5);
}

}  // namespace
