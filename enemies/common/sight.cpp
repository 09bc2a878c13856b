/*
 * Tests each opponent against a box around the body first, then casts a ray between the eyes,
 * stopping at the first one seen.
 */
#include "enemies/common/sight.h"

#include <cmath>

#include "combat/body/hit_helpers.h"
#include "combat/body/mainbehavier.h"
#include "engine/physics/physics2d.h"

bool enemy_sight::SeesOpponent(const Mainbehavier& body, float across, float upDown,
                               std::vector<engine::GameObject*>& scratch) {
  const engine::Vec2 eye = body.transform()->position().xy() + engine::Vec2{0, kEyeHeight};
  const engine::LayerMask walls = engine::LayerMask::GetMask({"Ground"});
  hit_helpers::CollectTagged(body.Mainbehavier::Enemy, scratch);
  for (engine::GameObject* o : scratch) {
    const engine::Vec2 them = o->transform()->position().xy() + engine::Vec2{0, kEyeHeight};
    const engine::Vec2 d = them - eye;
    // With reaches 9 and 3, an opponent 8 across and 4 up is skipped without a ray.
    if (std::fabs(d.x) > across || std::fabs(d.y) > upDown) continue;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Eyes at the same point leave no direction to cast along, so that counts as seen.
    if (length <= 0 || !engine::Physics2D::Raycast(eye, d, length, walls)) return true;
  }
  return false;
}
