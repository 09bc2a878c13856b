// The pixelator's texel grid: texture sizes across zooms and bounds, a texel that keeps its world
// size, and snapping that rounds halves to even and never moves with the camera.
#include <gtest/gtest.h>

#include "visuals/pixelator/pixelgrid.h"

using pixelgrid::CameraView;
using pixelgrid::SizeSettings;
using pixelgrid::TextureSize;

namespace pixelgrid {
void PrintTo(const TextureSize& t, std::ostream* os) { *os << t.width << " x " << t.height; }
}  // namespace pixelgrid

namespace {

constexpr float k16by9 = 1280.0f / 720.0f;

struct SizeCase {
  const char* what;
  float orthographicSize;
  int deviceMax;
  int maximumTextureSize;
  TextureSize expected;
};

TEST(PixelGridTest, TextureSizeFollowsTheZoomWithinItsBounds) {
  const SizeCase cases[] = {
      {"reference zoom (a float aspect in double arithmetic gives 481)", 10, 16384, 2048, {480, 270}},
      {"zoomed in", 5, 16384, 2048, {240, 135}},
      {"zoomed out", 20, 16384, 2048, {960, 540}},
      {"far out: the 2048 bound keeps the aspect", 80, 16384, 2048, {2048, 1152}},
      {"close in: the 32 lower bound keeps the aspect", 0.5f, 16384, 2048, {57, 32}},
      {"a device limit below the setting wins", 80, 1024, 2048, {1024, 576}},
      {"a maximum of 32 or less is raised to 32", 10, 16384, 16, {32, 18}},
      {"a device limit of 32 or less is raised to 32", 10, 8, 2048, {32, 18}},
  };
  for (const SizeCase& c : cases) {
    SizeSettings s;
    s.maximumTextureSize = c.maximumTextureSize;
    CameraView view{true, c.orthographicSize, k16by9, 720};
    EXPECT_EQ(pixelgrid::TextureSizeFor(s, view, c.deviceMax), c.expected) << c.what;
  }
}

TEST(PixelGridTest, TextureSizeSettingsThatTurnScalingOff) {
  SizeSettings s;
  // The camera's own height instead of the reference: 720 / 6 x 1.5 = 180.
  s.scaleWithOutputResolution = false;
  EXPECT_EQ(pixelgrid::TextureSizeFor(s, {true, 10, k16by9, 720}, 16384), (TextureSize{320, 180}));
  s.scaleWithOutputResolution = true;
  // Without camera-size scaling the zoom changes nothing.
  s.scaleWithCameraSize = false;
  EXPECT_EQ(pixelgrid::TextureSizeFor(s, {true, 40, k16by9, 720}, 16384), (TextureSize{480, 270}));
  s.scaleWithCameraSize = true;
  // A perspective camera has no orthographic size to follow.
  EXPECT_EQ(pixelgrid::TextureSizeFor(s, {false, 40, k16by9, 720}, 16384), (TextureSize{480, 270}));
  // Block sizes and boosts below 1 count as 1: one texel per reference pixel.
  s.pixelBlockSize = 0;
  s.renderTextureScaleBoost = 0;
  EXPECT_EQ(pixelgrid::TextureSizeFor(s, {true, 10, k16by9, 720}, 16384), (TextureSize{1920, 1080}));
}

TEST(PixelGridTest, ATexelKeepsItsWorldSizeAtEveryZoomUntilABound) {
  const SizeSettings s;
  const float reference = 2.0f * 10 / 270;
  for (float size : {5.0f, 10.0f, 20.0f}) {
    const TextureSize t = pixelgrid::TextureSizeFor(s, {true, size, k16by9, 720}, 16384);
    const engine::Vec2 texel = pixelgrid::WorldPixelSize(t.width, t.height, size);
    EXPECT_NEAR(texel.y, reference, 1e-6f) << size;
    EXPECT_NEAR(texel.x, texel.y, 1e-6f) << "texels are square at size " << size;
  }
  // A degenerate texture reads as one texel, not a division by zero.
  const engine::Vec2 degenerate = pixelgrid::WorldPixelSize(0, 0, 10);
  EXPECT_FLOAT_EQ(degenerate.y, 20);
  EXPECT_FLOAT_EQ(degenerate.x, 0);
}

TEST(PixelGridTest, SnappingRoundsHalvesToEvenAndKeepsDepth) {
  const engine::Vec2 texel{0.5f, 0.25f};
  struct Case { engine::Vec3 in, out; };
  const Case cases[] = {
      {{0.25f, 0.125f, -10}, {0, 0, -10}},        // half a texel: down to the even 0
      {{0.75f, 0.375f, 3}, {1, 0.5f, 3}},         // one and a half: up to the even 2
      {{-0.25f, -0.125f, 0}, {0, 0, 0}},          // negative halves go to even as well
      {{-0.75f, -0.375f, 0}, {-1, -0.5f, 0}},
      {{0.26f, 0.13f, 0}, {0.5f, 0.25f, 0}},      // past the half: the next texel
      {{1.5f, 0.75f, 0}, {1.5f, 0.75f, 0}},       // on the grid: unchanged
  };
  for (const Case& c : cases) {
    const engine::Vec3 got = pixelgrid::SnapToGrid(c.in, texel);
    EXPECT_FLOAT_EQ(got.x, c.out.x) << c.in.x;
    EXPECT_FLOAT_EQ(got.y, c.out.y) << c.in.y;
    EXPECT_FLOAT_EQ(got.z, c.out.z);
  }
  // A texel without extent leaves the point where it is.
  EXPECT_EQ(pixelgrid::SnapToGrid({0.3f, 0.3f, 1}, {0, 0.25f}), (engine::Vec3{0.3f, 0.3f, 1}));
}

TEST(PixelGridTest, TheGridStaysPutWhileTheCameraMovesByFractionsOfATexel) {
  const TextureSize t = pixelgrid::TextureSizeFor({}, {true, 10, k16by9, 720}, 16384);
  const engine::Vec2 texel = pixelgrid::WorldPixelSize(t.width, t.height, 10);
  const engine::Vec3 anchor{37 * texel.x, -12 * texel.y, -10};
  // Any camera position within a third of a texel of a grid point snaps to that grid point.
  for (float f : {-0.33f, -0.1f, 0.0f, 0.2f, 0.33f}) {
    const engine::Vec3 cam{anchor.x + f * texel.x, anchor.y + f * texel.y, -10};
    const engine::Vec3 snapped = pixelgrid::SnapToGrid(cam, texel);
    EXPECT_NEAR(snapped.x, anchor.x, 1e-5f) << f;
    EXPECT_NEAR(snapped.y, anchor.y, 1e-5f) << f;
  }
}

}  // namespace
