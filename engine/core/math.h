// Small value types shared by every module: vectors, colours, quaternions and affine matrices.
// All game values are single-precision floats; nothing here uses fast-math shortcuts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 57.29578f;

// Plain value type that starts at zero. Equality is exact, component by component with no
// tolerance, and division does not check for a zero divisor.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] constexpr float SqrLength() const { return x * x + y * y; }
  [[nodiscard]] Vec2 Normalized() const {
    float l = Length();
    // A vector of length 1e-5 or less comes back as zero instead of being divided by almost
    // nothing, so callers must not count on a result of length 1.
    return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
  }
  [[nodiscard]] static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  [[nodiscard]] static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // The implicit conversion sets z to 0, so passing a Vec3 through Vec2 and back loses its z. The
  // way back to Vec2 is explicit for that reason: it drops a component.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: 2D game code mixes the two freely
  constexpr explicit operator Vec2() const { return {x, y}; }
  [[nodiscard]] constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] Vec3 Normalized() const {
    float l = Length();
    return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  [[nodiscard]] static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  [[nodiscard]] static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  [[nodiscard]] static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

// A default Color is opaque white, not zero as the vectors are; use Clear() for a fully
// transparent one.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color Lerp(Color a, Color b, float t) {
    // t is held to [0, 1], so the result never runs past either colour; alpha is blended like the
    // other channels.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

// A rotation. Game code mostly rotates about z; full Euler angles (degrees, applied z, x, y as the
// usual game-engine convention) are supported for effects that tumble in 3D.
struct Quat {
  // The default is the identity rotation: x, y, z hold the axis part and w the cosine of half the
  // angle.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
  static Quat AngleZ(float deg) { return Euler(0, 0, deg); }
  [[nodiscard]] Vec3 EulerAngles() const;  // each in [0, 360)
  // Inline: physics composes a turn into every moving body's rotation each step.
  [[nodiscard]] Quat operator*(const Quat& o) const {
    // The product turns by `o` first and then by this rotation, so the operands cannot be swapped.
    // Euler relies on this when it writes qy * qx * qz to apply z first.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  [[nodiscard]] Vec3 Rotate(Vec3 v) const;
  // Negating the axis part gives the inverse only while the quaternion has length 1; there is no
  // division by the squared length.
  [[nodiscard]] Quat Inverse() const { return {-x, -y, -z, w}; }
};

// Column-major 4x4 affine matrix (the layout OpenGL takes).
struct Mat4 {
  // Starts as the identity, and Ortho depends on that: it writes only the scale and translation
  // entries and leaves the others as set here.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  // Maps the box to -1..1 on each axis, looking down negative z: z = -zNear becomes -1 and z =
  // -zFar becomes 1. With left 0 and right 800, x = 800 gives 800 * 0.0025 - 1 = 1. The two bounds
  // of an axis must differ, as their difference is a divisor.
  static Mat4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  [[nodiscard]] Mat4 operator*(const Mat4& o) const;
  [[nodiscard]] Vec3 MultiplyPoint(Vec3 p) const;
  [[nodiscard]] Vec3 MultiplyVector(Vec3 v) const;
  // Each column takes four consecutive floats, so At(1, 3), the y translation, is m[13].
  [[nodiscard]] float& At(int row, int col) { return m[col * 4 + row]; }
  [[nodiscard]] float At(int row, int col) const { return m[col * 4 + row]; }
};

namespace mathf {
[[nodiscard]] inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
[[nodiscard]] inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returning the target itself for the last step prevents overshoot and rounding drift: from 0
  // towards 10 by 3 the values are 3, 6, 9, 10. A negative maxDelta moves away from the target.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// Zero counts as positive, so the result is never 0.
[[nodiscard]] inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
// Eases in and out with zero slope at both ends; 0.25 gives 0.0625 * 2.5 = 0.15625.
[[nodiscard]] inline float SmoothStep01(float t) { t = Clamp01(t); return t * t * (3 - 2 * t); }
[[nodiscard]] inline Vec2 MoveTowards(Vec2 cur, Vec2 target, float maxDist) {
  Vec2 d = target - cur;
  float l = d.Length();
  // The zero test matters when maxDist is negative: without it, equal points would reach the
  // division by l below. From (0, 0) to (3, 4) with maxDist 1, l is 5 and the step is (0.6, 0.8).
  if (l <= maxDist || l == 0) return target;
  return cur + d / l * maxDist;
}
// A stable 32-bit hash of a name (FNV-1a), shared by animator state hashes and property ids.
[[nodiscard]] inline int32_t NameHash(const char* s, size_t n) {
  uint32_t h = 2166136261u;
  // The cast to unsigned char keeps bytes above 127 from being sign-extended, which would change
  // the hash between platforms. The multiplication is meant to wrap at 32 bits, and an empty name
  // returns the starting value.
  for (size_t i = 0; i < n; ++i) { h ^= static_cast<unsigned char>(s[i]); h *= 16777619u; }
  return static_cast<int32_t>(h);
}
}  // namespace mathf

}  // namespace engine
