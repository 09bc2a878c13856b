// Walks a root canvas's tree in hierarchy order (depth first, parents before children, earlier
// siblings first), which is the order graphics draw in: later visits are on top. Shared by the
// raycaster and the draw list so that what is hit and what is seen agree.
//
// Skipped: inactive objects and their subtrees, subtrees under a disabled nested canvas, disabled
// graphics. The state carries what the objects above a graphic say about it.
#pragma once

#include <vector>

#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui_detail {

struct CanvasWalkState {
  const Canvas* sortingCanvas = nullptr;  // the canvas whose sorting the graphic draws with
  float groupAlpha = 1;
  bool blocksRaycasts = true;
  std::vector<const RectMask2D*> masks;  // enabled masks above (and on) the graphic's object
  int depth = 0;                         // visit counter over the whole root canvas
};

template <class Visit>
void WalkObject(GameObject* obj, CanvasWalkState& state, bool isRoot, Visit& visit) {
  if (!obj->activeSelf()) return;
  const Canvas* savedSorting = state.sortingCanvas;
  const float savedAlpha = state.groupAlpha;
  const bool savedBlocks = state.blocksRaycasts;
  const size_t savedMasks = state.masks.size();
  if (!isRoot) {
    if (const Canvas* nested = obj->GetComponent<Canvas>()) {
      if (!nested->enabled()) return;
      if (nested->overrideSorting) state.sortingCanvas = nested;
    }
  }
  if (const CanvasGroup* g = obj->GetComponent<CanvasGroup>(); g && g->enabled()) {
    state.groupAlpha = g->ignoreParentGroups ? g->alpha : state.groupAlpha * g->alpha;
    state.blocksRaycasts = g->ignoreParentGroups ? g->blocksRaycasts : state.blocksRaycasts && g->blocksRaycasts;
  }
  if (const RectMask2D* m = obj->GetComponent<RectMask2D>(); m && m->enabled()) state.masks.push_back(m);
  const TypeInfo& graphicType = detail::TypeOf<Graphic>();
  for (size_t i = 0; i < obj->components().size(); ++i) {
    Component* c = obj->components()[i].get();
    if (!c->IsLive(graphicType) || !c->enabled()) continue;
    auto* g = static_cast<Graphic*>(c);
    visit(*g, static_cast<const CanvasWalkState&>(state));
    ++state.depth;
  }
  for (size_t i = 0; i < obj->children().size(); ++i) WalkObject(obj->children()[i].get(), state, false, visit);
  state.sortingCanvas = savedSorting;
  state.groupAlpha = savedAlpha;
  state.blocksRaycasts = savedBlocks;
  state.masks.resize(savedMasks);
}

// Visits every drawable graphic below an active root canvas: visit(Graphic&, const CanvasWalkState&).
template <class Visit>
void WalkCanvas(const Canvas& root, CanvasWalkState& state, Visit visit) {
  GameObject* obj = root.gameObject();
  if (!obj->activeInHierarchy()) return;
  state.sortingCanvas = &root;
  state.groupAlpha = CanvasGroup::GroupAlpha(obj->parent());
  state.blocksRaycasts = CanvasGroup::AllowsRaycasts(obj->parent());
  state.masks.clear();
  state.depth = 0;
  WalkObject(obj, state, true, visit);
}

}  // namespace engine::ui_detail
