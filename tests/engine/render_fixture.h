// The fixtures of the rendering tests: a scene with the project's sorting layers and a sheet
// sprite (SceneTest), and the same with a hidden real window for pixel tests (GlTest, skipped
// without a display; CI runs them under Xvfb).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/platform/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/hidden_window.h"

namespace rendertest {

using namespace engine;

inline const std::string kSourceContent = std::string(VELLORIN_SOURCE_DIR) + "/content";

inline bool Near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
         std::fabs(a.a - b.a) <= tol;
}

inline std::string Str(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::SetRoot(kSourceContent);
    // The layers these tests name, whatever project.json holds today.
    saved = ProjectSettings::Get();
    ProjectSettings::Get().sortingLayers = {"Background", "Default", "Entity", "Effect", "UI"};
    ProjectSettings::Get().layers[9] = "Enemy";
    World::Get().Reset();
    scene = World::Get().CreateScene("render-test");
    sheet = std::make_shared<Texture>(16, 16, "sheet");
    sprite = Sprite::Create(sheet, 0, 0, 16, 16);
  }
  void TearDown() override {
    World::Get().Reset();
    ProjectSettings::Get() = saved;
  }

  SpriteRenderer* AddSprite(const std::string& name, Vec3 pos, const std::string& layer = "Default", int order = 0) {
    GameObject* o = scene->CreateObject(name);
    o->transform()->SetPosition(pos);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
  }
  Camera* AddCamera(const std::string& name, Vec3 pos, float size = 5) {
    GameObject* o = scene->CreateObject(name);
    o->transform()->SetPosition(pos);
    auto* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
  static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.renderer->gameObject()->name());
    return out;
  }

  ProjectSettings saved;
  Scene* scene = nullptr;
  std::shared_ptr<Texture> sheet;
  std::shared_ptr<Sprite> sprite;
};

class GlTest : public SceneTest {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    SceneTest::SetUp();
    sceneReady = true;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 320, 180), "");
    ASSERT_TRUE(Graphics::available());
  }
  void TearDown() override {
    if (!sceneReady) return;  // skipped: nothing was set up
    SceneTest::TearDown();
    testsupport::CloseHiddenWindow(backend);
  }
  // A 16x16 sprite (1 unit at 16 px per unit) of one colour, or split left / right (or, with
  // `vertical`, top / bottom as the PNG rows run).
  std::shared_ptr<Sprite> Solid(Color left, Color right, Vec2 pivot = {0.5f, 0.5f}, bool vertical = false) {
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const Color c = (vertical ? y : x) < 8 ? left : right;
        for (float v : {c.r, c.g, c.b, c.a}) px.push_back(uint8_t(std::lround(v * 255)));
      }
    return Sprite::Create(Texture::FromRgba(16, 16, std::move(px), "solid"), 0, 0, 16, 16, pivot, 16);
  }
  SpriteRenderer* Place(const std::string& name, std::shared_ptr<Sprite> s, Vec3 pos, int order = 0) {
    SpriteRenderer* r = AddSprite(name, pos, "Default", order);
    r->SetSprite(std::move(s));
    return r;
  }
  // The colour at a world point as the camera's target shows it.
  Color At(Camera* cam, Vec3 world) {
    const Vec3 p = cam->WorldToScreenPoint(world);
    return Graphics::ReadPixel(cam->targetTexture(), int(p.x), int(p.y));
  }
  platform::WindowBackend backend;
  bool sceneReady = false;
};

}  // namespace rendertest
