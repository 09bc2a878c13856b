// The in-pipeline entity pixelation: its block size, which cameras get its pass, the textures it
// keeps, and (with a display) that the characters come out in blocks anchored on them while the
// rest of the picture is left exactly as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <array>

#include "RenderFeatures/entitypixelationrendererfeature.h"
#include "engine/core/log.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "tests/engine/render_fixture.h"

using namespace engine;
using namespace rendertest;

namespace {

using Feature = EntityPixelationRendererFeature;

const Json kShaders = {{"maskShader", "Hidden/Vellorin/EntityPixelationMask"},
                       {"compositeShader", "Hidden/Vellorin/EntityPixelationComposite"}};

std::shared_ptr<Feature> MadeFeature(const Json& settings = kShaders) {
  auto f = std::dynamic_pointer_cast<Feature>(RenderPipeline::MakeFeature("EntityPixelationRendererFeature"));
  if (!f) return nullptr;
  f->Configure(settings);
  f->Create();
  return f;
}

TEST(EntityPixelationFeature, BlockSizeKeepsItsWorldSizeWithinTheBounds) {
  Feature f;
  Camera cam;
  struct Case {
    float orthographicSize;
    float expected;
  };
  // 6 pixels at size 10; zooming in grows a block up to the maximum, zooming out shrinks it to 1.
  for (const Case c : {Case{10, 6}, {5, 12}, {20, 3}, {60, 1}, {0.5f, 64}, {0.001f, 64}}) {
    cam.orthographicSize = c.orthographicSize;
    EXPECT_FLOAT_EQ(f.GetCameraScaledPixelBlockSize(&cam), c.expected) << c.orthographicSize;
  }
  cam.orthographicSize = 5;
  cam.orthographic = false;
  EXPECT_FLOAT_EQ(f.GetCameraScaledPixelBlockSize(&cam), 6) << "a perspective camera is not scaled";
  EXPECT_FLOAT_EQ(f.GetCameraScaledPixelBlockSize(nullptr), 6);
  cam.orthographic = true;
  f.settings.scaleWithCameraSize = false;
  EXPECT_FLOAT_EQ(f.GetCameraScaledPixelBlockSize(&cam), 6);

  // Bounds that make no sense are raised: a block is never under a pixel, the maximum never under
  // the minimum, and a size under 1 counts as 1.
  f.settings.pixelBlockSize = 0.25f;
  f.settings.minimumPixelBlockSize = 0;
  EXPECT_FLOAT_EQ(f.GetCameraScaledPixelBlockSize(&cam), 1);
  f.settings.pixelBlockSize = 6;
  f.settings.minimumPixelBlockSize = 8;
  f.settings.maximumPixelBlockSize = 4;
  EXPECT_FLOAT_EQ(f.GetCameraScaledPixelBlockSize(&cam), 8);
}

TEST_F(SceneTest, EntityPixelationPassGoesOnlyToBaseGameCamerasThatShowBlocks) {
  auto f = MadeFeature();
  ASSERT_TRUE(f && f->maskMaterial && f->compositeMaterial && f->pass) << "both content shaders make their materials";
  EXPECT_EQ(f->pass->renderPassEvent, RenderPassEvent::BeforeRenderingPostProcessing);
  Camera* cam = AddCamera("cam", {0, 0, -10}, 10);
  struct Case {
    const char* what;
    CameraType type = CameraType::Game;
    CameraRenderType renderType = CameraRenderType::Base;
    bool showInSceneView = true;
    float intensity = 1;
    const char* layer = "Entity";
    float orthographicSize = 10;
    bool gets = true;
  };
  const Case cases[] = {
      {"a base game camera"},
      {"an overlay of a stack", CameraType::Game, CameraRenderType::Overlay, true, 1, "Entity", 10, false},
      {"the scene view", CameraType::SceneView},
      {"the scene view, switched off", CameraType::SceneView, CameraRenderType::Base, false, 1, "Entity", 10, false},
      {"a preview camera", CameraType::Preview, CameraRenderType::Base, true, 1, "Entity", 10, false},
      {"a reflection camera", CameraType::Reflection, CameraRenderType::Base, true, 1, "Entity", 10, false},
      {"intensity 0", CameraType::Game, CameraRenderType::Base, true, 0, "Entity", 10, false},
      {"intensity below 0", CameraType::Game, CameraRenderType::Base, true, -1, "Entity", 10, false},
      {"intensity 2", CameraType::Game, CameraRenderType::Base, true, 2},
      {"a layer the project lacks", CameraType::Game, CameraRenderType::Base, true, 1, "Characters", 10, false},
      {"the layer Default", CameraType::Game, CameraRenderType::Base, true, 1, "Default"},
      {"zoomed out to 1-pixel blocks", CameraType::Game, CameraRenderType::Base, true, 1, "Entity", 60, false},
      {"zoomed out to just over 1 pixel", CameraType::Game, CameraRenderType::Base, true, 1, "Entity", 59},
  };
  ScriptableRenderer r;
  r.features.push_back(f);
  Log::Capture log;
  for (const Case& c : cases) {
    cam->cameraType = c.type;
    cam->renderType = c.renderType;
    cam->orthographicSize = c.orthographicSize;
    f->settings.showInSceneView = c.showInSceneView;
    f->settings.intensity = c.intensity;
    f->settings.sortingLayerName = c.layer;
    r.SetupPasses({cam, nullptr, false, cam});
    EXPECT_EQ(r.activePasses().size(), c.gets ? 1u : 0u) << c.what;
  }
  EXPECT_EQ(log.text, "") << "a missing layer is content's choice, not worth a message";

  // What the accepted cameras hand on: the layer's place in the sorting order (the filter draws
  // that one layer only), the block size, and the values clamped for the composite.
  cam->cameraType = CameraType::Game;
  cam->renderType = CameraRenderType::Base;
  cam->orthographicSize = 5;
  f->settings.sortingLayerName = "Entity";
  f->settings.intensity = 2;
  f->settings.pixelateOutline = false;
  r.SetupPasses({cam, nullptr, false, cam});
  ASSERT_EQ(r.activePasses().size(), 1u);
  EXPECT_EQ(f->pass->sortingLayerValue(), 2);
  const FilteringSettings filter = f->pass->CreateFilteringSettings();
  EXPECT_EQ(filter.sortingLayerMin, 2);
  EXPECT_EQ(filter.sortingLayerMax, 2);
  EXPECT_FLOAT_EQ(f->pass->blockSize(), 12);
  EXPECT_FLOAT_EQ(f->compositeMaterial->GetFloat("_PixelBlockSize"), 12);
  EXPECT_FLOAT_EQ(f->maskMaterial->GetFloat("_PixelBlockSize"), 12) << "the mask measures each anchor in blocks";
  EXPECT_FLOAT_EQ(f->compositeMaterial->GetFloat("_Intensity"), 1) << "an intensity of 2 is passed as 1";
  EXPECT_FLOAT_EQ(f->compositeMaterial->GetFloat("_PixelateOutline"), 0);
  EXPECT_FLOAT_EQ(f->compositeMaterial->GetFloat("_AnchorGridToEntity"), 1);
  const DrawingSettings drawing = f->pass->CreateMaskDrawingSettings();
  EXPECT_EQ(drawing.overrideMaterial, f->maskMaterial.get());
  EXPECT_EQ(drawing.overridePass, 0);
  EXPECT_TRUE(drawing.clear);
  EXPECT_TRUE(Near(drawing.clearColor, Color::Clear()));

  // Without either shader nothing is ever added.
  for (const char* missing : {"maskShader", "compositeShader"}) {
    Json settings = kShaders;
    settings.erase(missing);
    auto bare = MadeFeature(settings);
    ASSERT_NE(bare, nullptr);
    ScriptableRenderer plain;
    plain.features.push_back(bare);
    plain.SetupPasses({cam, nullptr, false, cam});
    EXPECT_TRUE(plain.activePasses().empty()) << "without " << missing;
  }
  f->Dispose();
  EXPECT_EQ(f->pass, nullptr);
  EXPECT_EQ(f->maskMaterial, nullptr);
  EXPECT_EQ(f->compositeMaterial, nullptr);
}

TEST_F(SceneTest, EntityPixelationTexturesAreRemadeOnlyWhenTheCameraTargetChanges) {
  auto f = MadeFeature();
  ASSERT_TRUE(f && f->pass);
  auto target = RenderTexture::Create(640, 360, 24, RenderTextureFormat::RGBA8, "target");
  Camera* cam = AddCamera("cam", {0, 0, -10}, 10);
  const RenderingData data{cam, target.get(), false, cam};
  f->pass->OnCameraSetup(data);
  const auto mask = f->pass->maskHandle();
  const auto colour = f->pass->temporaryColorHandle();
  ASSERT_TRUE(mask && colour);
  EXPECT_EQ(mask->descriptor(), (RenderTextureDescriptor{640, 360, RenderTextureFormat::RGBAHalf, 0, FilterMode::Point}));
  EXPECT_EQ(colour->descriptor(), (RenderTextureDescriptor{640, 360, RenderTextureFormat::RGBA8, 0, FilterMode::Point}));
  EXPECT_EQ(mask->name, "_EntityPixelationMask");
  EXPECT_EQ(colour->name, "_EntityPixelationTemporaryColor");

  for (int frame = 0; frame < 3; ++frame) f->pass->OnCameraSetup(data);
  EXPECT_EQ(f->pass->maskHandle(), mask) << "a steady camera keeps its textures";
  EXPECT_EQ(f->pass->temporaryColorHandle(), colour);

  target->Resize(1280, 720);
  f->pass->OnCameraSetup(data);
  EXPECT_NE(f->pass->maskHandle(), mask);
  EXPECT_EQ(f->pass->maskHandle()->width(), 1280);
  EXPECT_EQ(f->pass->temporaryColorHandle()->height(), 720);

  // The temporary colour follows the camera's own format.
  auto half = RenderTexture::Create(1280, 720, 24, RenderTextureFormat::RGBAHalf, "half");
  f->pass->OnCameraSetup({cam, half.get(), false, cam});
  EXPECT_EQ(f->pass->temporaryColorHandle()->format(), RenderTextureFormat::RGBAHalf);

  f->Dispose();
  EXPECT_EQ(f->pass, nullptr);
}

TEST_F(SceneTest, TheContentPipelineCarriesEntityPixelationSwitchedOff) {
  auto pipeline = RenderPipeline::Load();
  ASSERT_NE(pipeline, nullptr);
  auto f = std::dynamic_pointer_cast<Feature>(pipeline->renderer(0)->FindFeature("EntityPixelationRendererFeature"));
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->isActive()) << "the characters are pixelated by the pause menu's switch unless a run asks for this pass";
  EXPECT_TRUE(f->maskShader && f->compositeShader);
  EXPECT_EQ(f->settings.sortingLayerName, "Entity");
  EXPECT_FLOAT_EQ(f->settings.pixelBlockSize, 6);
  for (int i : {1, 2})
    EXPECT_EQ(pipeline->renderer(i)->FindFeature("EntityPixelationRendererFeature"), nullptr)
        << "renderer " << i << " (the texture pixelator's pixel camera uses 2) lists no features";
}

