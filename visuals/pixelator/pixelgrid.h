// The arithmetic of the entity pixelator's texel grid: how large its two render textures are for a
// camera, how large one texel is in the world, and where a point lands on the grid.
//
// The texture height follows a reference output height (or the camera's pixel height) divided by
// the block size, times a boost, and scaled with the orthographic size, so one texel keeps its
// world size while the camera zooms until a size bound is reached. Everything is computed in float
// on purpose: a float aspect mixed into double arithmetic lands one texel wider (481 x 270 instead
// of 480 x 270 at the reference zoom), which shows as a seam on the output plane.
//
// The grid is anchored at the world origin, and halves round to the even integer, so a texel edge
// never moves with the camera and two runs snap a point the same way.
#pragma once

#include "engine/core/math.h"

namespace pixelgrid {

// The pixelator's sizing settings (the component's fields of the same names).
struct SizeSettings {
  float pixelBlockSize = 6;
  bool scaleWithOutputResolution = true;
  float referenceVerticalResolution = 1080;
  float referenceOrthographicSize = 10;
  bool scaleWithCameraSize = true;
  float renderTextureScaleBoost = 1.5f;
  int minimumTextureSize = 32;
  int maximumTextureSize = 2048;
};

// What the sizing reads of the main camera.
struct CameraView {
  bool orthographic = true;
  float orthographicSize = 10;
  float aspect = 16.0f / 9.0f;
  float pixelHeight = 1080;
};

struct TextureSize {
  int width = 1, height = 1;
  bool operator==(const TextureSize&) const = default;
};

// The two textures' size for `view`, bounded below by the minimum side and above by the smaller of
// the maximum side and the device's limit (never below 32).
[[nodiscard]] TextureSize TextureSizeFor(const SizeSettings& s, const CameraView& view, int deviceMaxTextureSize);

// One texel's world size for a width x height texture seen by a camera of that orthographic size.
[[nodiscard]] engine::Vec2 WorldPixelSize(int width, int height, float orthographicSize);

// Rounds to the nearest integer, halves to the even one (the grid's tie rule).
[[nodiscard]] float RoundHalfEven(float v);

// `p` moved onto the texel grid (x and y only; z is kept). A texel without extent leaves p as it is.
[[nodiscard]] engine::Vec3 SnapToGrid(engine::Vec3 p, engine::Vec2 texel);

}  // namespace pixelgrid
