// What the three hero bodies call of the drop-through platform they stand on
// (game/world/onewayplatform.h): the platform's rider, set while a hero stands on it, and the
// request to drop through it. Implemented by OneWayPlatform; found on the platform's object with
// GetComponent<DropThroughPlatform>(). An object without it is no platform to the hero.
#pragma once

namespace engine {
class GameObject;
}

class DropThroughPlatform {
 public:
  // OneWayPlatform::through: the hero on it drops through (each call starts its own request).
  virtual void through() = 0;
  // The platform's `player`: the hero riding it, or nullptr.
  [[nodiscard]] virtual engine::GameObject* Rider() const = 0;
  virtual void SetRider(engine::GameObject* hero) = 0;

 protected:
  ~DropThroughPlatform() = default;
};