// ------------------------------------------------------------------ pixels (needs a display)

class EntityPixelationGlTest : public GlTest {
 protected:
  static constexpr int W = 480, H = 270;  // orthographic size 10: 13.5 pixels a unit, 6-pixel blocks
  static constexpr float kPpu = 13.5f;

  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    feature = MadeFeature();
    ASSERT_TRUE(feature && feature->pass);
    auto pipeline = std::make_shared<RenderPipeline>();
    pipeline->renderers.push_back(std::make_unique<ScriptableRenderer>());
    pipeline->renderers.push_back(std::make_unique<ScriptableRenderer>());
    pipeline->renderers[1]->features.push_back(feature);
    RenderPipeline::SetCurrent(pipeline);
    cam = AddCamera("cam", {0, 0, -10}, 10);
    cam->SetTargetTexture(RenderTexture::Create(W, H, 24, RenderTextureFormat::RGBA8, "target"));
  }
  void TearDown() override {
    RenderPipeline::SetCurrent(nullptr);
    GlTest::TearDown();
  }
  // A sprite of w x h texels, each texel its own opaque colour, one texel a target pixel.
  static std::shared_ptr<Sprite> Noise(int w, int h, int seed) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int v : {(x * 37 + y * 11 + seed) % 256, (x * 5 + y * 53 + seed * 3) % 256, (x * 17 + y * 29 + 7) % 256, 255})
          px.push_back(uint8_t(v));
    return Sprite::Create(Texture::FromRgba(w, h, std::move(px), "noise"), 0, 0, float(w), float(h), {0.5f, 0.5f}, kPpu);
  }
  static std::shared_ptr<Sprite> Plain(int w, int h, Color c) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i)
      for (float v : {c.r, c.g, c.b, c.a}) px.push_back(uint8_t(std::lround(v * 255)));
    return Sprite::Create(Texture::FromRgba(w, h, std::move(px), "plain"), 0, 0, float(w), float(h), {0.5f, 0.5f}, kPpu);
  }
  SpriteRenderer* Entity(std::shared_ptr<Sprite> s, Vec3 pos) {
    SpriteRenderer* r = Place("entity", std::move(s), pos, 0);
    r->sortingLayerName = "Entity";
    return r;
  }
  std::vector<uint8_t> Draw(int rendererIndex) {
    cam->rendererIndex = rendererIndex;
    std::vector<uint8_t> px;
    EXPECT_TRUE(cam->Render());
    EXPECT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, W, H, px));
    return px;
  }
  static uint32_t At(const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * W + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  }
  // The grid phase (x, y in [0, 6)) on which the pixels of [x0, x1) x [y0, y1) form uniform 6 x 6
  // blocks; {-1, -1} when no phase does.
  static std::pair<int, int> BlockPhase(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1) {
    for (int py = 0; py < 6; ++py)
      for (int ph = 0; ph < 6; ++ph) {
        bool uniform = true;
        for (int y = y0; y < y1 && uniform; ++y)
          for (int x = x0; x < x1 && uniform; ++x) {
            const int bx = x - ((x - ph) % 6 + 6) % 6, by = y - ((y - py) % 6 + 6) % 6;
            if (bx >= x0 && by >= y0) uniform = At(px, x, y) == At(px, bx, by);
          }
        if (uniform) return {ph, py};
      }
    return {-1, -1};
  }
  // Pixels of the region that differ between two images.
  static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(a, x, y) != At(b, x, y);
    return n;
  }

  std::shared_ptr<Feature> feature;
  Camera* cam = nullptr;
};

