// Inside the physics module only: what values may reach Box2D. Box2D asserts (and so aborts the
// game) on a non-finite position, angle, velocity or mass, and its float maths overflows long
// before the float range ends (a radius of 1e20 squares to infinity in the mass, a far position
// loses every digit the contact solver needs). Every value game code or content hands the module
// is checked here first:
//   - a non-finite value (NaN, an infinity) is refused: the old value stays;
//   - a finite value beyond its limit is clamped to it (positions, speeds, masses, factors), or,
//     for a collider's shape, the shape is left out until it is sane again;
// and either way an error naming the object and the value is logged (once per object and kind,
// so a script that computes a broken value every frame does not flood the log).
//
// Limits are in game units, far beyond anything a level uses.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace engine::physics_detail {

inline constexpr float kMaxCoordinate = 1e6f;       // a position's distance from the origin, per axis
inline constexpr float kMaxExtent = 1e5f;           // a shape's reach from its body, after scaling
inline constexpr float kMaxSpeed = 1e5f;            // units per second
inline constexpr float kMaxAngularSpeed = 1e7f;     // degrees per second
inline constexpr float kMaxAngle = 1e6f;            // degrees; beyond it an angle is wrapped into (-180, 180]
inline constexpr float kMinMass = 1e-4f;
inline constexpr float kMaxMass = 1e9f;
inline constexpr float kMaxDensity = 1e6f;          // mass per unit²
inline constexpr float kMaxFactor = 1e6f;           // gravity scale, drags, friction, bounciness
inline constexpr float kMaxForce = 1e12f;           // forces and impulses, per axis
inline constexpr float kMaxTorque = 1e15f;
inline constexpr float kMaxGravity = 1e5f;          // units per second², per axis

[[nodiscard]] inline bool Finite(float v) { return std::isfinite(v); }
[[nodiscard]] inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Logs (once per `owner` and `what`) that a value was refused or changed, and why.
void ReportValue(const Object* owner, const std::string& what, const std::string& value, const std::string& outcome);
std::string ValueText(float v);
std::string ValueText(Vec2 v);

// Each returns false when `v` is not finite (reported, `v` left as it is); otherwise true, with
// `v` clamped into its range (reported when it had to be).
bool SaneScalar(const Object* owner, const char* what, float& v, float lo, float hi);
bool SaneVector(const Object* owner, const char* what, Vec2& v, float limit);  // each axis in [-limit, limit]
// A vector whose length must not exceed `limit` (velocities): scaled down, direction kept.
bool SaneLength(const Object* owner, const char* what, Vec2& v, float limit);
// Degrees: beyond ±kMaxAngle wrapped into (-180, 180].
bool SaneAngle(const Object* owner, const char* what, float& degrees);

}  // namespace engine::physics_detail
