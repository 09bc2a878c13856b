// The full-screen pixelate pass: which cameras get it, what it gives its material, and (with a
// display) that a camera's image comes out in blocks of the 320 x 180 virtual resolution, overlay
// cameras included.
#include <gtest/gtest.h>

#include <set>

#include "RenderFeatures/blurrendererfeature.h"
#include "RenderFeatures/customvolumecomponent.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "tests/engine/render_fixture.h"

using namespace engine;
using namespace rendertest;

namespace {

std::shared_ptr<BlurRendererFeature> MadeFeature(const Json& settings) {
  auto f = std::dynamic_pointer_cast<BlurRendererFeature>(RenderPipeline::MakeFeature("BlurRendererFeature"));
  if (!f) return nullptr;
  f->Configure(settings);
  f->Create();
  return f;
}

TEST_F(SceneTest, BlurPassGoesToGameAndSceneViewCamerasOverlaysIncluded) {
  auto f = MadeFeature({{"shader", "Hidden/Vellorin/Pixelate"}});
  ASSERT_TRUE(f && f->material && f->blurRenderPass) << "the content shader makes the material and the pass";
  EXPECT_EQ(f->blurRenderPass->renderPassEvent, RenderPassEvent::BeforeRenderingPostProcessing);
  EXPECT_EQ(f->material->shader()->FindPass(BlurRenderPass::k_VerticalPassName), 0);
  EXPECT_EQ(f->material->shader()->FindPass(BlurRenderPass::k_HorizontalPassName), 1);
  Camera* cam = AddCamera("cam", {0, 0, -10});
  struct Case {
    CameraType type;
    CameraRenderType renderType;
    bool gets;
  };
  const Case cases[] = {
      {CameraType::Game, CameraRenderType::Base, true},      {CameraType::Game, CameraRenderType::Overlay, true},
      {CameraType::SceneView, CameraRenderType::Base, true}, {CameraType::Preview, CameraRenderType::Base, false},
      {CameraType::Reflection, CameraRenderType::Base, false},
  };
  ScriptableRenderer r;
  r.features.push_back(f);
  for (const Case& c : cases) {
    cam->cameraType = c.type;
    cam->renderType = c.renderType;
    r.SetupPasses({cam, nullptr, false, cam});
    EXPECT_EQ(r.activePasses().size(), c.gets ? 1u : 0u) << int(c.type) << " " << int(c.renderType);
  }

  // Without a shader (none named, or one that does not exist) the pass is never added.
  cam->cameraType = CameraType::Game;
  cam->renderType = CameraRenderType::Base;
  for (const Json& settings : {Json::object(), Json{{"shader", "Hidden/Vellorin/NoSuchShader"}}}) {
    auto bare = MadeFeature(settings);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->material, nullptr);
    ScriptableRenderer plain;
    plain.features.push_back(bare);
    plain.SetupPasses({cam, nullptr, false, cam});
    EXPECT_TRUE(plain.activePasses().empty()) << settings.dump();
  }

  // The pass hands the virtual resolution to its material every time it runs.
  EXPECT_FLOAT_EQ(f->settings.horizontalResolution, 320);
  EXPECT_FLOAT_EQ(f->settings.verticalResolution, 180);
  f->settings.horizontalResolution = 64;
  f->blurRenderPass->UpdateMaterialParams();
  EXPECT_FLOAT_EQ(f->material->GetFloat("_HorizontalBlur"), 64);
  EXPECT_FLOAT_EQ(f->material->GetFloat("_VerticalBlur"), 180);
  f->Dispose();
  EXPECT_EQ(f->material, nullptr);
}

TEST(CustomVolumeComponent, TwoClampedBlurAmountsThatProfilesCarry) {
  auto c = VolumeComponent::Make("CustomVolumeComponent");
  ASSERT_NE(c, nullptr) << "registered for profiles in content";
  auto* custom = dynamic_cast<CustomVolumeComponent*>(c.get());
  ASSERT_NE(custom, nullptr);
  EXPECT_FLOAT_EQ(custom->horizontalBlur.value(), 0.05f);
  EXPECT_FLOAT_EQ(custom->verticalBlur.value(), 0.05f);
  custom->horizontalBlur.SetValue(501);
  custom->verticalBlur.SetValue(-1);
  EXPECT_FLOAT_EQ(custom->horizontalBlur.value(), 500);
  EXPECT_FLOAT_EQ(custom->verticalBlur.value(), 0);
}

// ------------------------------------------------------------------ pixels (needs a display)