TEST_F(EntityPixelationGlTest, ACharacterComesOutInBlocksAndEverythingElseAsDrawn) {
  Place("backdrop", Noise(W, H, 1), {0, 0, 0}, -5);
  // 60 x 60 pixels around the centre of the target (240, 135).
  Entity(Noise(60, 60, 9), {0, 0, 0});
  const std::vector<uint8_t> plain = Draw(0);
  const std::vector<uint8_t> px = Draw(1);

  // Outside the character and a block around it, the picture is untouched.
  EXPECT_EQ(Differing(plain, px, 0, 0, W, 96), 0);
  EXPECT_EQ(Differing(plain, px, 0, 174, W, H), 0);
  EXPECT_EQ(Differing(plain, px, 0, 0, 200, H), 0);
  EXPECT_EQ(Differing(plain, px, 280, 0, W, H), 0);
  // Inside it, uniform 6 x 6 blocks on the grid that starts at the character's origin (240, 135):
  // x phase 240 % 6 = 0, y phase 135 % 6 = 3. Each block shows the drawn colour at its centre.
  EXPECT_EQ(BlockPhase(px, 216, 111, 264, 159), (std::pair{0, 3}));
  EXPECT_EQ(BlockPhase(plain, 216, 111, 264, 159), (std::pair{-1, -1})) << "the noise alone has no blocks";
  int fromCentre = 0, blocks = 0;
  for (int by = 111; by < 159; by += 6)
    for (int bx = 216; bx < 264; bx += 6, ++blocks) fromCentre += At(px, bx, by) == At(plain, bx + 3, by + 3);
  EXPECT_EQ(fromCentre, blocks);

  // Half intensity: halfway between each pixel and its block.
  feature->settings.intensity = 0.5f;
  const std::vector<uint8_t> mixed = Draw(1);
  int halfway = 0, checked = 0;
  for (int y = 120; y < 150; y += 5)
    for (int x = 220; x < 260; x += 7, ++checked) {
      const uint32_t a = At(plain, x, y), b = At(px, x, y), m = At(mixed, x, y);
      bool ok = true;
      for (int ch = 0; ch < 3; ++ch) {
        const int va = int(a >> (8 * ch) & 255), vb = int(b >> (8 * ch) & 255), vm = int(m >> (8 * ch) & 255);
        ok = ok && std::abs(2 * vm - va - vb) <= 2;
      }
      halfway += ok;
    }
  EXPECT_EQ(halfway, checked);

  // A camera that draws into the window's own framebuffer is left alone.
  feature->settings.intensity = 1;
  const std::vector<uint8_t> before = Draw(0);
  feature->pass->OnCameraSetup({cam, cam->targetTexture(), true, cam});
  feature->pass->Execute({cam, cam->targetTexture(), true, cam});
  std::vector<uint8_t> after;
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, W, H, after));
  EXPECT_EQ(Differing(before, after, 0, 0, W, H), 0);
}

