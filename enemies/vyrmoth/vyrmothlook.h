// How the dragon looks beyond what its animator plays: the face its head shows (the front face,
// looking down, in the front stance; the profile in the side stance; the jaws open while the beam
// fires and in the animator states named in `openStates`; no head at all in the states named in
// `hiddenStates`, where the body's frames show none), the animator's bool "weak" while the body
// is staggered, and the frames of its fall once the body has died (the dying body holds its animator
// still, so these frames are shown from here).
//
// Lifecycle: beside a `Vyrmoth` and its `Enemy` body; each frame step after theirs it picks the
// frames. Presentation only: nothing in the fight reads what it writes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

class VyrmothLook : public engine::Component {
  VEL_COMPONENT(VyrmothLook, engine::Component)

 public:
  engine::Ref<engine::SpriteRenderer> headRenderer;
  std::vector<engine::AssetRef<engine::Sprite>> front;
  std::vector<engine::AssetRef<engine::Sprite>> frontOpen;
  std::vector<engine::AssetRef<engine::Sprite>> profile;
  std::vector<engine::AssetRef<engine::Sprite>> profileOpen;
  std::vector<std::string> openStates;
  std::vector<std::string> hiddenStates;
  float frameRate = 6;
  std::vector<engine::AssetRef<engine::Sprite>> death;
  float deathFrameRate = 6;

  void Update() override;

  static void Reflect(engine::TypeBuilder<VyrmothLook>& t);

 private:
  [[nodiscard]] bool InState(const std::vector<std::string>& states) const;
  static void Show(engine::SpriteRenderer* r, const std::vector<engine::AssetRef<engine::Sprite>>& frames, float time,
                   float rate, bool hold);

  float clock_ = 0;
  float fallenFor_ = -1;  // seconds since the body fell; below 0 while it stands
};
