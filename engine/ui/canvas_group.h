// Settings laid over a whole UI subtree.
//
// CanvasGroup: alpha multiplies the colour of every graphic below (groups multiply down the
// hierarchy); interactable false makes every selectable below non-interactable; blocksRaycasts
// false lets pointer rays pass through every graphic below. ignoreParentGroups stops the groups
// above from counting. A disabled group, or one on an inactive object, has no effect.
//
// RectMask2D: clips the drawing of everything below to its rectangle, and pointer rays outside
// the rectangle do not hit anything below. Masks nest by intersection.
//
// Mask: the same clipping, set up beside the mask's own graphic (a scroll view's viewport image);
// with showMaskGraphic off that graphic is not drawn, though it still takes pointer rays. Masks
// clip to their rectangle, not to the shape of the graphic.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class CanvasGroup final : public Component {
  VEL_COMPONENT(CanvasGroup, Component)

 public:
  // Pointer routing re-reads what is under a still pointer when one is enabled or disabled.
  static constexpr bool kVelWatchEnable = true;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined effect of the enabled groups on `obj` and above it.
  [[nodiscard]] static float GroupAlpha(const GameObject* obj);
  [[nodiscard]] static bool AllowsInteraction(const GameObject* obj);
  [[nodiscard]] static bool AllowsRaycasts(const GameObject* obj);

  static void Reflect(TypeBuilder<CanvasGroup>& t);
};

class RectMask2D : public Component {
  VEL_COMPONENT(RectMask2D, Component)

 public:
  static constexpr bool kVelWatchEnable = true;
  // The clip rectangle as the axis-aligned bounds of the world corners (canvas space).
  [[nodiscard]] Rect WorldClipRect() const;
  // Whether a world point (on the mask's plane) lies inside the mask's rectangle.
  [[nodiscard]] bool ContainsWorldPoint(Vec3 world) const;
};

class Mask final : public RectMask2D {
  VEL_COMPONENT(Mask, RectMask2D)

 public:
  bool showMaskGraphic = true;

  // Whether `obj` carries an enabled mask that hides its own graphic.
  [[nodiscard]] static bool HidesOwnGraphic(const GameObject* obj);

  static void Reflect(TypeBuilder<Mask>& t);
};

}  // namespace engine
