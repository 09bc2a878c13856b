/*
 * Checks numbers meant for physics. Each Sane function edits its argument in place: a non-finite
 * value is left as it was and gets false, while one beyond the limit is brought back within range
 * and gets true, so a caller must look at the result before using the value. Both cases go through
 * ReportValue, and a value already in range passes without a report.
 */
#include "engine/physics/internal/physics_limits.h"

#include <cstdio>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace engine::physics_detail {

// %g keeps six significant digits, so 1000001 prints as 1e+06, and a value just past a limit can
// read the same as the limit.
std::string ValueText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string ValueText(Vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(v.x), static_cast<double>(v.y));
  return buf;
}

void ReportValue(const Object* owner, const std::string& what, const std::string& value, const std::string& outcome) {
  const GameObject* o = owner ? detail::OwnerObject(const_cast<Object*>(owner)) : nullptr;
  // Appended, not a literal prefixed to a temporary: g++ 12 misreads that as an overlapping copy.
  std::string name;
  if (o) {
    name += '"';
    name += detail::PathOf(o);
    name += '"';
  } else {
    name = "the physics world";
  }
  // The value is not part of the key, so different bad values for one owner and property share it.
  const std::string key = "physics-value:" + std::to_string(owner ? owner->GetInstanceID() : 0) + ":" + what;
  Log::Once(LogLevel::Error, key, "physics: " + name + ": " + what + " " + value + " " + outcome);
}

bool SaneScalar(const Object* owner, const char* what, float& v, float lo, float hi) {
  // Must come before the range test: NaN compares false with both bounds and would pass.
  if (!Finite(v)) {
    ReportValue(owner, what, ValueText(v), "is not a number and was refused");
    return false;
  }
  if (v < lo || v > hi) {
    const float was = v;
    v = std::clamp(v, lo, hi);
    ReportValue(owner, what, ValueText(was), "is out of range and was clamped to " + ValueText(v));
  }
  return true;
}

bool SaneVector(const Object* owner, const char* what, Vec2& v, float limit) {
  if (!Finite(v)) {
    ReportValue(owner, what, ValueText(v), "is not a number and was refused");
    return false;
  }
  if (std::fabs(v.x) > limit || std::fabs(v.y) > limit) {
    const Vec2 was = v;
    // Each axis is clamped alone, so the direction may change: with limit 100, (300, 50) becomes
    // (100, 50).
    v = {std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit)};
    ReportValue(owner, what, ValueText(was), "is out of range and was clamped to " + ValueText(v));
  }
  return true;
}

bool SaneLength(const Object* owner, const char* what, Vec2& v, float limit) {
  if (!Finite(v)) {
    ReportValue(owner, what, ValueText(v), "is not a number and was refused");
    return false;
  }
  // In doubles: the squared length of a finite float vector may overflow a float.
  const double length = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
  if (length > limit) {
    const Vec2 was = v;
    // One factor for both axes keeps the direction: with limit 10, (30, 40) has length 50 and
    // becomes (6, 8).
    const double k = limit / length;
    v = {static_cast<float>(v.x * k), static_cast<float>(v.y * k)};
    ReportValue(owner, what, ValueText(was), "is out of range and was scaled down to " + ValueText(v));
  }
  return true;
}

bool SaneAngle(const Object* owner, const char* what, float& degrees) {
  if (!Finite(degrees)) {
    ReportValue(owner, what, ValueText(degrees), "is not a number and was refused");
    return false;
  }
  if (std::fabs(degrees) > kMaxAngle) {
    const float was = degrees;
    // Gives the same orientation within -180 to 180, dropping whole turns: 1000000 becomes -80.
    degrees = std::remainder(degrees, 360.0f);
    ReportValue(owner, what, ValueText(was), "is out of range and was wrapped to " + ValueText(degrees));
  }
  return true;
}

}  // namespace engine::physics_detail
