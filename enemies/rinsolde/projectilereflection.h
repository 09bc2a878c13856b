// Sending a projectile back the way it came, as Rinsolde's blows do. A projectile that is sent back
// flies the opposite way, forgets whom it has hit (the shooter's own name included, so it can now
// strike its shooter), strikes the bodies carrying the new opponent tag and belongs to the new
// owner. What that means for each kind:
// - a physics projectile (射弹移动轨迹, also the wind hole) gets its budget of 3 hits and its clock
//   back (so its velocity is set anew along the new heading) and its angle and picture turn by 180°;
//   the falling meteor ("大陨石") and the standing area ("持续攻击") cannot be sent back;
// - a straight or homing bullet takes the opposite direction and turns its picture to it; a homing
//   bullet also drops its target (it would turn straight back to the boss);
// - a flying sword in flight takes the opposite direction and starts a full flight again; a sword
//   that is held, rides along, hovers or has stopped at a wall is not flying and stays as it is.
// Beams (Laser) keep to their owner and cannot be sent back; nor can anything else of the family.
// The projectile's particle effect plays when it has one.
#pragma once

#include <string>

namespace engine {
class GameObject;
}
class BulletCode;

namespace projectile_reflection {

[[nodiscard]] bool CanSendBack(const BulletCode& projectile);
// Sends `projectile` back, owned by `newOwner` and striking `opponentTag`. Call it only for a
// projectile that CanSendBack.
void SendBack(BulletCode& projectile, engine::GameObject* newOwner, const std::string& opponentTag);

}  // namespace projectile_reflection
