/*
 * Shows the object's direct children on a mobile platform and hides them elsewhere. Apply runs at
 * Awake and again on every Update, so a child switched by other code is put back at the next
 * update.
 */
#include "heroes/mobilecontrolsvisibility.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"

VEL_REGISTER_COMPONENT(MobileControlsVisibility);

void MobileControlsVisibility::Reflect(engine::TypeBuilder<MobileControlsVisibility>& t) { (void)t; }

void MobileControlsVisibility::Awake() { Apply(); }
void MobileControlsVisibility::Update() { Apply(); }

void MobileControlsVisibility::Apply() {
  const bool shown = engine::Input::IsMobilePlatform();
  const auto& children = gameObject()->children();
  // Also true without children; in the usual settled frame no copy is built.
  const bool settled = std::all_of(children.begin(), children.end(),
                                   [shown](const auto& c) { return c->activeSelf() == shown; });
  if (settled) return;
  // Activation runs the controls' own hooks, which may change the hierarchy: walk a copy.
  std::vector<engine::GameObject*> controls;
  for (const auto& child : children) controls.push_back(child.get());
  for (engine::GameObject* c : controls)
    if (c->activeSelf() != shown) c->SetActive(shown);
}
