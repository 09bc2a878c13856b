// The 2D physics facade: world settings and queries against the active scene's physics world, and
// the value types that contacts and queries hand back to game code.
//
// Units: every value here is in game units (positions, distances, velocities, forces) and degrees.
// The module scales to Box2D's own units behind this boundary, so a body may move up to a few
// hundred units per second at the 0.02 s step without Box2D's per-step translation cap biting.
//
// Queries see the bodies as they were after the last physics step (plus colliders created since,
// which are added before any query). A transform written by game code reaches its body at the next
// step; call SyncTransforms() first when a query must see it sooner, or set autoSyncTransforms.
//
// Raw pointers in results (colliders, bodies, objects) are valid only inside the call that got them.
#pragma once

#include <array>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

// The layer that queries skip unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = -1;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A layer mask argument: game code passes either a LayerMask field or a plain int.
struct QueryMask {
  int value;
  QueryMask(int v) : value(v) {}                // NOLINT: both spellings read naturally at call sites
  QueryMask(LayerMask m) : value(m.value) {}   // NOLINT
  [[nodiscard]] bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1); }
};

enum class CapsuleDirection2D { Vertical, Horizontal };

// An axis-aligned box in world units.
struct Bounds2D {
  Vec2 center;
  Vec2 size;
  [[nodiscard]] Vec2 extents() const { return size * 0.5f; }
  [[nodiscard]] Vec2 min() const { return center - extents(); }
  [[nodiscard]] Vec2 max() const { return center + extents(); }
  [[nodiscard]] bool Contains(Vec2 p) const {
    return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y;
  }
};

// One hit of a ray or shape cast. Empty (false) when nothing was hit.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // the collider's attached body, if any
  Vec2 point;      // where the ray or the cast shape touched the collider
  Vec2 normal;     // the hit surface's normal, pointing back toward the caster
  Vec2 centroid;   // for shape casts: the cast shape's centre at the hit (the ray's point otherwise)
  float distance = 0;  // along the direction; 0 when the query started inside the collider
  float fraction = 0;  // distance / the query's distance (0 for an unbounded query)
  explicit operator bool() const { return collider != nullptr; }
  [[nodiscard]] Transform* transform() const;
};

// A question a cast asks of each collider its broad phase finds, before the exact shape test: a
// collider it refuses costs the cast nothing more and is never reported. It points at the caller's
// callable (anything taking a const Collider2D* and returning bool), which must outlive the cast.
class ColliderTest {
 public:
  ColliderTest() = default;
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, ColliderTest>)
  ColliderTest(const F& f)  // NOLINT: a lambda at the call site reads best
      : test_([](const void* context, const Collider2D* c) { return (*static_cast<const F*>(context))(c); }),
        context_(&f) {}
  explicit operator bool() const { return test_ != nullptr; }
  bool operator()(const Collider2D* c) const { return test_(context_, c); }

 private:
  bool (*test_)(const void*, const Collider2D*) = nullptr;
  const void* context_ = nullptr;
};

// Which colliders a collider cast reports. A default filter skips triggers and sees every layer.
struct ContactFilter2D {
  bool useTriggers = false;
  bool useLayerMask = false;
  LayerMask layerMask{-1};
  void SetLayerMask(LayerMask m) {
    layerMask = m;
    useLayerMask = true;
  }
  [[nodiscard]] static ContactFilter2D NoFilter() {
    ContactFilter2D f;
    f.useTriggers = true;
    return f;
  }
  static void Reflect(RecordBuilder<ContactFilter2D>& b);
};

struct ContactPoint2D {
  Vec2 point;
  Vec2 normal;          // points from the collider that was hit toward the receiver's own collider
  float separation = 0;  // negative while the shapes overlap
  float normalImpulse = 0;
  float tangentImpulse = 0;
};

// What a collision callback receives. Seen from the receiving side: `otherCollider` is the
// receiver's own collider and `collider` the one it touched, so `gameObject` is the other object.
// A box landing on the ground sees a normal of (0, 1). Exit callbacks carry no contact points.
struct Collision2D {
  static constexpr int kMaxContacts = 4;
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;       // the touched collider's body (null without one)
  Rigidbody2D* otherRigidbody = nullptr;  // the receiver's body (null without one)
  GameObject* gameObject = nullptr;       // the touched collider's object
  // The touched body's velocity minus the receiver's, at the first contact point. For an enter
  // it is taken before the step resolves the impact, so it measures how hard they met.
  Vec2 relativeVelocity;
  int contactCount = 0;
  std::array<ContactPoint2D, kMaxContacts> contacts{};

