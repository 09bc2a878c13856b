// The entity pixelator without a display: the switch (off at every launch, reaching every
// pixelator, inactive ones included, and routed from the pause menu), its start after two main-camera
// frames, the set-up failures that leave the scene drawn normally, the layer swap given back at the
// main camera's end, snapping that never moves a body, and a render target that cannot be drawn
// into turning the pass off quietly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/store/settings.h"
#include "tests/engine/render_fixture.h"
#include "ui/hud/pixelationsetting.h"
#include "visuals/pixelator/entityrendertexturepixelator.h"

using namespace engine;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {

constexpr int kTempLayer = 13;

class PixelatorTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ProjectSettings::Get().layers[kTempLayer] = "EntityPixelRT";
    data = fs::temp_directory_path() / ("vellorin-pixelator-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ASSERT_EQ(Settings::ResetForTests(data.string()), "");
    RenderPipeline::SetCurrent(RenderPipeline::Load());
    Log::ResetOnce();
  }
  void TearDown() override {
    SceneTest::TearDown();
    RenderPipeline::SetCurrent(nullptr);
    fs::remove_all(data);
  }

  // The content's layout: the main camera with a "Pixel Cam" child and a "Square" plane under it.
  struct Rig {
    Camera* main = nullptr;
    Camera* pixel = nullptr;
    SpriteRenderer* plane = nullptr;
    EntityRenderTexturePixelator* pixelator = nullptr;
  };
  Rig MakeRig(bool withPixelCam = true, bool withPlaneSprite = true) {
    Rig r;
    r.main = AddCamera("Main Camera", {0, 0, -10}, 10);
    r.main->gameObject()->SetTag("MainCamera");
    if (withPixelCam) {
      GameObject* pc = scene->CreateObject("Pixel Cam", r.main->gameObject());
      r.pixel = pc->AddComponent<Camera>();
      GameObject* sq = scene->CreateObject("Square", pc);
      r.plane = sq->AddComponent<SpriteRenderer>();
      if (withPlaneSprite) r.plane->SetSprite(sprite);
    }
    r.pixelator = r.main->gameObject()->AddComponent<EntityRenderTexturePixelator>();
    return r;
  }
  void EndMainFrames(Camera* main, int n) {
    for (int i = 0; i < n; ++i) Camera::endCameraRendering.Raise(main);
  }
  // Two main-camera frames, then the frame step initialises.
  void Start(Rig& r) {
    EndMainFrames(r.main, 2);
    World::Get().Frame(1.0f / 60);
  }

  fs::path data;
};

TEST_F(PixelatorTest, ALaunchStartsOffAndTheSwitchReachesEveryPixelatorInactiveOnesIncluded) {
  // The last run left it on; the next launch's start-up forces it off.
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  ASSERT_TRUE(Settings::Save());
  World::Get().Reset();
  ASSERT_EQ(Settings::ResetForTests(data.string()), "");
  EXPECT_TRUE(EntityRenderTexturePixelator::IsPixelationEnabled()) << "stored on disk";
  scene = World::Get().CreateScene("launch");
  EXPECT_FALSE(EntityRenderTexturePixelator::IsPixelationEnabled());

  Rig r = MakeRig();
  EXPECT_FALSE(r.pixelator->enabled()) << "created off";
  EXPECT_FALSE(r.plane->enabled()) << "the plane is hidden while off";
  GameObject* other = scene->CreateObject("Other Camera");
  auto* hidden = other->AddComponent<EntityRenderTexturePixelator>();
  other->SetActive(false);

  // The pause menu goes through the service the pixelator installs.
  ASSERT_TRUE(PixelationSwitch::Installed());
  EXPECT_TRUE(pixelation_setting::SetEnabled(true));
  EXPECT_TRUE(r.pixelator->enabled());
  EXPECT_TRUE(hidden->enabled()) << "an inactive object's pixelator is switched too";
  EXPECT_TRUE(pixelation_setting::IsEnabled());
  Settings::ResetForTests(data.string());
  EXPECT_EQ(Settings::GetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 0), 1) << "flushed to disk";

  EXPECT_TRUE(pixelation_setting::SetEnabled(false));
  EXPECT_FALSE(r.pixelator->enabled());
  EXPECT_FALSE(hidden->enabled());
}

