// A render texture: a texture cameras and full-screen passes draw into, usable by materials like
// any texture. Made from code (RenderTexture::Create) or as an asset named by a camera's
// targetTexture (content/rendertextures/<name>.json {"width": 480, "height": 270, "format":
// "RGBA8", "depth": 24, "filter": "Point"}). Its GL objects (a colour texture, a depth-stencil
// buffer, a framebuffer) are made when first drawn into or sampled with a context current;
// Release() frees them, a size change re-makes them. No pixels are kept on the CPU.
#pragma once

#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {

enum class RenderTextureFormat { RGBA8, RGBAHalf };

// What a temporary render texture must be; two requests with equal descriptors may share one.
struct RenderTextureDescriptor {
  int width = 0, height = 0;
  RenderTextureFormat format = RenderTextureFormat::RGBA8;
  int depthBits = 0;
  FilterMode filterMode = FilterMode::Point;
  bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture : public Texture {
 public:
  static constexpr const char* kAssetKind = "render texture";
  static std::shared_ptr<RenderTexture> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  // Forgets every loaded render texture (tests that switch content folders).
  static void ClearCache();

  RenderTexture(int width, int height, int depthBits = 24, RenderTextureFormat format = RenderTextureFormat::RGBA8,
                std::string name = {});
  ~RenderTexture() override;
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                               RenderTextureFormat format = RenderTextureFormat::RGBA8,
                                               std::string name = {}) {
    return std::make_shared<RenderTexture>(width, height, depthBits, format, std::move(name));
  }

  // --- temporaries: textures that full-screen passes borrow for a step. GetTemporary hands out a
  // free pooled texture of the same descriptor (its pixels are whatever the last user left) or makes
  // one; ReleaseTemporary gives it back. Pooled textures that nobody borrowed for kTemporaryFrames
  // frames are destroyed by EndFrameTemporaries (the end of each render step).
  static constexpr int kTemporaryFrames = 8;
  [[nodiscard]] static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& desc, const std::string& name = {});
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
  static void EndFrameTemporaries();
  // Textures in the pool, borrowed or not (checks of the pool).
  [[nodiscard]] static int temporaryCount();
  static void ClearTemporaries();
  [[nodiscard]] RenderTextureDescriptor descriptor() const;

  [[nodiscard]] bool isRenderTexture() const override { return true; }
  [[nodiscard]] int depthBits() const { return depthBits_; }
  [[nodiscard]] RenderTextureFormat format() const { return format_; }
  // Changes the size; the GL objects are re-made on next use.
  void Resize(int width, int height);
  // Makes the GL objects now; false headless or when the framebuffer is incomplete.
  bool Create();
  [[nodiscard]] bool IsCreated() const;
  void Release();

  // Engine use (GL half).
  mutable GpuObject framebuffer;
  mutable GpuObject depthBuffer;

 private:
  int depthBits_;
  RenderTextureFormat format_;
};

}  // namespace engine

VEL_ENUM(engine::RenderTextureFormat, {"RGBA8", 0}, {"ARGB32", 0}, {"RGBAHalf", 1}, {"ARGBHalf", 1});
