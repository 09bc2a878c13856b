// The launcher of the demo scene "ProjectileRange": a body of the Player team that fires every
// projectile kind in turn on a fixed schedule at a row of training dummies of both teams, so a run
// shows (in its --log) which kinds land, and on whom. Each shot is a projectile spawned from the
// range's templates and armed the way the heroes' kits arm theirs; its object is named after its
// kind (for example "射弹移动轨迹[Arrow]" or "飞剑射弹[hover]"), so the `hit` events name the kind.
//
// One round lasts `period` seconds of game time and repeats; the shots end well before the round
// does, so every projectile of a round is gone before the next begins. Demo code: nothing in the
// game uses it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

class 射弹移动轨迹;

namespace vellorin::demo {

class ProjectileRangeLauncher : public engine::Component {
  VEL_COMPONENT(ProjectileRangeLauncher, engine::Component)

 public:
  float firstShot = 1;  // seconds into a round
  float period = 60;
  float damage = 10;
  std::string opponentTag = "enemy";
  // The enemy dummies, left to right; shots aim at them by index.
  std::vector<engine::Ref<engine::GameObject>> targets;
  int round = 0;
  int shotsFired = 0;

  void Start() override;
  static void Reflect(engine::TypeBuilder<ProjectileRangeLauncher>& t);

  struct Shot {
    float at;  // seconds after the round's first shot
    void (ProjectileRangeLauncher::*fire)();
  };

  // --- the shots of the schedule, in firing order
  void Arrow();
  void MagicBullet();
  void StandingBlades();
  void WindArea();
  void ChargeWind();
  void BigMeteor();
  void QuakeMeteor();
  void WindRain();
  void EnergyBall();
  void ArrowRain();
  void WindVortex();
  void SwordFlight();
  void SwordRidesAlong();
  void SwordHeld();
  void SwordsHover();
  void StraightBullet();
  void HomingShot();
  void Beam();
  void Tornado();
  void Firebird();
  void ElectroLinks();

 private:
  engine::Routine Rounds();
  [[nodiscard]] engine::Vec3 Muzzle() const;
  [[nodiscard]] engine::Vec3 TargetAt(size_t i, float lift = 0) const;
  engine::GameObject* Spawn(const std::string& templ, const std::string& name, engine::Vec3 at);
  // A physics projectile of `kind`, armed and aimed like a kit's shot.
  射弹移动轨迹* Physics(const std::string& templ, const std::string& kind, engine::Vec3 at, float angle, float speed,
                        int element, float strength = 2);
  engine::Routine RemoveLater(engine::Ref<engine::GameObject> o, float seconds);
};

}  // namespace vellorin::demo