TEST_F(PixelatorTest, ItStartsOnlyAfterTwoMainCameraFramesWithAPipelineCurrent) {
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  Rig r = MakeRig();
  ASSERT_TRUE(r.pixelator->enabled());
  World::Get().Frame(1.0f / 60);
  EndMainFrames(r.main, 1);
  World::Get().Frame(1.0f / 60);
  EXPECT_FALSE(r.pixelator->initialized()) << "one main-camera frame is not enough";
  // Another camera's frames do not count.
  Camera::endCameraRendering.Raise(r.pixel);
  World::Get().Frame(1.0f / 60);
  EXPECT_FALSE(r.pixelator->initialized());
  RenderPipeline::SetCurrent(nullptr);
  EndMainFrames(r.main, 1);
  World::Get().Frame(1.0f / 60);
  EXPECT_FALSE(r.pixelator->initialized()) << "no render pipeline current";
  RenderPipeline::SetCurrent(RenderPipeline::Load());
  World::Get().Frame(1.0f / 60);
  ASSERT_TRUE(r.pixelator->initialized());
  EXPECT_TRUE(r.pixelator->runtimePixelationActive());
  EXPECT_FALSE(r.main->Sees(kTempLayer)) << "the main camera stops drawing the temporary layer";
  EXPECT_FALSE(r.pixel->enabled()) << "the pixel camera renders on request only";
  EXPECT_EQ(r.pixel->rendererIndex, EntityRenderTexturePixelator::EntityRendererIndex);
  EXPECT_EQ(r.plane->sortingLayerName, "Entity");
  EXPECT_EQ(r.plane->gameObject()->layer(), 0);
  ASSERT_NE(r.pixelator->outputMaterial(), nullptr);
  EXPECT_EQ(r.plane->sharedMaterial(), r.pixelator->outputMaterial());
  EXPECT_EQ(r.pixelator->outputMaterial()->name, "Entity RenderTexture Display (Runtime)");
}

