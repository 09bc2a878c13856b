// What the world's interaction zones and the roguelike level call of the persistent HUD
// (ui/hud/ingameui.h): the on-screen interact button shown and hidden as the hero comes into and
// leaves an interaction's reach, and the entries of its `UIList` (entry 1 carries the label that
// shows the roguelike run's coins). Implemented by InGameUI: `Current()` is its instance, and
// GetComponent<WorldHud>() finds the HUD on an object (the game manager's `UI` entry 4). Without a
// HUD nothing is shown. It also says where its top-left band lies on the screen, so that what the
// world shows for reading (the speech bubble) keeps out from under it.
#pragma once

#include <cstddef>

#include "engine/core/service.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class GameObject;
}

class WorldHud : public engine::Service<WorldHud> {
 public:
  // InGameUI::InteractButton: the touch interact button shown (a held touch attack is dropped).
  virtual void InteractButton() = 0;
  // InGameUI::CloseInteractButton: the button hidden (a held touch interact is dropped).
  virtual void CloseInteractButton() = 0;
  // Entry `index` of the HUD's `UIList`, or nullptr past its end.
  [[nodiscard]] virtual engine::GameObject* UIListEntry(size_t index) const = 0;
  // The screen rectangle (screen points, y up) of the band the HUD keeps at the top left: portrait
  // and name, the bars, the skill row and the parry meter. False when nothing of it shows.
  [[nodiscard]] virtual bool TopBand(engine::Rect& band) const = 0;

 protected:
  ~WorldHud() = default;
};
