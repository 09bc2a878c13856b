/*
 * Sizes and places UI rects in rows and columns, and fits rects to their content. Each rebuild
 * handles width completely before height, and for each axis runs CalculateTree up from the leaves,
 * then SetTree down from the root. The first stores per-axis totals in each group, which the
 * second reads to share out the space, so SetLayout depends on CalculateLayoutInput having run for
 * the same axis. Sizes of single rects come from LayoutUtility, where a LayoutElement's values
 * take precedence over group totals and content. Enabled controllers sit in a shared registry,
 * from which RebuildAll finds the trees to process.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

VEL_REGISTER_COMPONENT(LayoutElement);
VEL_REGISTER_COMPONENT(LayoutController);
VEL_REGISTER_COMPONENT(LayoutGroup);
VEL_REGISTER_COMPONENT(HorizontalOrVerticalLayoutGroup);
VEL_REGISTER_COMPONENT(HorizontalLayoutGroup);
VEL_REGISTER_COMPONENT(VerticalLayoutGroup);
VEL_REGISTER_COMPONENT(ContentSizeFitter);

void RectOffset::Reflect(RecordBuilder<RectOffset>& b) {
  b.Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom);
}

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
      .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
      .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

namespace {

// Holds plain pointers without owning them. OnEnable adds and OnDisable removes, so a controller
// must be disabled before it is destroyed.
std::vector<LayoutController*>& Registry() {
  static auto& list = *new std::vector<LayoutController*>();  // outlives statics, like the canvases
  return list;
}

// Throughout the layout code, axis 0 is x (width) and axis 1 is y (height).
float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Tolerance for skipping writes, so rounding noise does not cause a settled rect to be set again.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f; }

// A disabled element counts as absent, so its sizes and its ignoreLayout flag have no effect.
const LayoutElement* ElementOf(const RectTransform* rect) {
  const LayoutElement* e = rect->GetComponent<LayoutElement>();
  return e && e->enabled() ? e : nullptr;
}

LayoutGroup* GroupOf(const RectTransform* rect) {
  LayoutGroup* g = rect->GetComponent<LayoutGroup>();
  return g && g->enabled() ? g : nullptr;
}

// The first match wins: a group's total, then the text's size, then the sprite's own width or
// height. An object with both a group and an image is therefore measured by its group.
float ContentPreferred(const RectTransform* rect, int axis) {
  if (const LayoutGroup* g = GroupOf(rect)) return g->preferredSize(axis);
  if (Text* t = rect->GetComponent<Text>(); t && t->enabled()) return Axis(t->PreferredSize(), axis);
  if (const Image* i = rect->GetComponent<Image>(); i && i->enabled() && i->sprite()) {
    const Sprite* s = i->sprite();
    return float(axis == 0 ? s->width : s->height);
  }
  return 0;
}

bool IsController(const GameObject* o) {
  for (const auto& c : o->components())
    if (!c->destroyed() && c->enabled() && dynamic_cast<const LayoutController*>(c.get())) return true;
  return false;
}

// Bottom-up: children compute before their parent, so a group sees its children's sizes.
void CalculateTree(GameObject* o, int axis) {
  // An inactive object ends the walk here, so its whole subtree keeps the totals it had.
  if (!o->activeSelf()) return;
  for (size_t i = 0; i < o->children().size(); ++i) CalculateTree(o->children()[i].get(), axis);
  if (LayoutGroup* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) g->CalculateLayoutInput(axis);
}

// Top-down: a fitter sizes its own rect, then the group places its children inside it.
void SetTree(GameObject* o, int axis) {
  if (!o->activeSelf()) return;
  if (ContentSizeFitter* f = o->GetComponent<ContentSizeFitter>(); f && f->enabled()) f->SetLayout(axis);
  if (LayoutGroup* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) g->SetLayout(axis);
  for (size_t i = 0; i < o->children().size(); ++i) SetTree(o->children()[i].get(), axis);
}

// The width pass finishes, including SetTree, before heights are calculated, so anything whose
// height depends on its width is measured at the new width. Merging the two axes into one pass
// would lose that.
void RebuildFrom(GameObject* root) {
  for (int axis = 0; axis < 2; ++axis) {
    CalculateTree(root, axis);
    SetTree(root, axis);
  }
}

// The topmost object of the unbroken chain of layout controllers above `o` (itself when its parent
// controls nothing).
GameObject* ChainRoot(GameObject* o) {
  // With a panel group holding a row group holding a label, the label's root is the panel. One
  // parent without an enabled controller breaks the chain, and what lies above it is a separate
  // root.
  GameObject* root = o;
  for (GameObject* p = o->parent(); p && IsController(p); p = p->parent()) root = p;
  return root;
}

}  // namespace

// ------------------------------------------------------------------ controllers

void LayoutController::OnEnable() {
  auto& r = Registry();
  // The search keeps each controller in the list once, even if it is enabled again without a
  // disable between.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void LayoutController::OnDisable() { std::erase(Registry(), this); }

const std::vector<LayoutController*>& LayoutController::Active() { return Registry(); }

// ------------------------------------------------------------------ the group base

void LayoutGroup::CollectChildren(std::vector<RectTransform*>& out) const {
  // Refills the list in sibling order. Children that are inactive, destroyed, without a
  // RectTransform or marked ignoreLayout take no space and are not moved.
  out.clear();
  for (const auto& child : gameObject()->children()) {
    if (!child->activeSelf() || child->destroyed()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    if (const LayoutElement* e = ElementOf(rt); e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
  // Totals are kept per axis, so the height pass leaves the width results in place.
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // Reads the alignment as a cell of a 3 by 3 grid stored row by row, and returns 0 for left or
  // top, 0.5 for the middle and 1 for right or bottom. Value 5 gives 5 % 3 = 2, so 1 across, and 5
  // / 3 = 1, so 0.5 down. Reordering the enum would break this.
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
  // Returns where content begins, measured from the group's left or top edge. With a width of 200,
  // padding of 10 on both sides, 100 of content and centred alignment, that is 10 + (200 - 120) *
  // 0.5 = 50. Content too large for the rect makes the difference negative, so centred content
  // overflows equally at both ends.
  const RectTransform* rt = GetComponent<RectTransform>();
  const float required = requiredWithoutPadding + float(axis == 0 ? padding.horizontal() : padding.vertical());
  const float available = rt ? Axis(rt->rect().size(), axis) : 0;
  return float(axis == 0 ? padding.left : padding.top) + (available - required) * AlignmentOnAxis(axis);
}

// The child's anchors go to the group's top-left corner; positions run right and down from it.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  Vec2 anchorMin = child->anchorMin(), anchorMax = child->anchorMax();
  // Both anchors get the same value on this axis, which makes sizeDelta equal to the actual size.
  // The code below relies on that, so anchors are set first.
  SetAxis(anchorMin, axis, axis == 0 ? 0.0f : 1.0f);
  SetAxis(anchorMax, axis, axis == 0 ? 0.0f : 1.0f);
  if (!(anchorMin == child->anchorMin())) child->SetAnchorMin(anchorMin);
  if (!(anchorMax == child->anchorMax())) child->SetAnchorMax(anchorMax);
  Vec2 sizeDelta = child->sizeDelta();
  // A negative size means the child keeps its own size and is only moved.
  if (size >= 0 && !Near(Axis(sizeDelta, axis), size)) {
    SetAxis(sizeDelta, axis, size);
    child->SetSizeDelta(sizeDelta);
  }
  const float s = Axis(child->sizeDelta(), axis);
  const float pivot = Axis(child->pivot(), axis);
  // Converts an edge position to a pivot position. For pos 10, size 40 and pivot 0.5, x becomes 10
  // + 20 = 30. On y, which points up, it becomes -10 - 20 = -30. The y formula uses 1 - pivot
  // because the distance is taken from the top edge.
  const float want = axis == 0 ? pos + s * pivot : -pos - s * (1 - pivot);
  Vec2 anchored = child->anchoredPosition();
  if (!Near(Axis(anchored, axis), want)) {
    SetAxis(anchored, axis, want);
    child->SetAnchoredPosition(anchored);
  }
}

// ------------------------------------------------------------------ rows and columns

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
  // When the group does not control the size, the child's current size serves as both minimum and
  // preferred, so it neither shrinks nor grows.
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (control) {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  } else {
    min = preferred = Axis(child->sizeDelta(), axis);
    flexible = 0;
  }
  // Forced expansion gives a child a flexible weight of at least 1. For an uncontrolled child this
  // widens its cell, not the child itself.
  if (expand) flexible = std::max(flexible, 1.0f);
}

// Along the group's direction, child sizes and gaps add up; across it, the largest child decides.
// A row of children 30 and 50 wide with spacing 5 and 20 of padding needs 20 + 30 + 5 + 50 = 105.
// A column of the same children needs a width of 50 + 20 = 70. Order does not affect sums or
// maxima, so reverseArrangement is not considered here.
void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
  CollectChildren(children_);
  const float padded = float(axis == 0 ? padding.horizontal() : padding.vertical());
  // True when the axis runs across the group's direction: width for a column, height for a row.
  const bool alongOther = isVertical() != (axis == 1);
  float totalMin = padded, totalPreferred = padded, totalFlexible = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    float min, preferred, flexible;
    ChildSizes(children_[i], axis, min, preferred, flexible);
    if (alongOther) {
      totalMin = std::max(totalMin, min + padded);
      totalPreferred = std::max(totalPreferred, preferred + padded);
      totalFlexible = std::max(totalFlexible, flexible);
    } else {
      // The last child adds no gap, so spacing only counts between neighbours.
      const float gap = i + 1 < children_.size() ? spacing : 0;
      totalMin += min + gap;
      totalPreferred += preferred + gap;
      totalFlexible += flexible;
    }
  }
  // Preferred is kept at or above the minimum, which SetLayout needs when it interpolates between
  // them.
  SetTotals(axis, totalMin, std::max(totalMin, totalPreferred), totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  CollectChildren(children_);
  if (reverseArrangement) std::reverse(children_.begin(), children_.end());
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const float size = Axis(rt->rect().size(), axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool alongOther = isVertical() != (axis == 1);
  const float padded = float(axis == 0 ? padding.horizontal() : padding.vertical());
  const float alignment = AlignmentOnAxis(axis);

  if (alongOther) {
    // Across the direction, each child is placed on its own. With 80 of inner space, a minimum of
    // 20 and a preferred size of 50, a child gets 50, or the full 80 if it is flexible.
    const float inner = size - padded;
    for (RectTransform* child : children_) {
      float min, preferred, flexible;
      ChildSizes(child, axis, min, preferred, flexible);
      const float required = std::clamp(inner, min, flexible > 0 ? size : std::max(min, preferred));
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its size and is aligned inside its cell: a child of 30 in a cell of 80,
        // centred, moves in by 25.
        const float inCell = (required - Axis(child->sizeDelta(), axis)) * alignment;
        SetChildAlongAxis(child, axis, start + inCell, -1);
      }
    }
    return;
  }

  float pos = float(axis == 0 ? padding.left : padding.top);
  float flexibleMultiplier = 0;
  // Space beyond the preferred total goes to flexible children by weight: a surplus of 100 over a
  // total weight of 4 gives 25 per unit. If no child is flexible, the whole block is shifted by
  // the alignment instead. StartOffset adds the padding itself, so it is subtracted from the total
  // passed in.
  const float surplus = size - preferredSize(axis);
  if (surplus > 0) {
    if (flexibleSize(axis) == 0) pos = StartOffset(axis, preferredSize(axis) - padded);
    else flexibleMultiplier = surplus / flexibleSize(axis);
  }
  // Tells how far children grow from minimum towards preferred. With a group size of 150, a
  // minimum total of 100 and a preferred total of 200, it is 0.5, so a child with 20 and 60 gets
  // 40. Below the minimum total it stays 0 and the children overflow. The inequality test avoids
  // dividing by zero; when the totals match, each child's two sizes match as well, so 0 is
  // correct.
  float minMaxLerp = 0;
  if (minSize(axis) != preferredSize(axis))
    minMaxLerp = std::clamp((size - minSize(axis)) / (preferredSize(axis) - minSize(axis)), 0.0f, 1.0f);
  for (RectTransform* child : children_) {
    float min, preferred, flexible;
    ChildSizes(child, axis, min, preferred, flexible);
    const float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      const float inCell = (childSize - Axis(child->sizeDelta(), axis)) * alignment;
      SetChildAlongAxis(child, axis, pos + inCell, -1);
    }
    // Advances by the cell, not by the child's own size, so uncontrolled children stay in step
    // with the totals.
    pos += childSize + spacing;
  }
}

// ------------------------------------------------------------------ the fitter

void ContentSizeFitter::SetLayout(int axis) {
  // The rect is measured through its own LayoutElement, group or content, so a group on the same
  // object must have its totals for this axis calculated already.
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  auto* rt = GetComponent<RectTransform>();
  if (mode == FitMode::Unconstrained || !rt) return;
  const float want = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                              : LayoutUtility::GetPreferredSize(rt, axis);
  if (!Near(Axis(rt->rect().size(), axis), want))
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, want);
}

// ------------------------------------------------------------------ sizes

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  if (!rect) return 0;
  if (const LayoutElement* e = ElementOf(rect)) {
    const float v = axis == 0 ? e->minWidth : e->minHeight;
    // A negative value means unset and falls through to the group's total, while 0 is a real
    // setting that hides it.
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = GroupOf(rect)) return g->minSize(axis);
  return 0;
}

// The result is never below the minimum: a minimum of 50 with a preferred size of 30 gives 50. A
// value set on the element replaces the content's size, even when the content is larger.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  if (!rect) return 0;
  const float min = GetMinSize(rect, axis);
  if (const LayoutElement* e = ElementOf(rect)) {
    const float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return std::max(min, v);
  }
  return std::max(min, ContentPreferred(rect, axis));
}

// Flexible sizes are weights for sharing surplus space, not lengths. Without an element value or a
// group, the weight is 0 and the rect takes none of it.
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  if (!rect) return 0;
  if (const LayoutElement* e = ElementOf(rect)) {
    const float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = GroupOf(rect)) return g->flexibleSize(axis);
  return 0;
}

// ------------------------------------------------------------------ rebuilds

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  // Starts from the top of the controller chain, because a new size for this rect can change the
  // groups above it and, through them, its siblings.
  GameObject* root = ChainRoot(rect->gameObject());
  RebuildFrom(root);
  if (Canvas* c = root->GetComponentInParent<Canvas>()) c->rootCanvas()->LayOut();
}

void LayoutRebuilder::RebuildAll() {
  // Static so that its storage is reused from call to call. The roots are gathered before the
  // first rebuild, so a controller enabled or disabled during a rebuild does not disturb the walk
  // over the registry.
  static std::vector<GameObject*> roots;
  roots.clear();
  for (LayoutController* c : Registry()) {
    if (!c->isActiveAndEnabled()) continue;
    GameObject* root = ChainRoot(c->gameObject());
    // Nested groups share one root, so each chain is rebuilt once, however many controllers it
    // holds.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  // Outer chains first: an outer layout may resize the rect an inner chain lays out in.
  auto depth = [](const GameObject* o) {
    int d = 0;
    for (const GameObject* p = o->parent(); p; p = p->parent()) ++d;
    return d;
  };
  // Sorts by the number of ancestors. The stable sort keeps roots of equal depth in registration
  // order, so results do not vary between calls.
  std::stable_sort(roots.begin(), roots.end(), [&](const GameObject* a, const GameObject* b) { return depth(a) < depth(b); });
  for (GameObject* root : roots)
    if (root->activeInHierarchy()) RebuildFrom(root);
}

}  // namespace engine
