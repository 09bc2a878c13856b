// The base of everything the camera pass draws (sprites, world text, lines, trails): a sorting
// layer and order, and a material. Most renderers draw one quad in their object's space
// (BuildQuad); strip renderers (lines, trails) build any number of quads in world space instead
// (BuildWorldQuads), all drawn with the renderer's material in the order given. Draw order within a camera: sorting layer (in
// project.json's order), then sortingOrder, then distance from the camera (far first), then
// creation order.
//
// Materials: sharedMaterial() is what draws (the renderer's own instance if it has one, else the
// material asset it names, else the default sprite material). material() gives the renderer its own
// instance, copying the shared material on first call, so changes stay on this renderer.
// SetMaterial() installs a material as the renderer's own (no copy); SetSharedMaterial() drops
// the instance and draws the given shared material.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"

namespace engine {

class Camera;
class Texture;

// One textured quad in the renderer's local space, ready for the batch.
struct RenderQuad {
  const Texture* texture = nullptr;
  Vec4 local{};  // min x, min y, max x, max y (units, before the object's transform)
  Vec4 uv{0, 0, 1, 1};
  Color color = Color::White();
};

class Renderer : public Component {
  VEL_COMPONENT(Renderer, Component)

 public:
  Renderer();
  ~Renderer() override;

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // Position of the sorting layer in ProjectSettings::sortingLayers; an unknown name sorts as
  // "Default" (logged once).
  [[nodiscard]] int sortingLayerIndex() const;

  [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::shared_ptr<Material>& material();
  void SetMaterial(std::shared_ptr<Material> m);
  [[nodiscard]] bool hasOwnMaterial() const { return instance_ != nullptr; }
  // What draws, without touching reference counts (the render pass).
  [[nodiscard]] Material* drawMaterial() const;

  // Whether there is anything to draw (a sprite, a text); the draw list skips empty renderers.
  [[nodiscard]] virtual bool HasContent() const = 0;
  // Fills the quad to draw this frame; false when there is nothing. Runs in the render pass only.
  virtual bool BuildQuad(RenderQuad& out) = 0;
  // True for renderers whose geometry is a strip of world-space quads; the pass then calls
  // BuildWorldQuads instead of BuildQuad.
  [[nodiscard]] virtual bool drawsWorldQuads() const { return false; }
  // Appends this frame's quads, corners in world space. Headless safe: no GL is touched.
  virtual void BuildWorldQuads(std::vector<TexturedQuad>& out) {}
  // Fills `out` (cleared first) with every quad to draw for `camera`, in drawing order; false when
  // there is nothing. One quad from BuildQuad unless a renderer draws many (a tilemap).
  virtual bool BuildQuads(const Camera& camera, std::vector<RenderQuad>& out);

  // Every live renderer, in construction order (templates' included: the draw list filters).
  [[nodiscard]] static const std::vector<Renderer*>& All();

  static void Reflect(TypeBuilder<Renderer>& t);

 private:
  AssetRef<Material> materialAsset_;
  std::shared_ptr<Material> instance_;
  size_t registryIndex_ = 0;
};

}  // namespace engine
