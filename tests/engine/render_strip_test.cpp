// Strip renderers and turned sprites: a line's quads follow its points (world or local space, the
// local ones carried by the transform, widths in world units, colours along the length), a trail
// records where its object went and lets the points age away, and — with a display — both show
// in pixels next to a sprite turned about y, which the camera sees foreshortened.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/hidden_window.h"

using namespace engine;

namespace {

// Checks strip geometry as plain quads first, then as rendered pixels. The geometry tests build a
// scene object, set its line or trail fields and read back the quads from BuildWorldQuads, so they
// need no window. StripPixelTest reuses this scene and adds a hidden window and a camera drawing
// into a small texture, whose pixels it samples at world positions. The World is shared by all
// tests, so it is reset before and after each one, and pointers into the scene must not outlive
// the test that made them.
class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    scene = World::Get().CreateScene("strips");
  }
  void TearDown() override { World::Get().Reset(); }
  static std::vector<TexturedQuad> Quads(Renderer* r) {
    std::vector<TexturedQuad> out;
    r->BuildWorldQuads(out);
    return out;
  }
  Scene* scene = nullptr;
};

// The tolerance bounds the distance between the points, not each axis on its own.
bool Close(Vec3 a, Vec3 b, float tol = 1e-4f) { return (a - b).Length() <= tol; }

