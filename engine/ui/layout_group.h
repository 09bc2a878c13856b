// Automatic layout: rows and columns of UI elements, and rects that size themselves to their content.
//
// - HorizontalLayoutGroup / VerticalLayoutGroup place the active children of their rect in a row or
//   a column inside `padding`, `spacing` apart, aligned by `childAlignment`. With childControlWidth
//   (or Height) the group also sets the children's sizes along that axis, from their minimum,
//   preferred and flexible sizes (LayoutUtility); without it a child keeps its own size. Along the
//   other axis a controlled child fills the padded rect (up to its preferred size unless flexible).
//   childForceExpand gives every child a flexible share of at least 1, so spare room is spread
//   between them. A group sets its children's anchors to its top-left corner.
// - LayoutElement overrides the sizes a child reports (any value below 0 leaves it to the child's
//   own content), or takes it out of the layout altogether (ignoreLayout).
// - ContentSizeFitter sets its own rect's size, per axis, to its content's minimum or preferred
//   size: the sizes its own layout group asks for, else its text's, else its image's sprite.
//
// When layout runs: each frame the UI system rebuilds every chain of enabled layout controllers on
// active objects before its layout pass (at the frame's start and after LateUpdate), so what game
// code changes in Update shows in that frame. LayoutRebuilder::ForceRebuildLayoutImmediate does it
// at once for one rect. A rebuild computes, per axis (horizontal first), the sizes bottom-up and
// then sets them top-down; it writes a rect only where a value changes, so a layout that stands
// still costs no layout pass below it. A disabled group leaves its children where they last were.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  [[nodiscard]] int horizontal() const { return left + right; }
  [[nodiscard]] int vertical() const { return top + bottom; }
  static void Reflect(RecordBuilder<RectOffset>& b);
};

class LayoutElement final : public Component {
  VEL_COMPONENT(LayoutElement, Component)

 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  static void Reflect(TypeBuilder<LayoutElement>& t);
};

// What a layout controller is to the rebuild: groups and fitters register while enabled and active.
class LayoutController : public Component {
  VEL_COMPONENT(LayoutController, Component)

 public:
  void OnEnable() override;
  void OnDisable() override;
  // Enabled controllers on active objects, in the order they were enabled.
  [[nodiscard]] static const std::vector<LayoutController*>& Active();

  static void Reflect(TypeBuilder<LayoutController>&) {}
};

class LayoutGroup : public LayoutController {
  VEL_COMPONENT(LayoutGroup, LayoutController)

 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The sizes this group asks for along an axis (0 horizontal, 1 vertical), as the last
  // CalculateLayoutInput found them (padding included).
  [[nodiscard]] float minSize(int axis) const { return totalMin_[axis]; }
  [[nodiscard]] float preferredSize(int axis) const { return totalPreferred_[axis]; }
  [[nodiscard]] float flexibleSize(int axis) const { return totalFlexible_[axis]; }

  // The children that take part: active, with a RectTransform, not ignoring layout; in order.
  void CollectChildren(std::vector<RectTransform*>& out) const;
  virtual void CalculateLayoutInput(int axis) = 0;
  virtual void SetLayout(int axis) = 0;

  static void Reflect(TypeBuilder<LayoutGroup>& t);

 protected:
  // Where a block of `requiredWithoutPadding` starts along an axis, by the alignment.
  [[nodiscard]] float StartOffset(int axis, float requiredWithoutPadding) const;
  [[nodiscard]] float AlignmentOnAxis(int axis) const;
  // Puts a child's span [pos, pos + size] (from the group's top-left, y going down) on an axis;
  // size < 0 keeps the child's size.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  void SetTotals(int axis, float min, float preferred, float flexible);
  std::vector<RectTransform*> children_;  // scratch of the current rebuild

 private:
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  VEL_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

 public:
  float spacing = 0;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool reverseArrangement = false;

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

  static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

 protected:
  [[nodiscard]] virtual bool isVertical() const = 0;

 private:
  void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  VEL_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  static void Reflect(TypeBuilder<HorizontalLayoutGroup>&) {}

 protected:
  [[nodiscard]] bool isVertical() const override { return false; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  VEL_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  static void Reflect(TypeBuilder<VerticalLayoutGroup>&) {}

 protected:
  [[nodiscard]] bool isVertical() const override { return true; }
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public LayoutController {
  VEL_COMPONENT(ContentSizeFitter, LayoutController)

 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Sets the rect's size along `axis` when that axis is fitted.
  void SetLayout(int axis);

  static void Reflect(TypeBuilder<ContentSizeFitter>& t);
};

// The sizes an element reports to a layout group, by priority: an enabled LayoutElement's value
// (when 0 or more), else the element's own layout group, else its text, else its image's sprite.
class LayoutUtility {
 public:
  [[nodiscard]] static float GetMinSize(const RectTransform* rect, int axis);
  [[nodiscard]] static float GetPreferredSize(const RectTransform* rect, int axis);
  [[nodiscard]] static float GetFlexibleSize(const RectTransform* rect, int axis);
};

class LayoutRebuilder {
 public:
  // Rebuilds the layout chain that `rect` belongs to (its topmost layout-controlled ancestor and
  // everything below), now, and lays the rects out so their Transforms are current.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // Every chain of active layout controllers (the UI system, each layout pass).
  static void RebuildAll();
};

}  // namespace engine

VEL_ENUM(engine::FitMode, {"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2});