TEST_F(EntityPixelationGlTest, TheBlocksTravelWithTheCharacterOrStayOnTheScreenGrid) {
  Place("backdrop", Plain(W, H, Color{0.1f, 0.2f, 0.6f, 1}), {0, 0, 0}, -5);
  SpriteRenderer* e = Entity(Noise(60, 60, 4), {0, 0, 0});
  struct Case {
    bool anchored;
    int shiftPx;
    std::pair<int, int> phase;
  };
  // The origin lands on pixel (240 + shift, 135): anchored blocks follow it, screen blocks stay on
  // multiples of 6 from the corner.
  for (const Case& c : {Case{true, 0, {0, 3}}, {true, 2, {2, 3}}, {true, 4, {4, 3}}, {false, 2, {0, 0}}, {false, 4, {0, 0}}}) {
    feature->settings.anchorGridToEntity = c.anchored;
    e->transform()->SetPosition({float(c.shiftPx) / kPpu, 0, 0});
    const std::vector<uint8_t> px = Draw(1);
    EXPECT_EQ(BlockPhase(px, 222, 117, 258, 153), c.phase) << "anchored " << c.anchored << ", moved " << c.shiftPx << " px";
  }
}

TEST_F(EntityPixelationGlTest, TheOutlineStepsInBlocksOnlyWhenAsked) {
  Place("backdrop", Plain(W, H, Color{0, 0, 1, 1}), {0, 0, 0}, -5);
  // 44 x 44 red pixels around the origin (240, 132): edges at x 218 and 262, y 110 and 154, each
  // inside the half of its 6-pixel block nearer the character's middle, so every edge block has a
  // covered centre. The grid (from the origin, or from the corner: the same here) puts the edges
  // on 216, 264, 108 and 156.
  Entity(Plain(44, 44, Color{1, 0, 0, 1}), {0, -3 / kPpu, 0});
  auto RedBox = [&](const std::vector<uint8_t>& px) {
    int x0 = W, y0 = H, x1 = -1, y1 = -1, stray = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint32_t c = At(px, x, y);
        if (c == 0x0000ffu) {  // red
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        } else if (c != 0xff0000u) {  // blue
          ++stray;
        }
      }
    EXPECT_EQ(stray, 0) << "only the two colours";
    return std::array<int, 4>{x0, y0, x1, y1};
  };
  const std::array<int, 4> drawn = RedBox(Draw(0));
  ASSERT_EQ(drawn, (std::array<int, 4>{218, 110, 262, 154}));
  for (const bool anchored : {true, false}) {
    feature->settings.anchorGridToEntity = anchored;
    feature->settings.pixelateOutline = true;
    EXPECT_EQ(RedBox(Draw(1)), (std::array<int, 4>{216, 108, 264, 156})) << "anchored " << anchored;
    feature->settings.pixelateOutline = false;
    EXPECT_EQ(RedBox(Draw(1)), drawn) << "without outline pixelation the silhouette stays as drawn, anchored " << anchored;
  }
}

}  // namespace