class BlurGlTest : public GlTest {
 protected:
  void TearDown() override {
    RenderPipeline::SetCurrent(nullptr);
    GlTest::TearDown();
  }
  // A sprite of w x h texels, every texel its own colour, one texel per target pixel.
  std::shared_ptr<Sprite> Noise(int w, int h) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int v : {(x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * 17 + y * 29 + 7) % 256, 255}) px.push_back(uint8_t(v));
    return Sprite::Create(Texture::FromRgba(w, h, std::move(px), "noise"), 0, 0, float(w), float(h), {0.5f, 0.5f}, 16);
  }
  static uint32_t At(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  }
  // Whether the w x h image is made of uniform bw x bh blocks on a grid from the origin, and how
  // many of the blocks differ from their right-hand neighbour (a blank image is uniform too).
  static std::pair<bool, int> Blocks(const std::vector<uint8_t>& px, int w, int h, int bw, int bh) {
    bool uniform = true;
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) uniform = uniform && At(px, w, x, y) == At(px, w, x - x % bw, y - y % bh);
    for (int y = 0; y < h; y += bh)
      for (int x = 0; x + bw < w; x += bw) differing += At(px, w, x, y) != At(px, w, x + bw, y);
    return {uniform, differing};
  }
};

TEST_F(BlurGlTest, CameraImageComesOutIn320By180Blocks) {
  auto feature = MadeFeature({{"shader", "Hidden/Vellorin/Pixelate"}});
  ASSERT_TRUE(feature && feature->material);
  auto pipeline = std::make_shared<RenderPipeline>();
  pipeline->renderers.push_back(std::make_unique<ScriptableRenderer>());
  pipeline->renderers.push_back(std::make_unique<ScriptableRenderer>());
  pipeline->renderers[1]->features.push_back(feature);
  RenderPipeline::SetCurrent(pipeline);

  // 1280 x 720 pixels over 80 x 45 units: 16 pixels per unit, one noise texel per pixel.
  Camera* cam = AddCamera("cam", {0, 0, -10}, 22.5f);
  cam->SetTargetTexture(RenderTexture::Create(1280, 720, 24, RenderTextureFormat::RGBA8, "target"));
  Place("noise", Noise(1280, 720), {0, 0, 0});
  std::vector<uint8_t> px;

  // On a renderer without the feature the texels stay single pixels.
  ASSERT_TRUE(cam->Render());
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, 1280, 720, px));
  EXPECT_FALSE(Blocks(px, 1280, 720, 4, 4).first);
  const std::vector<uint8_t> plain = px;

  cam->rendererIndex = 1;
  ASSERT_TRUE(cam->Render());
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, 1280, 720, px));
  const auto [uniform, differing] = Blocks(px, 1280, 720, 4, 4);
  EXPECT_TRUE(uniform) << "1280 / 320 = 4 pixels a block, 720 / 180 = 4";
  EXPECT_GT(differing, 320 * 180 / 2) << "and the blocks keep the picture's detail";
  // Each block shows a pixel of the picture from inside the block.
  int fromInside = 0;
  for (int by = 0; by < 180; by += 7)
    for (int bx = 0; bx < 320; bx += 11) {
      std::set<uint32_t> inside;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) inside.insert(At(plain, 1280, bx * 4 + x, by * 4 + y));
      fromInside += inside.count(At(px, 1280, bx * 4, by * 4));
    }
  EXPECT_EQ(fromInside, ((180 + 6) / 7) * ((320 + 10) / 11));

  // Another size of target: the blocks follow the virtual resolution, not a pixel count.
  cam->SetTargetTexture(RenderTexture::Create(640, 360, 24, RenderTextureFormat::RGBA8, "half"));
  ASSERT_TRUE(cam->Render());
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, 640, 360, px));
  EXPECT_TRUE(Blocks(px, 640, 360, 2, 2).first);
  EXPECT_FALSE(Blocks(px, 640, 360, 4, 4).first);

  // An overlay camera of the stack is pixelated too: its sprite, drawn over a pixelated image, is
  // itself in blocks.
  cam->SetTargetTexture(RenderTexture::Create(1280, 720, 24, RenderTextureFormat::RGBA8, "target2"));
  cam->cullingMask = LayerMask{~(1 << 9)};
  GameObject* o = scene->CreateObject("overlay");
  o->transform()->SetPosition({0, 0, -10});
  Camera* overlay = o->AddComponent<Camera>();
  overlay->orthographicSize = 22.5f;
  overlay->renderType = CameraRenderType::Overlay;
  overlay->clearFlags = CameraClearFlags::Depth;
  overlay->cullingMask = LayerMask{1 << 9};
  overlay->rendererIndex = 1;
  cam->cameraStack.push_back(Ref<Camera>(overlay));
  SpriteRenderer* top = Place("top", Noise(64, 64), {0.1f, 0.1f, 0}, 5);
  top->gameObject()->SetLayer(9);
  ASSERT_TRUE(cam->Render());
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, 1280, 720, px));
  EXPECT_TRUE(Blocks(px, 1280, 720, 4, 4).first);
}

}  // namespace
