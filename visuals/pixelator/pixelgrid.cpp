/*
 * Turns camera and settings into a texture size, that size into a texel's world extent, and points
 * into multiples of that extent. No state is kept between calls.
 */
#include "visuals/pixelator/pixelgrid.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace pixelgrid {

TextureSize TextureSizeFor(const SizeSettings& s, const CameraView& view, int deviceMaxTextureSize) {
  const float resolution = s.scaleWithOutputResolution ? s.referenceVerticalResolution : view.pixelHeight;
  // With the defaults, 1080 / 6 * 1.5 gives 270 rows, and 480 columns at 16:9; orthographic size
  // 20 doubles both.
  float h = std::max(resolution, 1.0f) / std::max(s.pixelBlockSize, 1.0f) * std::max(s.renderTextureScaleBoost, 1.0f);
  if (s.scaleWithCameraSize && view.orthographic)
    h = h * std::max(view.orthographicSize, 0.01f) / std::max(s.referenceOrthographicSize, 0.01f);
  const float w = h * std::max(view.aspect, 0.01f);

  int maxSide = std::min(s.maximumTextureSize, deviceMaxTextureSize);
  if (maxSide <= 32) maxSide = 32;
  // maxSide is at least 32 by now, so the bounds are ordered as std::clamp requires.
  const int minSide = std::clamp(s.minimumTextureSize, 1, maxSide);

  const float up = std::max(1.0f, float(minSide) / std::min(w, h));
  // Each factor scales both sides, keeping the aspect; the cap comes last, so a very wide view can
  // end below minSide.
  const float down = std::min(1.0f, float(maxSide) / std::max(w * up, h * up));
  const float scaledW = w * up * down;
  const float scaledH = h * up * down;
  return {std::clamp(int(std::ceil(scaledW)), 1, maxSide), std::clamp(int(std::ceil(scaledH)), 1, maxSide)};
}

engine::Vec2 WorldPixelSize(int width, int height, float orthographicSize) {
  const float aspect = float(width) / float(std::max(height, 1));
  // The width cancels out, leaving square texels: 480 x 270 at size 10 gives about 0.074 each way.
  return {aspect * 2.0f * orthographicSize / float(std::max(width, 1)), 2.0f * orthographicSize / float(std::max(height, 1))};
}

float RoundHalfEven(float v) {
  // nearbyint follows the current rounding mode; the game never changes it from to-nearest-even,
  // but a library that did would move the grid, so the mode is pinned for the call.
  const int mode = std::fegetround();
  if (mode == FE_TONEAREST) return std::nearbyint(v);
  std::fesetround(FE_TONEAREST);
  const float r = std::nearbyint(v);
  std::fesetround(mode);
  return r;
}

engine::Vec3 SnapToGrid(engine::Vec3 p, engine::Vec2 texel) {
  // Negated so that NaN is caught along with zero and negatives.
  if (!(texel.x > 0) || !(texel.y > 0)) return p;
  return {RoundHalfEven(p.x / texel.x) * texel.x, RoundHalfEven(p.y / texel.y) * texel.y, p.z};
}

}  // namespace pixelgrid
