// Oriselle, the blade dancer on the state-machine body: her component carries the body's name
// table (it derives PlayerAnimationEnum), the blade projectile she throws and the sounds her
// attack clips play. The attack state throws an aimed blade on the third combo step and horizontal
// blade volleys from a charge.
//
// Lifecycle: created with the hero's object (the body `maincode` is found then); it has no steps of
// its own. Blades are copies of `blade` (a physics projectile of kind "MagicBullet" with a sprite
// renderer) that belong to the scene and end themselves.
#pragma once

#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/audio/audio_clip.h"
#include "heroes/statebody/playeranimationenum.h"

class Oriselle : public PlayerAnimationEnum {
  VEL_COMPONENT(Oriselle, PlayerAnimationEnum)

 public:
  static constexpr float kBladeSpeed = 80;  // speed 1 flies at 80 units a second

  engine::AssetRef<engine::Template> blade;
  engine::AssetRef<engine::Sprite> bladesprite;
  engine::Ref<Mainbehavier> maincode;
  std::vector<engine::AssetRef<engine::AudioClip>> SoundEffects;  // entries 8 and 13 are played
  // Blades leave from this height above the object's origin. The hero's art stands on its origin
  // (the feet), so her scene data lifts them to the blades in her hands; 0 leaves from the origin.
  float bladeHeight = 0;

  // An aimed blade along `direction` (to the right when it has no length).
  void Blade(engine::Vec2 direction, float speed, float size);
  // A horizontal blade toward i (+1 right, anything else left).
  void Blade(int i, float speed, float size);
  void PlaySound(int i);

  void Awake() override;
  static void Reflect(engine::TypeBuilder<Oriselle>& t);

 private:
  // A blade copy at this object's position, scaled by `size`, showing `bladesprite` and armed with
  // the body's damage; nullptr without a template or a body.
  class 射弹移动轨迹* SpawnBlade(float size);
  [[nodiscard]] engine::Vec3 BladeOrigin() const;
};