  [[nodiscard]] const ContactPoint2D& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
  [[nodiscard]] Transform* transform() const;
};

class Physics2D {
 public:
  // Whether queries report trigger colliders (Collider2D::Cast has its own filter).
  static inline bool queriesHitTriggers = true;
  // Whether a ray or cast that starts inside a collider reports it (at distance 0).
  static inline bool queriesStartInColliders = true;
  // When true every query first pushes changed transforms to their bodies.
  static inline bool autoSyncTransforms = false;
  // Back to the defaults above (a World reset calls this).
  static void ResetSettings();

  // The active scene's gravity (content: project settings, overridden by the scene's settings).
  [[nodiscard]] static Vec2 gravity();
  static void SetGravity(Vec2 g);
  // Pushes every changed transform to its body now.
  static void SyncTransforms();

  // --- rays. The direction need not be normalised.
  [[nodiscard]] static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                            QueryMask mask = kDefaultRaycastLayers);
  // Every collider on the ray, nearest first.
  [[nodiscard]] static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                                            QueryMask mask = kDefaultRaycastLayers);
  static int RaycastAll(Vec2 origin, Vec2 direction, float distance, QueryMask mask, std::vector<RaycastHit2D>& results);

  // --- overlaps. "All" results are in the colliders' creation order; the single forms return the
  // first of them.
  [[nodiscard]] static Collider2D* OverlapPoint(Vec2 point, QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static std::vector<Collider2D*> OverlapPointAll(Vec2 point, QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static Collider2D* OverlapCircle(Vec2 point, float radius, QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                                                 QueryMask mask = kDefaultRaycastLayers);
  static int OverlapCircleAll(Vec2 point, float radius, QueryMask mask, std::vector<Collider2D*>& results);
  [[nodiscard]] static Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle, QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle,
                                                              QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static Collider2D* OverlapCapsule(Vec2 point, Vec2 size, CapsuleDirection2D direction, float angle,
                                                  QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static std::vector<Collider2D*> OverlapCapsuleAll(Vec2 point, Vec2 size, CapsuleDirection2D direction,
                                                                  float angle, QueryMask mask = kDefaultRaycastLayers);

  // --- shape casts, nearest first. A collider the shape already overlaps at the origin is reported
  // at distance 0 with the normal facing back along the direction.
  [[nodiscard]] static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                               QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                                               float distance = kInfinity,
                                                               QueryMask mask = kDefaultRaycastLayers);
  static int CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, QueryMask mask,
                           std::vector<RaycastHit2D>& results);
  // The same sweep reporting only the colliders `accept` takes (the others are never tested
  // exactly): the hits of the form above that `accept` takes, in the same order.
  static int CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, QueryMask mask,
                           std::vector<RaycastHit2D>& results, ColliderTest accept);
  [[nodiscard]] static RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction,
                                            float distance = kInfinity, QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static std::vector<RaycastHit2D> BoxCastAll(Vec2 origin, Vec2 size, float angle, Vec2 direction,
                                                            float distance = kInfinity,
                                                            QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static RaycastHit2D CapsuleCast(Vec2 origin, Vec2 size, CapsuleDirection2D capsuleDirection,
                                                float angle, Vec2 direction, float distance = kInfinity,
                                                QueryMask mask = kDefaultRaycastLayers);
  [[nodiscard]] static std::vector<RaycastHit2D> CapsuleCastAll(Vec2 origin, Vec2 size,
                                                                CapsuleDirection2D capsuleDirection, float angle,
                                                                Vec2 direction, float distance = kInfinity,
                                                                QueryMask mask = kDefaultRaycastLayers);

  // --- contacts of the last step (trigger contacts included)
  [[nodiscard]] static bool IsTouching(Collider2D* a, Collider2D* b);
  [[nodiscard]] static bool IsTouchingLayers(Collider2D* c, QueryMask mask = kAllLayers);

  // --- filtering. A pair ignore lasts until either collider is destroyed; the layer form writes
  // the project's collision matrix, which every scene shares.
  static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreCollision(Collider2D* a, Collider2D* b);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
