// A texture: RGBA8 pixels kept on the CPU (so headless runs can read sizes and colours) and, once
// something draws it with a GL context current, a GL texture made from them. Textures are shared
// through std::shared_ptr; a sheet's texture lives as long as one of its sprites does.
// Lifecycle: pixels load or are written first; the GL copy is made on first draw and re-uploaded
// after Apply(); it is dropped with the texture or when the GL context goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

// A GL object name tagged with the context it was made in, so that nothing deletes a name from a
// context that no longer exists. Plain integers: no GL type leaks into this header.
struct GpuObject {
  uint32_t name = 0;
  uint32_t context = 0;  // Graphics context generation, 0 = never made
  uint64_t version = 0;  // the CPU version last uploaded
};

class Texture {
 public:
  // A transparent black texture of the given size.
  Texture(int width, int height, std::string name = {});
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Loads a PNG under the content folder ("sprites/demo.png"). Throws ContentError when the file
  // is missing or not a readable image.
  static std::shared_ptr<Texture> LoadPng(const std::string& contentRelative);
  // A texture over the given RGBA8 pixels (rows top first); rgba.size() must be width*height*4.
  static std::shared_ptr<Texture> FromRgba(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  // A shared 4x4 opaque white texture (untextured draws, the default of texture properties).
  static const std::shared_ptr<Texture>& White();

  std::string name;
  FilterMode filterMode = FilterMode::Point;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] Vec4 texelSize() const { return {1.0f / width_, 1.0f / height_, float(width_), float(height_)}; }
  // RGBA8, rows from the top of the image (the PNG's order). Empty for render textures.
  [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
  // (x, y) from the top-left; transparent black outside the texture.
  [[nodiscard]] Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  // Marks the CPU pixels as changed: the GL copy is re-uploaded before the next draw.
  void Apply() { ++version_; }
  [[nodiscard]] uint64_t version() const { return version_; }
  [[nodiscard]] virtual bool isRenderTexture() const { return false; }

  // Engine use (GL half of the render module).
  mutable GpuObject gpu;
  // Engine use: what the batch learnt of rects of these pixels (see engine/render/gl/overdraw.h),
  // kept with the pixels so that it goes with them.
  struct RectCoverage {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels, v up from the bottom row
    uint64_t version = 0;
    Vec4 visible{}, opaque{};  // fractions of the rect along u and v: x0, y0, x1, y1
  };
  mutable std::vector<RectCoverage> coverage;

 protected:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace engine