TEST_F(PixelatorTest, EachMissingPieceOfTheLayoutLogsItsMessageAndLeavesTheSceneAsItWas) {
  struct Case {
    const char* what;
    bool pixelCam, planeSprite;
    std::string layer, shader;
    const char* message;
  };
  const Case cases[] = {
      {"no Pixel Cam", false, true, "EntityPixelRT", "", "Entity RenderTexture pixelation needs the Pixel Cam child."},
      {"a plane without a sprite", true, false, "EntityPixelRT", "", "Pixel Cam/Square"},
      {"no temporary layer", true, true, "NoSuchLayer", "", "Layer 'NoSuchLayer' does not exist."},
  };
  for (const Case& c : cases) {
    World::Get().Reset();
    scene = World::Get().CreateScene(c.what);
    Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
    Log::Capture log;
    Rig r = MakeRig(c.pixelCam, c.planeSprite);
    r.pixelator->temporaryLayerName = c.layer;
    const int mask = r.main->cullingMask.value;
    Start(r);
    EXPECT_FALSE(r.pixelator->initialized()) << c.what;
    EXPECT_FALSE(r.pixelator->enabled()) << c.what;
    EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.text;
    EXPECT_EQ(r.main->cullingMask.value, mask) << c.what;
    World::Get().RunFrames(3);
    size_t count = 0;
    for (size_t at = log.text.find(c.message); at != std::string::npos; at = log.text.find(c.message, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << c.what << ": logged once";
  }
}

TEST_F(PixelatorTest, EntityRenderersGoToTheTemporaryLayerUntilTheMainCameraHasDrawn) {
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  Rig r = MakeRig();
  Start(r);
  ASSERT_TRUE(r.pixelator->initialized());

  SpriteRenderer* hero = AddSprite("Hero", {1, 0, 0}, "Entity");
  hero->gameObject()->SetLayer(8);
  SpriteRenderer* sword = AddSprite("Sword", {1, 0, 0}, "Entity");
  sword->gameObject()->AddComponent<SpriteRenderer>()->sortingLayerName = "Entity";  // two renderers, one object
  SpriteRenderer* ground = AddSprite("Ground", {0, -1, 0}, "Background");
  GameObject* lamp = scene->CreateObject("Lamp");
  lamp->AddComponent<Light2D>();
  GameObject* torch = scene->CreateObject("Torch");  // lights the background it is drawn in
  torch->AddComponent<Light2D>();
  torch->AddComponent<SpriteRenderer>()->sortingLayerName = "Background";

  r.pixelator->RefreshEntityRenderers();
  EXPECT_EQ(r.pixelator->entityRenderers().size(), 3u) << "hero, sword and the sword's second renderer; not the plane";
  EXPECT_EQ(r.pixelator->sceneLights().size(), 2u);

  r.pixelator->MoveEntityRenderersToTemporaryLayer();
  EXPECT_EQ(hero->gameObject()->layer(), kTempLayer);
  EXPECT_EQ(sword->gameObject()->layer(), kTempLayer);
  EXPECT_EQ(ground->gameObject()->layer(), 0);
  EXPECT_EQ(lamp->layer(), kTempLayer) << "a light falls on the characters in their pass";
  EXPECT_EQ(torch->layer(), 0) << "a light drawn in another sorting layer stays";
  EXPECT_EQ(r.pixelator->recordedLayerCount(), 3u) << "one record per object";

  // The lights go back before the main camera draws, the renderers after it.
  r.pixelator->RestoreSceneLightLayers();
  EXPECT_EQ(lamp->layer(), 0);
  EXPECT_EQ(hero->gameObject()->layer(), kTempLayer);
  Camera::endCameraRendering.Raise(r.pixel);
  EXPECT_EQ(hero->gameObject()->layer(), kTempLayer) << "the pixel camera's end changes nothing";

  // A character destroyed while swapped gets nothing back, and nothing else is disturbed.
  Destroy(sword->gameObject());
  World::Get().Frame(1.0f / 60);
  r.pixelator->RefreshEntityRenderers();
  r.pixelator->MoveEntityRenderersToTemporaryLayer();
  Destroy(hero->gameObject());
  World::Get().Frame(1.0f / 60);  // the hero goes at the end of the frame's phase
  EndMainFrames(r.main, 1);
  EXPECT_FALSE(r.pixelator->layersAreTemporarilyChanged());
  EXPECT_EQ(r.pixelator->recordedLayerCount(), 0u);

  // Switching off gives every layer and the main camera's mask back at once.
  SpriteRenderer* villain = AddSprite("Villain", {2, 0, 0}, "Entity");
  r.pixelator->RefreshEntityRenderers();
  r.pixelator->MoveEntityRenderersToTemporaryLayer();
  ASSERT_EQ(villain->gameObject()->layer(), kTempLayer);
  EntityRenderTexturePixelator::SetPixelationEnabled(false);
  EXPECT_EQ(villain->gameObject()->layer(), 0);
  EXPECT_TRUE(r.main->Sees(kTempLayer)) << "the main camera's own mask is back";
  EXPECT_FALSE(r.plane->enabled());
}

TEST_F(PixelatorTest, ACameraDestroyedWhileTheLayersAreSwappedStillGivesThemBack) {
  for (bool mainCamera : {true, false}) {
    World::Get().Reset();
    scene = World::Get().CreateScene(mainCamera ? "main goes" : "pixel cam goes");
    Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
    Rig r = MakeRig();
    Start(r);
    ASSERT_TRUE(r.pixelator->initialized());
    SpriteRenderer* hero = AddSprite("Hero", {1, 0, 0}, "Entity");
    r.pixelator->RefreshEntityRenderers();
    r.pixelator->MoveEntityRenderersToTemporaryLayer();
    ASSERT_EQ(hero->gameObject()->layer(), kTempLayer);
    // The camera component goes, its object (and the pixelator on it) stays.
    Destroy(mainCamera ? r.main : r.pixel);
    World::Get().RunFrames(2);
    EXPECT_EQ(hero->gameObject()->layer(), 0) << (mainCamera ? "main camera" : "pixel camera") << " destroyed";
    EXPECT_FALSE(r.pixelator->layersAreTemporarilyChanged());
  }
}

TEST_F(PixelatorTest, ALightDestroyedWhileTheLayersAreSwappedGetsNothingBackAndStopsNothing) {
  struct Case {
    const char* what;
    bool wholeObject;       // else only the light component goes, its object stays
    bool beforeLightsBack;  // else after the lights are back, before the main camera's end
  };
  for (const Case& c : {Case{"the lamp's object, mid-pass", true, true},
                       {"the lamp's light only, mid-pass", false, true},
                       {"the lamp's object, after the pass", true, false},
                       {"the lamp's light only, after the pass", false, false}}) {
    World::Get().Reset();
    scene = World::Get().CreateScene(c.what);
    Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
    Rig r = MakeRig();
    Start(r);
    ASSERT_TRUE(r.pixelator->initialized());
    SpriteRenderer* hero = AddSprite("Hero", {1, 0, 0}, "Entity");
    GameObject* lamp = scene->CreateObject("Lamp");
    lamp->SetLayer(4);
    Light2D* light = lamp->AddComponent<Light2D>();
    GameObject* spot = scene->CreateObject("Spot");
    spot->AddComponent<Light2D>();
    r.pixelator->RefreshEntityRenderers();
    r.pixelator->MoveEntityRenderersToTemporaryLayer();
    ASSERT_EQ(lamp->layer(), kTempLayer) << c.what;
    ASSERT_EQ(spot->layer(), kTempLayer);

    if (!c.beforeLightsBack) r.pixelator->RestoreSceneLightLayers();
    if (c.wholeObject)
      Destroy(lamp);
    else
      Destroy(light);
    World::Get().Frame(1.0f / 60);  // destroyed at the end of the frame's phase
    if (c.beforeLightsBack) r.pixelator->RestoreSceneLightLayers();
    EndMainFrames(r.main, 1);

    EXPECT_EQ(spot->layer(), 0) << c.what << ": the other light is back";
    EXPECT_EQ(hero->gameObject()->layer(), 0) << c.what << ": the character is back";
    if (!c.wholeObject) {
      EXPECT_EQ(lamp->layer(), 4) << c.what << ": the object that stays has its own layer again";
    }
    EXPECT_FALSE(r.pixelator->layersAreTemporarilyChanged()) << c.what;
    EXPECT_EQ(r.pixelator->recordedLayerCount(), 0u) << c.what;

    // The next passes find the lights that are left and swap them again without trouble.
    r.pixelator->RefreshEntityRenderers();
    EXPECT_EQ(r.pixelator->sceneLights().size(), 1u) << c.what;
    r.pixelator->MoveEntityRenderersToTemporaryLayer();
    r.pixelator->RestoreSceneLightLayers();
    EndMainFrames(r.main, 1);
    EXPECT_EQ(spot->layer(), 0) << c.what;
    EXPECT_EQ(r.pixelator->recordedLayerCount(), 0u) << c.what;
  }
}

TEST_F(PixelatorTest, SnappingMovesChildVisualsByTheirEntitysOffsetAndNeverABody) {
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  Rig r = MakeRig();
  Start(r);
  ASSERT_TRUE(r.pixelator->initialized());
  const pixelgrid::TextureSize size = r.pixelator->GetTextureSize();
  const Vec2 texel = r.pixelator->GetWorldPixelSize(size.width, size.height);
  ASSERT_GT(texel.x, 0);

  // A body whose sprite sits on its own object (a rigid body): never moved.
  SpriteRenderer* crate = AddSprite("Crate", {0.3f * texel.x, 0.3f * texel.y, 0}, "Entity");
  crate->gameObject()->AddComponent<Rigidbody2D>();
  // A body with its sprites on children: both move by the body's one offset; a sprite below
  // another entity sprite is carried by it, not moved twice.
  GameObject* hero = scene->CreateObject("Hero");
  hero->transform()->SetPosition({10.4f * texel.x, -3.3f * texel.y, 0});
  hero->AddComponent<Rigidbody2D>();
  hero->AddComponent<BoxCollider2D>();
  GameObject* bodyArt = scene->CreateObject("Body", hero);
  bodyArt->transform()->SetLocalPosition({0.1f, 0.2f, 0});
  auto* bodyRenderer = bodyArt->AddComponent<SpriteRenderer>();
  bodyRenderer->SetSprite(sprite);
  bodyRenderer->sortingLayerName = "Entity";
  GameObject* capeArt = scene->CreateObject("Cape", hero);
  capeArt->transform()->SetLocalPosition({-0.37f, 0.05f, 0});
  auto* capeRenderer = capeArt->AddComponent<SpriteRenderer>();
  capeRenderer->SetSprite(sprite);
  capeRenderer->sortingLayerName = "Entity";
  GameObject* gem = scene->CreateObject("Gem", bodyArt);
  auto* gemRenderer = gem->AddComponent<SpriteRenderer>();
  gemRenderer->SetSprite(sprite);
  gemRenderer->sortingLayerName = "Entity";

  const Vec3 crateAt = crate->transform()->position(), heroAt = hero->transform()->position();
  const Vec3 bodyAt = bodyArt->transform()->position(), capeAt = capeArt->transform()->position();
  const Vec3 gemLocal = gem->transform()->localPosition();
  r.pixelator->RefreshEntityRenderers();
  r.pixelator->SnapEntityVisualsForPixelPass(size.width, size.height);

  EXPECT_EQ(crate->transform()->position(), crateAt) << "a rigid body's own sprite stays exact";
  EXPECT_EQ(hero->transform()->position(), heroAt) << "the body itself is never moved";
  const Vec3 offset{-0.4f * texel.x, 0.3f * texel.y, 0};  // the hero's origin onto (10, -3) texels
  const Vec3 bodyMoved = bodyArt->transform()->position() - bodyAt;
  const Vec3 capeMoved = capeArt->transform()->position() - capeAt;
  EXPECT_NEAR(bodyMoved.x, offset.x, 1e-4f);
  EXPECT_NEAR(bodyMoved.y, offset.y, 1e-4f);
  EXPECT_NEAR(capeMoved.x, bodyMoved.x, 1e-6f) << "one offset per entity keeps its shape";
  EXPECT_NEAR(capeMoved.y, bodyMoved.y, 1e-6f);
  EXPECT_EQ(gem->transform()->localPosition(), gemLocal) << "carried by its parent, not moved again";
  EXPECT_EQ(r.pixelator->recordedSnapCount(), 2u);

  r.pixelator->RestoreSnappedEntityVisuals();
  EXPECT_EQ(bodyArt->transform()->position(), bodyAt);
  EXPECT_EQ(capeArt->transform()->position(), capeAt);
  EXPECT_EQ(r.pixelator->recordedSnapCount(), 0u);

  // A visual destroyed while snapped is dropped from the records, the others go back.
  r.pixelator->SnapEntityVisualsForPixelPass(size.width, size.height);
  Destroy(capeArt);
  World::Get().Frame(1.0f / 60);
  r.pixelator->RestoreSnappedEntityVisuals();
  EXPECT_EQ(bodyArt->transform()->position(), bodyAt);
}

TEST_F(PixelatorTest, ARenderTargetThatCannotBeDrawnTurnsThePassOffQuietly) {
  if (Graphics::available()) GTEST_SKIP() << "needs a run without a GL context";
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  Rig r = MakeRig();
  SpriteRenderer* hero = AddSprite("Hero", {1, 0, 0}, "Entity");
  const int mask = r.main->cullingMask.value;
  Start(r);
  ASSERT_TRUE(r.pixelator->runtimePixelationActive());
  Log::Capture log;
  EndMainFrames(r.main, 2);
  World::Get().Frame(1.0f / 60);
  EXPECT_TRUE(r.pixelator->renderTargetFailed());
  EXPECT_FALSE(r.pixelator->runtimePixelationActive());
  EXPECT_TRUE(log.Contains("Entity pixelation target validation failed on ")) << log.text;
  EXPECT_TRUE(log.Contains("Normal rendering restored."));
  EXPECT_EQ(r.main->cullingMask.value, mask) << "the characters are drawn normally";
  EXPECT_EQ(hero->gameObject()->layer(), 0);
  EXPECT_FALSE(r.plane->enabled());
  // It stays off until re-enabled, which clears the failure and validates again.
  EndMainFrames(r.main, 2);
  World::Get().Frame(1.0f / 60);
  EXPECT_FALSE(r.pixelator->runtimePixelationActive());
  r.pixelator->SetEnabled(false);
  r.pixelator->SetEnabled(true);
  EXPECT_FALSE(r.pixelator->renderTargetFailed());
  EXPECT_TRUE(r.pixelator->runtimePixelationActive());
}

TEST_F(PixelatorTest, TheTowerSceneKeepsItIdle) {
  World::Get().Reset();
  scene = World::Get().CreateScene(EntityRenderTexturePixelator::UnsupportedSceneName);
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  Rig r = MakeRig();
  const int mask = r.main->cullingMask.value;
  Start(r);
  ASSERT_TRUE(r.pixelator->initialized());
  EXPECT_FALSE(r.pixelator->runtimePixelationActive());
  EXPECT_EQ(r.main->cullingMask.value, mask);
}

}  // namespace

namespace {

// With a display: the characters' outline lands on texel edges fixed in the world, wherever the
// camera stands between them.
class PixelatorGlTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    ProjectSettings::Get().layers[kTempLayer] = "EntityPixelRT";
    data = fs::temp_directory_path() / ("vellorin-pixelator-gl-" + std::to_string(::getpid()));
    ASSERT_EQ(Settings::ResetForTests(data.string()), "");
    RenderPipeline::SetCurrent(RenderPipeline::Load());
  }
  void TearDown() override {
    RenderPipeline::SetCurrent(nullptr);
    GlTest::TearDown();
    fs::remove_all(data);
  }
  // One game frame: the frame step (the pixel pass), then the main camera draws.
  void Frame(Camera* main) {
    World::Get().Frame(1.0f / 60);
    ASSERT_TRUE(main->Render());
  }
  // The world x of the first hero-red pixel of the row at world height y, from the left.
  float LeftEdge(Camera* main, float y) {
    const int row = int(main->WorldToScreenPoint({0, y, 0}).y);
    std::vector<uint8_t> px;
    EXPECT_TRUE(Graphics::ReadPixels(main->targetTexture(), 0, row, 320, 1, px));
    for (int x = 0; x < 320; ++x)
      if (px[x * 4] > 200 && px[x * 4 + 1] < 60 && px[x * 4 + 2] < 60)
        return main->ScreenToWorldPoint({float(x), float(row), 10}).x;
    ADD_FAILURE() << "no hero in the row";
    return 0;
  }
  fs::path data;
};

