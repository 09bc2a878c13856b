// A signpost: while the hero stands in its trigger the speech bubble floats over it with its line
// (typed anew on every entry; with Fontsize 0 the bubble shows whatever it showed before). A line
// that names the Interact key ("酒庄  [F]") names the key bound now.
#pragma once

#include <string>

#include "engine/core/scene.h"

class Sign : public engine::Component {
  VEL_COMPONENT(Sign, engine::Component)

 public:
  std::string dialogueLine;
  int Fontsize = 0;

  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<Sign>& t);
};
