// Draws the Tilemap on its object: one quad per filled cell that the camera can see, tinted by the
// tile's and the map's colours. The quads of each 16 x 16 chunk are built once and reused until a
// cell of that chunk changes; only chunks inside the camera's view are drawn. Quads of one texture
// follow each other, so a map drawn from one sheet goes out as one batch.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class Tilemap;

class TilemapRenderer : public Renderer {
  VEL_COMPONENT(TilemapRenderer, Renderer)

 public:
  [[nodiscard]] bool HasContent() const override;
  // A tilemap has no single quad; it draws through BuildQuads.
  bool BuildQuad(RenderQuad& out) override { return false; }
  bool BuildQuads(const Camera& camera, std::vector<RenderQuad>& out) override;

  // How many quads the last BuildQuads produced (tests and benchmarks check the culling).
  [[nodiscard]] size_t lastQuadCount() const { return lastQuadCount_; }

  static void Reflect(TypeBuilder<TilemapRenderer>& t);

 private:
  struct ChunkQuads {
    uint64_t version = ~uint64_t{0};
    uint64_t paletteSize = 0;
    std::vector<RenderQuad> quads;
  };
  [[nodiscard]] Tilemap* Map() const;
  std::map<int64_t, ChunkQuads> cache_;
  Color cachedColor_ = Color::White();
  size_t lastQuadCount_ = 0;
};

}  // namespace engine
