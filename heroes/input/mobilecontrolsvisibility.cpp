/*
 * Both components poll the platform in Awake and in every Update, so a switch takes effect by the
 * next frame without an event. The first compares the children's active states, or rewrites a
 * canvas group; the second remembers the last platform it placed for and moves its rectangle only
 * on a change.
 */
#include "heroes/input/mobilecontrolsvisibility.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

VEL_REGISTER_COMPONENT(MobileControlsVisibility);
VEL_REGISTER_COMPONENT(MobilePlacement);

void MobileControlsVisibility::Reflect(engine::TypeBuilder<MobileControlsVisibility>& t) {
  t.Field("hideWithCanvasGroup", &MobileControlsVisibility::hideWithCanvasGroup);
}

void MobileControlsVisibility::Awake() { Apply(); }
void MobileControlsVisibility::Update() { Apply(); }

void MobileControlsVisibility::Apply() {
  const bool shown = engine::Input::IsMobilePlatform();
  if (hideWithCanvasGroup) ApplyByGroup(shown);
  else ApplyByActivation(shown);
}

void MobileControlsVisibility::ApplyByActivation(bool shown) {
  const auto& children = gameObject()->children();
  // An object without children counts as settled, and in a settled frame no copy is made.
  const bool settled = std::all_of(children.begin(), children.end(),
                                   [shown](const auto& c) { return c->activeSelf() == shown; });
  if (settled) return;
  // Activation runs the controls' own hooks, which may change the hierarchy: walk a copy.
  std::vector<engine::GameObject*> controls;
  for (const auto& child : children) controls.push_back(child.get());
  // The state is read again because an earlier child's hook may already have switched this one.
  for (engine::GameObject* c : controls)
    if (c->activeSelf() != shown) c->SetActive(shown);
}

void MobileControlsVisibility::ApplyByGroup(bool shown) {
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

void MobilePlacement::Reflect(engine::TypeBuilder<MobilePlacement>& t) {
  t.Field("desktopPosition", &MobilePlacement::desktopPosition).Field("mobilePosition", &MobilePlacement::mobilePosition);
}

void MobilePlacement::Awake() { Apply(); }
void MobilePlacement::Update() { Apply(); }

void MobilePlacement::Apply() {
  const bool mobile = engine::Input::IsMobilePlatform();
  // The start value -1 equals neither 0 nor 1, so the first call gets past this test.
  if (applied_ == static_cast<int>(mobile)) return;
  auto* rt = GetComponent<engine::RectTransform>();
  // Leaving before applied_ is set makes the next frame try again.
  if (!rt) return;
  rt->SetAnchoredPosition(mobile ? mobilePosition : desktopPosition);
  applied_ = static_cast<int>(mobile);
}
