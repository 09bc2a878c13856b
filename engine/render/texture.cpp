/*
 * Fills RGBA8 pixels on the CPU from a PNG, a buffer or single writes, and releases the GL copy
 * when the texture dies. LoadPng and White both end in FromRgba, which takes over the buffer
 * without copying it. SetPixel touches the CPU side alone, so a run of writes needs one Apply()
 * after it before the GL copy follows.
 */
#include "engine/render/texture.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/assets.h"
#include "engine/render/gl/gpu_resources.h"

namespace engine {

namespace {
// Clamping first keeps an out-of-range colour from wrapping in the byte; 0.5 gives 127.5, which
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::Texture(int width, int height, std::string n)
    : name(std::move(n)), width_(std::max(width, 0)), height_(std::max(height, 0)) {
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

Texture::~Texture() { gl::ReleaseTexture(gpu); }

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, std::vector<uint8_t> rgba, std::string n) {
  auto t = std::make_shared<Texture>(0, 0, std::move(n));
  // A buffer that does not fit the size yields a named 0x0 texture, not null.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return t;
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = std::move(rgba);
  return t;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& rel) {
  // A missing file keeps its relative name here, for the error below.
  const std::string path = Content::Exists(rel) ? Content::PathOf(rel) : rel;
  if (!Content::Exists(rel)) throw ContentError(path, "", "a PNG image (the file is missing)");
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) throw ContentError(path, "", std::string("a readable PNG image (") + IMG_GetError() + ")");
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // The conversion made a separate surface, so the source can go before the null test and does not
  // leak on failure.
  SDL_FreeSurface(loaded);
  if (!rgba) throw ContentError(path, "", std::string("an image convertible to RGBA (") + SDL_GetError() + ")");
  std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // SDL may pad rows to `pitch` bytes while the vector is packed, so rows are copied one at a
  // time.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  auto t = FromRgba(rgba->w, rgba->h, std::move(px), rel);
  SDL_FreeSurface(rgba);
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    return FromRgba(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255), "White");
  }();
  return white;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

}  // namespace engine
