// What a drone squad needs of the hero kit that flies it: the kit (its position is the hero's, its
// object owns the drones' hits and runs the squad's routines), the creature body (damage, opponent
// tag, facing, current and closest target), the drone template and the kit's own shot operations,
// which give the drones the hero's bullets, element and sounds.
#pragma once

#include <string>

#include "combat/body/mainbehavier.h"
#include "engine/core/scene.h"

class DroneSquadHost {
 public:
  virtual ~DroneSquadHost() = default;
  [[nodiscard]] virtual engine::Component* SquadKit() = 0;
  [[nodiscard]] virtual Mainbehavier* SquadBody() = 0;
  [[nodiscard]] virtual engine::Template* DroneTemplate() = 0;
  // `offset` is relative to the hero: the shot starts at the drone.
  virtual void ShootDroneBullet(engine::Vec2 direction, engine::Vec2 offset, float factor) = 0;
  virtual void ShootDroneLaser(engine::Vec2 direction, engine::Vec2 offset, float factor) = 0;
  // The effect shown at a drone that fires a laser.
  [[nodiscard]] virtual std::string DroneLaserEffect() const = 0;
};

// Ravelle启行's drones also fire homing bullets in the assist strike and end the squad sequence by
// returning the hero to idle.
class RavelleSquadHost : public DroneSquadHost {
 public:
  virtual void ShootDroneHomingBullet(engine::Vec2 offset, float factor) = 0;
  virtual void ReturnToIdle() = 0;
};