TEST_F(PixelatorGlTest, AHerosOutlineStaysOnTheWorldTexelGridWhileTheCameraMovesByAFractionOfATexel) {
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  Camera* main = AddCamera("Main Camera", {0, 0, -10}, 10);
  main->SetTargetTexture(RenderTexture::Create(320, 180, 24, RenderTextureFormat::RGBA8, "screen"));
  main->backgroundColor = Color{0, 0, 0.5f, 1};
  GameObject* pc = scene->CreateObject("Pixel Cam", main->gameObject());
  pc->AddComponent<Camera>();
  GameObject* sq = scene->CreateObject("Square", pc);
  sq->AddComponent<SpriteRenderer>()->SetSprite(Solid(Color::White(), Color::White()));
  auto* pixelator = main->gameObject()->AddComponent<EntityRenderTexturePixelator>();
  // 20 texels high at orthographic size 10: one texel is one world unit, 9 screen pixels.
  pixelator->pixelBlockSize = 54;
  pixelator->renderTextureScaleBoost = 1;
  pixelator->minimumTextureSize = 8;

  // A body with its art on a child, so the art is snapped and the body is not.
  GameObject* hero = scene->CreateObject("Hero");
  hero->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  hero->transform()->SetPosition({0.37f, 0.2f, 0});
  GameObject* art = scene->CreateObject("Art", hero);
  auto* r = art->AddComponent<SpriteRenderer>();
  r->SetSprite(Solid(Color{1, 0, 0, 1}, Color{1, 0, 0, 1}));
  r->sortingLayerName = "Entity";
  art->transform()->SetLocalScale({2.5f, 2.5f, 1});

  for (int i = 0; i < 6; ++i) Frame(main);
  ASSERT_TRUE(pixelator->runtimePixelationActive()) << "validated on this device";
  EXPECT_FALSE(pixelator->renderTargetFailed());
  EXPECT_FALSE(pixelator->measuredTextureFlipY()) << "GL reads rows bottom first";
  ASSERT_NE(pixelator->entityTexture(), nullptr);
  EXPECT_EQ(pixelator->entityTexture()->width(), 36);
  EXPECT_EQ(pixelator->entityTexture()->height(), 20);
  EXPECT_EQ(art->layer(), 0) << "given back once the main camera drew";
  EXPECT_EQ(hero->transform()->position(), (Vec3{0.37f, 0.2f, 0})) << "the body never moves";

  const float before = LeftEdge(main, 0.5f);
  main->transform()->SetPosition({0.3f, 0.2f, -10});  // a third of a texel and a fifth
  Frame(main);
  const float after = LeftEdge(main, 0.5f);
  // Unpixelated the edge would sit at 0.37 - 1.25 = -0.88; on the grid it is a whole unit.
  EXPECT_NEAR(before, std::round(before), 0.12f) << before;
  EXPECT_NEAR(after, before, 0.12f) << "the texel edge stayed where it was in the world";
  EXPECT_NEAR(before, -1, 0.12f);
}

}  // namespace