TEST_F(StripTest, LineQuadsFollowThePointsWithWorldWidthsAndColoursAlongTheLength) {
  struct Case {
    const char* what;
    bool worldSpace;
    Vec3 position, scale;
    float zDegrees;
    // Third case: the far point (4, 0) scales by 0.5 to (2, 0), and the quarter turn then puts it
    // at (0, 2).
    Vec3 start, end;  // where the line's two ends land in the world
  };
  // The electro link's kind of line: local points 0..4 along x, stretched by the x scale.
  const Case cases[] = {
      {"world points ignore the transform", true, {5, 5, 0}, {3, 3, 1}, 90, {0, 0, 0}, {4, 0, 0}},
      {"local points stretched by x scale 2", false, {1, 2, 0}, {2, 1, 1}, 0, {1, 2, 0}, {9, 2, 0}},
      {"local points turned a quarter", false, {0, 0, 0}, {0.5f, 1, 1}, 90, {0, 0, 0}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = scene->CreateObject(c.what);
    o->transform()->SetPosition(c.position);
    o->transform()->SetLocalScale(c.scale);
    o->transform()->SetLocalEulerAngles({0, 0, c.zDegrees});
    auto* line = o->AddComponent<LineRenderer>();
    line->useWorldSpace = c.worldSpace;
    line->positions = {{0, 0, 0}, {4, 0, 0}};
    line->startWidth = 0.5f;
    line->endWidth = 0.1f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 0};
    const std::vector<TexturedQuad> q = Quads(line);
    // A failed count ends the test here, before q[0] is read from what could be an empty vector.
    ASSERT_EQ(q.size(), 1u);
    const auto& v = q[0].vertices;
    // Vertices 0 and 3 are the two sides of the quad's start, 1 and 2 those of its end. The
    // midpoint of each pair therefore lies on the line itself, whatever the width.
    EXPECT_TRUE(Close((v[0].position + v[3].position) * 0.5f, c.start));
    EXPECT_TRUE(Close((v[1].position + v[2].position) * 0.5f, c.end));
    // The cases scale the object by up to 3, yet the distance across stays 0.5: the scale moves
    // local points but does not thicken the line.
    EXPECT_NEAR((v[3].position - v[0].position).Length(), 0.5f, 1e-4f) << "widths are world units";
    EXPECT_NEAR((v[2].position - v[1].position).Length(), 0.1f, 1e-4f);
    EXPECT_EQ(v[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(v[1].color, (Color{0, 0, 1, 0}));
    EXPECT_EQ(q[0].texture, nullptr) << "no sprite: the colours show on white";
  }
}

TEST_F(StripTest, BentLineSharesItsJointAndDropsRepeatedPoints) {
  auto* line = scene->CreateObject("bent")->AddComponent<LineRenderer>();
  // Four points give three steps, but the middle one has no length and so no direction to build a
  // quad from; two segments remain.
  line->positions = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  line->SetWidth(1);
  const std::vector<TexturedQuad> q = Quads(line);
  ASSERT_EQ(q.size(), 2u) << "the repeated point adds no segment";
  EXPECT_TRUE(Close(q[0].vertices[1].position, q[1].vertices[0].position)) << "no gap at the bend";
  EXPECT_TRUE(Close(q[0].vertices[2].position, q[1].vertices[3].position));
  // With half width 0.5, the outer edges y = -0.5 and x = 2.5 meet at (2.5, -0.5), and the inner
  // edges y = 0.5 and x = 1.5 at (1.5, 0.5).
  EXPECT_TRUE(Close(q[0].vertices[1].position, {2.5f, -0.5f, 0})) << "the mitre's outer corner";
  EXPECT_TRUE(Close(q[0].vertices[2].position, {1.5f, 0.5f, 0}));
  // One point makes no segment, so the line must report no content as well as build no quads.
  line->SetPositionCount(1);
  EXPECT_FALSE(line->HasContent());
  EXPECT_TRUE(Quads(line).empty());
}

// A beam's texture repeats along it: square tiles of its width, the last one cut short, and never
// more than the cap however thin the beam gets (a beam easing to nothing asks for tiles of ~0).
TEST_F(StripTest, TiledLineRepeatsItsTextureAlongTheLengthUpToTheCap) {
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  auto sprite = Sprite::Create(Texture::FromRgba(16, 16, std::move(white), "tile"), 0, 0, 16, 16, {0.5f, 0.5f}, 16);
  struct Case {
    const char* what;
    LineTextureMode mode;
    float scaleX;
    size_t quads;
    float lastU;  // where the last quad's texture ends, as a share of the tile
  };
  // A tile here is 1 / scaleX units long. Scale 0.4 gives 2.5 units, and 6 / 2.5 = 2.4 tiles: two
  // whole quads and a third ending at u = 0.4. Scale 0.5 divides evenly into 3, with no empty
  // fourth quad. A zero scale has no tile length, so one quad spans the line. Scale 1e9 asks for
  // billions of tiles, so the cap applies and the tiles grow to fill the line.
  const Case cases[] = {
      {"stretched", LineTextureMode::Stretch, 0.4f, 1, 1},
      {"tiles of 2.5 over 6 units", LineTextureMode::Tile, 0.4f, 3, 0.4f},
      {"tiles of exactly 2 units", LineTextureMode::Tile, 0.5f, 3, 1},
      {"a zero scale stretches", LineTextureMode::Tile, 0, 1, 1},
      {"thin beam: capped", LineTextureMode::Tile, 1e9f, static_cast<size_t>(LineRenderer::kMaxTiles), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* line = scene->CreateObject(c.what)->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {6, 0, 0}};
    line->SetWidth(2.5f);
    line->sprite = AssetRef<Sprite>(sprite, "tile");
    line->textureMode = c.mode;
    line->textureScale = {c.scaleX, 1};
    const std::vector<TexturedQuad> q = Quads(line);
    // Must stop the test on a mismatch: front() and back() below are undefined on an empty vector.
    ASSERT_EQ(q.size(), c.quads);
    EXPECT_NEAR(q.front().vertices[0].position.x, 0, 1e-4f);
    EXPECT_NEAR(q.back().vertices[1].position.x, 6, 1e-3f) << "the tiles cover the whole line";
    EXPECT_NEAR(q.front().vertices[0].uv.x, 0, 1e-5f) << "each tile starts at the texture's edge";
    EXPECT_NEAR(q.back().vertices[1].uv.x, c.lastU, 1e-3f);
    // ASSERT stops at the first gap, so the capped case can't report one failure per tile.
    for (size_t i = 1; i < q.size(); ++i)
      ASSERT_NEAR(q[i].vertices[0].position.x, q[i - 1].vertices[1].position.x, 1e-4f) << "no gap between tiles";
  }
}

TEST_F(StripTest, TrailAddedAtRunTimeRecordsThePathAndAgesItAway) {
  GameObject* arrow = scene->CreateObject("arrow");
  // The object lives through a frame before it gets its trail, so the trail starts on an object
  // already running.
  World::Get().RunFrames(1);
  auto* trail = arrow->AddComponent<TrailRenderer>();
  trail->time = 0.2f;
  trail->minVertexDistance = 0.25f;
  for (int i = 0; i < 10; ++i) {  // 0.1 units a frame: a point every third frame
    arrow->transform()->SetPosition({0.1f * static_cast<float>(i), 0, 0});
    World::Get().RunFrames(1);
  }
  // Points fall at x = 0, 0.3, 0.6 and 0.9, the first steps at least 0.25 from the point before.
  // Ten frames last under 0.2 s, so none has expired yet.
  ASSERT_EQ(trail->positionCount(), 4);
  EXPECT_NEAR(trail->GetPosition(0).x, 0.0f, 1e-5f);
  EXPECT_NEAR(trail->GetPosition(3).x, 0.9f, 1e-5f);
  const std::vector<TexturedQuad> q = Quads(trail);
  ASSERT_EQ(q.size(), 3u) << "the head sits on the last point";
  // Quads run from the oldest point to the newest: back() ends at the object, front() starts at
  // the tail.
  EXPECT_GT((q.back().vertices[2].position - q.back().vertices[1].position).Length(),
            (q.front().vertices[3].position - q.front().vertices[0].position).Length())
      << "widest at the object";

  trail->emitting = false;
  arrow->transform()->SetPosition({5, 0, 0});
  World::Get().RunFrames(1);
  EXPECT_EQ(trail->positionCount(), 4) << "no point without emitting";
  World::Get().RunFrames(12);  // 0.2 s later every point has aged away
  EXPECT_EQ(trail->positionCount(), 0);

  // The list is empty by now, so the first frame records a point at x = 5 and the move to 6 adds
  // the second; nothing links back to the old path.
  trail->emitting = true;
  World::Get().RunFrames(1);
  arrow->transform()->SetPosition({6, 0, 0});
  World::Get().RunFrames(1);
  EXPECT_EQ(trail->positionCount(), 2);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_FALSE(trail->HasContent());
}

// ------------------------------------------------------------------ pixels (needs a display)

class StripPixelTest : public StripTest {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    StripTest::SetUp();
    // TearDown runs even after a skip or a failed assertion in SetUp. Setting this before the
    // window opens means a failed opening is still cleaned up, while a skipped test, which set
    // nothing up, cleans up nothing.
    ready = true;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 320, 180), "");
    ASSERT_TRUE(Graphics::available());
    GameObject* o = scene->CreateObject("cam");
    o->transform()->SetPosition({0, 0, -10});
    cam = o->AddComponent<Camera>();
    // This is half the view's height: 2 x 2.8125 = 5.625 units over 90 rows. The width follows as
    // 10 units, so sample points must keep within x = -5..5 and y = -2.8..2.8.
    cam->orthographicSize = 45.0f / 16;  // 16 target pixels per unit on a 160x90 target
    cam->backgroundColor = kBack;
    cam->SetTargetTexture(RenderTexture::Create(160, 90));
  }
  void TearDown() override {
    if (!ready) return;
    // Destroys the scene while the window is still open; closing comes last.
    StripTest::TearDown();
    testsupport::CloseHiddenWindow(backend);
  }
  // The camera has a target texture, so its screen points are already in that texture's pixels;
  // the cast picks the pixel holding the point.
  [[nodiscard]] Color At(Vec3 world) const {
    const Vec3 p = cam->WorldToScreenPoint(world);
    return Graphics::ReadPixel(cam->targetTexture(), int(p.x), int(p.y));
  }
  // Ignores alpha, and allows about 7 steps of 255 per channel for rounding.
  static bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
  }
  static constexpr Color kBack{0.1f, 0.2f, 0.3f, 1};
  platform::WindowBackend backend;
  Camera* cam = nullptr;
  bool ready = false;
};

