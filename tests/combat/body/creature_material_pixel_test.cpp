// The creature material drawn in a real (hidden) window: a creature as it is, one frozen by a
// reaction (its frost tint and rim), and a dead one dissolving texel by texel, keeping its pattern
// from one animation frame to the next wherever the frames sit in the sheet. Each was struck
// first, so the hit flash has handed back the creature's own material. Runs under a display only
// (CI runs it under Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/feedback/simpleflash.h"
#include "engine/core/time.h"
#include "engine/platform/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/combat/combat_fixture.h"
#include "tests/support/hidden_window.h"

namespace {

using combat_test::CombatScene;
using E = Mainbehavier::Element;

constexpr engine::Color kBack{0.1f, 0.2f, 0.3f, 1};
constexpr engine::Color kSkin{0.8f, 0.45f, 0.2f, 1};
// The creature fills columns 2 to 13 and rows 2 to 15 (from the top) of its 16 x 16 frame.
constexpr int kLeft = 2, kRight = 13, kTop = 2, kBottom = 15;

bool Opaque(int col, int row) { return col >= kLeft && col <= kRight && row >= kTop && row <= kBottom; }

class CreatureMaterialPixel : public CombatScene {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    CombatScene::SetUp();
    ready = true;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 320, 180), "");
    ASSERT_TRUE(engine::Graphics::available());
    gm->ice = engine::AssetRef<engine::Material>("Vellorin/Creature");
    ASSERT_TRUE(gm->ice) << "the creature material of content/materials";
    // One texel of the sheet to one pixel of the target.
    engine::GameObject* c = scene->CreateObject("Camera");
    c->transform()->SetPosition({0, 0, -10});
    cam = c->AddComponent<engine::Camera>();
    cam->orthographicSize = 45.0f / 16;
    cam->backgroundColor = kBack;
    cam->SetTargetTexture(engine::RenderTexture::Create(160, 90));
    // A 64 x 32 sheet with the same creature twice: in the top row and in the bottom row.
    std::vector<uint8_t> px(64 * 32 * 4, 0);
    for (int frame = 0; frame < 2; ++frame)
      for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
          if (!Opaque(col, row)) continue;
          uint8_t* p = &px[((frame * 16 + row) * 64 + frame * 32 + col) * 4];
          p[0] = uint8_t(std::lround(kSkin.r * 255)), p[1] = uint8_t(std::lround(kSkin.g * 255));
          p[2] = uint8_t(std::lround(kSkin.b * 255)), p[3] = 255;
        }
    auto sheet = engine::Texture::FromRgba(64, 32, std::move(px), "creature-sheet");
    topFrame = engine::Sprite::Create(sheet, 0, 0, 16, 16, {0.5f, 0}, 16);
    bottomFrame = engine::Sprite::Create(sheet, 32, 16, 16, 16, {0.5f, 0}, 16);
  }
  void TearDown() override {
    if (!ready) return;
    CombatScene::TearDown();
    testsupport::CloseHiddenWindow(backend);
  }

  Mainbehavier* Creature(const std::string& name, float x) {
    Mainbehavier* b = MakeBody(name, {x, -1}, "enemy", [&](Mainbehavier& m) {
      m.gameObject()->AddComponent<engine::SpriteRenderer>()->SetSprite(topFrame);
      auto* f = m.gameObject()->AddComponent<SimpleFlash>();
      f->flashMaterial = engine::AssetRef<engine::Material>("Vellorin/HitFlash");
      f->Color = {1, 1, 1, 1};
    });
    return b;
  }

  // The colour drawn at a texel of the creature's frame (column and row from the frame's top left).
  engine::Color Texel(Mainbehavier* b, int col, int row) {
    const engine::Vec3 p = b->transform()->position();
    const engine::Vec3 at{p.x - 0.5f + (col + 0.5f) / 16, p.y + 1 - (row + 0.5f) / 16, 0};
    const engine::Vec3 s = cam->WorldToScreenPoint(at);
    return engine::Graphics::ReadPixel(cam->targetTexture(), int(s.x), int(s.y));
  }
  static bool IsBack(engine::Color c) {
    return std::fabs(c.r - kBack.r) < 0.05f && std::fabs(c.g - kBack.g) < 0.05f && std::fabs(c.b - kBack.b) < 0.05f;
  }
  // Which of the creature's texels are drawn, row by row.
  std::vector<bool> Drawn(Mainbehavier* b) {
    std::vector<bool> out;
    for (int row = kTop; row <= kBottom; ++row)
      for (int col = kLeft; col <= kRight; ++col) out.push_back(!IsBack(Texel(b, col, row)));
    return out;
  }

  engine::platform::WindowBackend backend;
  engine::Camera* cam = nullptr;
  std::shared_ptr<engine::Sprite> topFrame, bottomFrame;
  bool ready = false;
};