namespace {

TEST_F(PixelatorGlTest, AResizeInTheMiddleOfAFrameRemakesTheTexturesOnce) {
  Settings::SetInt(EntityRenderTexturePixelator::EnabledPrefsKey, 1);
  Camera* main = AddCamera("Main Camera", {0, 0, -10}, 10);
  main->SetTargetTexture(RenderTexture::Create(320, 180, 24, RenderTextureFormat::RGBA8, "screen"));
  GameObject* pc = scene->CreateObject("Pixel Cam", main->gameObject());
  pc->AddComponent<Camera>();
  scene->CreateObject("Square", pc)->AddComponent<SpriteRenderer>()->SetSprite(Solid(Color::White(), Color::White()));
  auto* pixelator = main->gameObject()->AddComponent<EntityRenderTexturePixelator>();
  pixelator->pixelBlockSize = 54;
  pixelator->renderTextureScaleBoost = 1;
  pixelator->minimumTextureSize = 8;
  for (int i = 0; i < 6; ++i) Frame(main);
  ASSERT_TRUE(pixelator->runtimePixelationActive());
  const auto first = pixelator->entityTexture();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 36);

  // The pass has run for this frame when the screen changes shape; the main camera then draws.
  World::Get().Frame(1.0f / 60);
  main->SetTargetTexture(RenderTexture::Create(240, 180, 24, RenderTextureFormat::RGBA8, "resized"));
  ASSERT_TRUE(main->Render());
  Frame(main);
  const auto remade = pixelator->entityTexture();
  ASSERT_NE(remade, nullptr);
  EXPECT_NE(remade, first) << "the next pass sizes for the new shape";
  EXPECT_EQ(remade->width(), 27);
  EXPECT_EQ(remade->height(), 20);
  const auto remadeWhite = pixelator->entityWhiteTexture();
  for (int i = 0; i < 3; ++i) Frame(main);
  EXPECT_EQ(pixelator->entityTexture(), remade) << "and keeps them while the shape holds";
  EXPECT_EQ(pixelator->entityWhiteTexture(), remadeWhite);
  EXPECT_TRUE(pixelator->runtimePixelationActive());
}

}  // namespace