TEST_F(StripPixelTest, LinesTrailsAndASpriteTurnedAboutYShowInPixels) {
  auto* beam = scene->CreateObject("beam")->AddComponent<LineRenderer>();
  beam->positions = {{-4, 2, 0}, {4, 2, 0}};
  beam->SetWidth(0.5f);
  beam->SetColor({1, 0, 0, 1});

  // A 2-unit white square turned 60 degrees about y shows half as wide (cos 60).
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  // 16 pixels at 8 per unit make the 2-unit square. Turned, its half width is 1 x 0.5, covering x
  // = -2.5 to -1.5, so -2.4 is white and -2.7 shows the background.
  auto sprite = Sprite::Create(Texture::FromRgba(16, 16, std::move(white), "white"), 0, 0, 16, 16, {0.5f, 0.5f}, 8);
  GameObject* shard = scene->CreateObject("shard");
  shard->transform()->SetPosition({-2, -1, 0});
  shard->transform()->SetLocalEulerAngles({0, 60, 0});
  shard->AddComponent<SpriteRenderer>()->SetSprite(sprite);

  GameObject* mover = scene->CreateObject("mover");
  auto* trail = mover->AddComponent<TrailRenderer>();
  // Far longer than the five frames below, so no point ages out before the picture is taken.
  trail->time = 10;
  trail->startWidth = trail->endWidth = 0.5f;
  trail->startColor = trail->endColor = {0, 1, 0, 1};
  for (int i = 0; i <= 4; ++i) {
    mover->transform()->SetPosition({1 + 0.5f * static_cast<float>(i), -1, 0});
    // A frame after each move lets the trail see every position; moving without frames would leave
    // just the last one.
    World::Get().RunFrames(1);
  }
  ASSERT_TRUE(cam->Render());

  struct Case {
    const char* what;
    Vec3 at;
    Color expected;
  };
  // The beam spans y = 1.75 to 2.25, so 2.2 hits and 2.4 misses. The trail runs from x = 1 to 3,
  // so 3.4 lies past it.
  const Case cases[] = {
      {"beam middle", {0, 2, 0}, {1, 0, 0, 1}},
      {"beam edge inside", {0, 2.2f, 0}, {1, 0, 0, 1}},
      {"beyond the beam's width", {0, 2.4f, 0}, kBack},
      {"beyond the beam's end", {4.3f, 2, 0}, kBack},
      {"shard centre", {-2, -1, 0}, {1, 1, 1, 1}},
      {"shard inside its foreshortened half width", {-2.4f, -1, 0}, {1, 1, 1, 1}},
      {"shard's unturned edge is now empty", {-2.7f, -1, 0}, kBack},
      {"shard keeps its height", {-2, -1.9f, 0}, {1, 1, 1, 1}},
      {"trail start", {1.1f, -1, 0}, {0, 1, 0, 1}},
      {"trail end", {2.9f, -1, 0}, {0, 1, 0, 1}},
      {"past the trail", {3.4f, -1, 0}, kBack},
  };
  for (const Case& c : cases) {
    const Color got = At(c.at);
    EXPECT_TRUE(Near(got, c.expected)) << c.what << ": " << got.r << " " << got.g << " " << got.b;
  }
}

}  // namespace