TEST_F(CreatureMaterialPixel, AFrozenCreatureShowsItsFrostAndAPlainOneItsOwnColours) {
  Mainbehavier* plain = Creature("Plain", -3);
  Mainbehavier* frozen = Creature("Frozen", 0);
  Wake({plain, frozen});
  // Blows without knockback or knock-up: each creature stays where its texels are looked for.
  const auto still = Mainbehavier::hitmode::q轻击;
  frozen->gethit(10, 1, 0, E::水, still, 0);
  frozen->gethit(10, 1, 0, E::冰, still, 0);  // 冻结
  RunSeconds(0.3f);                 // past the hit flash
  ASSERT_TRUE(frozen->isfrozen);
  EXPECT_EQ(frozen->GetComponent<engine::SpriteRenderer>()->material(), frozen->material)
      << "the flash gave back the creature's own material";
  ASSERT_TRUE(cam->Render());

  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) {
      const engine::Color c = Texel(plain, col, row);
      if (!Opaque(col, row)) {
        EXPECT_TRUE(IsBack(c)) << "plain, outside the creature at " << col << ", " << row;
        continue;
      }
      EXPECT_NEAR(c.r, kSkin.r, 0.02f) << "plain " << col << ", " << row;
      EXPECT_NEAR(c.g, kSkin.g, 0.02f) << "plain " << col << ", " << row;
      EXPECT_NEAR(c.b, kSkin.b, 0.02f) << "plain " << col << ", " << row;
    }
  for (int row = kTop; row <= kBottom; ++row)
    for (int col = kLeft; col <= kRight; ++col) {
      const engine::Color c = Texel(frozen, col, row);
      EXPECT_GT(c.b, kSkin.b + 0.4f) << "frozen " << col << ", " << row;
      const bool rim = row == kTop;
      EXPECT_EQ(c.r > 0.85f && c.g > 0.9f, rim) << "the frost rim runs along the top only: " << col << ", " << row;
      if (!rim) {
        EXPECT_GT(c.b, c.r + 0.1f) << "ice blue below the rim: " << col << ", " << row;
      }
    }
  EXPECT_TRUE(IsBack(Texel(frozen, 0, 8))) << "the frost stays on the creature";
}

TEST_F(CreatureMaterialPixel, TheDeadDissolveTexelByTexelInTheSamePatternOnEveryFrame) {
  Mainbehavier* dying = Creature("Dying", 2);
  Wake({dying});
  dying->gethit(1000, 1, 0, E::火, Mainbehavier::hitmode::q轻击, 0);  // no knockback or knock-up
  RunSeconds(0.5f);
  ASSERT_TRUE(dying->isdissolve);
  EXPECT_GT(dying->fade, 0.35f);
  EXPECT_LT(dying->fade, 0.65f);
  engine::Time::SetTimeScale(0);  // the fade holds while the frames are compared
  Frames(1);
  ASSERT_TRUE(cam->Render());
  const std::vector<bool> top = Drawn(dying);
  int drawn = 0, glowing = 0;
  const int width = kRight - kLeft + 1;
  for (int i = 0; i < int(top.size()); ++i) {
    if (!top[i]) continue;
    ++drawn;
    const engine::Color c = Texel(dying, kLeft + i % width, kTop + i / width);
    glowing += c.r > 0.9f && c.g > 0.7f;
  }
  EXPECT_GT(drawn, int(top.size()) / 5) << "half way through, part of it is left";
  EXPECT_LT(drawn, int(top.size()) * 4 / 5) << "and part of it is gone";
  EXPECT_GT(glowing, 0) << "texels about to go glow";

  // The next animation frame sits in another row of the sheet: the same texels are drawn.
  dying->GetComponent<engine::SpriteRenderer>()->SetSprite(bottomFrame);
  Frames(1);
  ASSERT_TRUE(cam->Render());
  EXPECT_EQ(Drawn(dying), top) << "the dissolve's pattern belongs to the creature, not to the sheet";

  engine::Time::SetTimeScale(1);
  RunSeconds(0.7f);  // 1.2 s after its death: still there, gone at 1.5 s
  EXPECT_FLOAT_EQ(dying->fade, 0);
  ASSERT_TRUE(cam->Render());
  const std::vector<bool> end = Drawn(dying);
  EXPECT_EQ(std::count(end.begin(), end.end(), true), 0) << "fully dissolved";
}

}  // namespace
