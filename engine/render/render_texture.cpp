/*
 * Creates render textures from JSON or code, tracks when their GL objects are out of date, and
 * pools temporary ones. The class holds sizes, format and a version number, while the gl functions
 * make and free the actual objects. A temporary goes from GetTemporary to ReleaseTemporary, and
 * EndFrameTemporaries ages the free ones out.
 */
#include "engine/render/render_texture.h"

#include "engine/core/assets.h"
#include "engine/render/graphics.h"
#include "engine/render/gl/gpu_resources.h"

namespace engine {

namespace {

int PositiveInt(const Json& j, const char* key, int fallback, LoadContext& ctx) {
  if (!j.contains(key)) return fallback;
  int v = 0;
  FieldCodec<int>::Load(v, j[key], ctx, key);
  // Beyond what any GL driver allocates as one texture.
  constexpr int kMaxSide = 16384;
  if (v <= 0 || v > kMaxSide) ctx.Fail(key, "a whole number from 1 to " + std::to_string(kMaxSide) + " (got " + std::to_string(v) + ")");
  return v;
}

std::shared_ptr<RenderTexture> LoadFile(const std::string& name) {
  const std::string rel = "rendertextures/" + name + ".json";
  if (name.empty() || name.find("..") != std::string::npos || !Content::Exists(rel)) return nullptr;
  LoadContext ctx(Content::PathOf(rel));
  const Json j = Content::ReadJson(rel);
  if (!j.is_object()) ctx.Fail("", "a render texture object");
  const int w = PositiveInt(j, "width", 0, ctx), h = PositiveInt(j, "height", 0, ctx);
  // 0 can only mean a missing key, since PositiveInt rejects written values outside 1 to 16384.
  // Width is reported first when both are absent.
  if (!w || !h) ctx.Fail(!w ? "width" : "height", "the size in pixels");
  int depth = 24;
  if (j.contains("depth")) FieldCodec<int>::Load(depth, j["depth"], ctx, "depth");
  RenderTextureFormat format = RenderTextureFormat::RGBA8;
  if (j.contains("format")) FieldCodec<RenderTextureFormat>::Load(format, j["format"], ctx, "format");
  auto rt = RenderTexture::Create(w, h, depth, format, name);
  if (j.contains("filter")) {
    if (!j["filter"].is_string() || (j["filter"] != "Point" && j["filter"] != "Bilinear"))
      ctx.Fail("filter", "\"Point\" or \"Bilinear\"");
    rt->filterMode = j["filter"] == "Point" ? FilterMode::Point : FilterMode::Bilinear;
  }
  return rt;
}

struct PooledTexture {
  std::shared_ptr<RenderTexture> texture;
  bool borrowed = false;
  int idleFrames = 0;
};

std::vector<PooledTexture>& Pool() {
  static std::vector<PooledTexture> pool;
  return pool;
}

AssetCache<RenderTexture>& Cache() {
  static AssetCache<RenderTexture> cache(LoadFile);
  return cache;
}

}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::LoadAsset(const std::string& name) { return Cache().Load(name); }
void RenderTexture::ClearCache() { Cache().Clear(); }
bool RenderTexture::IsLoading(const std::string& name) { return Cache().IsLoading(name); }

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format, std::string n)
    : Texture(0, 0, std::move(n)), depthBits_(depthBits), format_(format) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

RenderTexture::~RenderTexture() { gl::ReleaseRenderTexture(*this); }

void RenderTexture::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // The GL objects stay as they are for now; the new version makes IsCreated false until
  // framebuffer.version catches up.
  ++version_;
}

bool RenderTexture::Create() { return gl::EnsureRenderTexture(*this); }

// GL names mean nothing in a new context, so the context generation must match as well as the size
// version.
bool RenderTexture::IsCreated() const {
  return Graphics::available() && framebuffer.name != 0 && framebuffer.context == Graphics::contextGeneration() &&
         framebuffer.version == version_;
}

void RenderTexture::Release() { gl::ReleaseRenderTexture(*this); }

RenderTextureDescriptor RenderTexture::descriptor() const { return {width(), height(), format_, depthBits_, filterMode}; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& desc, const std::string& name) {
  RenderTextureDescriptor d = desc;
  // Clamped before the search, so a 0x0 request matches a pooled 1x1 texture.
  d.width = std::max(d.width, 1);
  d.height = std::max(d.height, 1);
  for (PooledTexture& p : Pool())
    if (!p.borrowed && p.texture->descriptor() == d) {
      p.borrowed = true;
      p.idleFrames = 0;
      if (!name.empty()) p.texture->name = name;
      return p.texture;
    }
  auto rt = Create(d.width, d.height, d.depthBits, d.format, name.empty() ? "Temporary" : name);
  rt->filterMode = d.filterMode;
  // The pool keeps its own reference, so the texture outlives the borrower and can be handed out
  // again.
  Pool().push_back({rt, true, 0});
  return rt;
}

// A texture that is not in the pool is ignored.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
  for (PooledTexture& p : Pool())
    if (p.texture == rt) p.borrowed = false;
}

void RenderTexture::EndFrameTemporaries() {
  // A borrowed texture does not age. With kTemporaryFrames at 8, a free one survives eight calls
  // and goes at the ninth, unless borrowing resets its count.
  std::erase_if(Pool(), [](PooledTexture& p) { return !p.borrowed && ++p.idleFrames > kTemporaryFrames; });
}

int RenderTexture::temporaryCount() { return int(Pool().size()); }
// Drops borrowed entries too; a borrower's shared_ptr keeps its texture alive, but releasing it no
// longer returns it to the pool.
void RenderTexture::ClearTemporaries() { Pool().clear(); }

}  // namespace engine
