/*
 * Reflects three fields by name and searches for the panel on each call, caching no pointer.
 */
#include "ui/buttonselector.h"

#include "engine/ui/button.h"

VEL_REGISTER_COMPONENT(ButtonSelector);

void ButtonSelector::Reflect(engine::TypeBuilder<ButtonSelector>& t) {
  t.Field("startButton", &ButtonSelector::startButton)
      .Field("SceneName", &ButtonSelector::SceneName)
      .Field("BossName", &ButtonSelector::BossName);
}

void ButtonSelector::Awake() { instance = this; }

engine::GameObject* ButtonSelector::Panel() const {
  const auto& children = gameObject()->children();
  // Children already marked destroyed are skipped, so a later sibling can be returned.
  for (const auto& c : children)
    if (!c->destroyed()) return c.get();
  return nullptr;
}
