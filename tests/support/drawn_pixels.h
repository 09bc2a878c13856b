// What one sprite adds to the picture a camera draws: the camera's view is drawn with and without
// the sprite, and every pixel inside the sprite's bounds that the sprite changes is handed over with
// its colour. This tells a body apart from whatever stands behind it, whatever the backdrop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"

namespace testsupport {

// The camera's view, read back as RGBA rows from the bottom.
inline std::vector<uint8_t> CameraView(engine::Camera& cam, int& w, int& h) {
  EXPECT_TRUE(engine::Graphics::RenderCamera(cam));
  engine::RenderTexture* screen = engine::Graphics::screenTarget();
  w = screen->width();
  h = screen->height();
  std::vector<uint8_t> px;
  EXPECT_TRUE(engine::Graphics::ReadPixels(screen, 0, 0, w, h, px));
  return px;
}

// Calls each(r, g, b) for every pixel the sprite changes in the main camera's view; false without a
// camera or a sprite.
template <class F>
bool ForEachDrawnPixel(engine::SpriteRenderer* sr, F&& each) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam || !sr) return false;
  const engine::Vec4 box = sr->WorldBounds();
  int w = 0, h = 0;
  const std::vector<uint8_t> with = CameraView(*cam, w, h);
  // In pixels of the frame the camera drew, from its bottom left.
  const engine::Vec3 lo = cam->WorldToViewportPoint({box.x, box.y, 0}), hi = cam->WorldToViewportPoint({box.z, box.w, 0});
  const int x0 = int(lo.x * w), y0 = int(lo.y * h), x1 = int(hi.x * w), y1 = int(hi.y * h);
  sr->SetEnabled(false);
  const std::vector<uint8_t> without = CameraView(*cam, w, h);
  sr->SetEnabled(true);
  for (int y = std::max(0, y0); y < std::min(h, y1 + 1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1 + 1); ++x) {
      const size_t i = (size_t(y) * w + x) * 4;
      int diff = 0;
      for (int k = 0; k < 3; ++k) diff += std::abs(int(with[i + k]) - int(without[i + k]));
      if (diff >= 12) each(int(with[i]), int(with[i + 1]), int(with[i + 2]));
    }
  return true;
}

}  // namespace testsupport
