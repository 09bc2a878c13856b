// Mesh effects: components beside a UI graphic (a text label, an image) that add to the quads the
// graphic draws. The draw list applies every enabled effect on the graphic's object, in component
// order, right after the graphic has built its mesh (in the graphic's local space).
//
// Shadow: one copy of the graphic's quads, moved by effectDistance (canvas units, y up, so (2, -2)
// falls to the lower right) and drawn under them in effectColor. With useGraphicAlpha the copy's
// alpha is also multiplied by each quad's own alpha, so a label that fades takes its shadow along.
// A text label's runs are textures of white glyphs, so the copy is the silhouette of every glyph of
// every run, whatever colour the glyphs themselves are drawn in.
// Outline: eight such copies, at (±x, 0), (0, ±y) and (±x, ±y) of effectDistance, so every glyph
// gets a rim on all sides (white names stay readable over bright pictures).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

class GameObject;

class BaseMeshEffect : public Component {
  VEL_COMPONENT(BaseMeshEffect, Component)

 public:
  // Adds to (or changes) `quads`, the whole mesh of the graphic beside it.
  virtual void ModifyMesh(std::vector<UIQuad>& quads) const = 0;
  // Runs every enabled effect on `obj` over `quads`, in component order.
  static void ApplyAll(const GameObject* obj, std::vector<UIQuad>& quads);
};

class Shadow : public BaseMeshEffect {
  VEL_COMPONENT(Shadow, BaseMeshEffect)

 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;

  void ModifyMesh(std::vector<UIQuad>& quads) const override;
  static void Reflect(TypeBuilder<Shadow>& t);

 protected:
  // Appends to `out` one copy of `source` moved by `offset`, in the effect colour.
  void AddCopies(const std::vector<UIQuad>& source, std::vector<UIQuad>& out, Vec2 offset) const;
};

class Outline final : public Shadow {
  VEL_COMPONENT(Outline, Shadow)

 public:
  void ModifyMesh(std::vector<UIQuad>& quads) const override;
};

}  // namespace engine
