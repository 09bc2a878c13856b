// The title and main menu's buttons: start goes on to the scene that follows this one in the build
// order (the title leads to the main menu, the main menu to the town), and quit ends the run.
#pragma once

#include "engine/core/scene.h"

class Manu : public engine::Component {
  VEL_COMPONENT(Manu, engine::Component)

 public:
  // Loads the scene after the active one in the build order, then lets the surviving game manager
  // (when there is one) start its team in it.
  void startgame();
  void quitgame();

  static void Reflect(engine::TypeBuilder<Manu>& t);
};
