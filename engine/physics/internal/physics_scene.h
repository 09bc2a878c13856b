// Inside the physics module only: the per-scene Box2D world and the bookkeeping that ties Box2D
// bodies and fixtures to Rigidbody2D and Collider2D components. Nothing outside engine/physics
// includes this file; it is the one place Box2D types meet the engine's.
//
// Units: Box2D works in kToBox2D × game units. The scale is a power of two so positions convert
// exactly both ways, and small enough that the fastest game moves stay under Box2D's per-step
// translation cap (b2_maxTranslation); faster bodies make the step split into sub-steps.
//
// Lifecycle: components queue themselves here (Awake/OnEnable/setters); queued work is done at the
// start of each step and before every query ("Flush"), never inside a Box2D callback. Box2D's
// contact events are only recorded while the world steps and are raised to game code afterwards.
//
// Listening: the contact listener and the table of pairs it keeps exist only while someone can
// hear a contact (a component whose class handles one, on a collider's object or its body's) or a
// platform effector needs the pre-solve callback; that is decided just before each world step.
// Otherwise Box2D's own contact list is the record of what touches (touch tests read it), and the
// table is rebuilt from it the moment it is needed again: before a world step with listeners, and
// before anything outside the step takes contacts away (a fixture rebuilt or removed, a body
// switched off or turned static), so that no enter, stay or exit differs from always listening.
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/internal/physics_limits.h"
#include "engine/physics/platform_effector2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine::physics_detail {

inline constexpr float kToBox2D = 0.25f;
inline constexpr float kFromBox2D = 4.0f;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
inline constexpr int kMaxSubSteps = 8;
// Box2D pads polygons with a contact skin (b2_polygonRadius) and rests them that far apart; at our
// scale that would leave bodies hovering visibly. Polygon cores are inset by kPolygonInset, so only
// kSkinBeyondSurface of the skin lies outside the collider's own surface, and edges carry just
// that much. Queries and bounds measure the collider's own surface (core + inset + edge radius).
inline constexpr float kPolygonInset = b2_linearSlop;
inline constexpr float kSkinBeyondSurface = b2_polygonRadius - kPolygonInset;

inline b2Vec2 ToB2(Vec2 v) { return {v.x * kToBox2D, v.y * kToBox2D}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x * kFromBox2D, v.y * kFromBox2D}; }
inline float AngleOf(const Quat& q) {
  const Vec3 x = q.Rotate({1, 0, 0});
  return std::atan2(x.y, x.x);
}

// (x, y) -> (a x + c y + tx, b x + d y + ty): a collider's local space seen from its body.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  [[nodiscard]] Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  [[nodiscard]] Vec2 AxisScale() const { return {std::hypot(a, b), std::hypot(c, d)}; }
  [[nodiscard]] bool NearlyEquals(const Affine2& o) const;
};

// One Box2D shape of a collider, in its body's space and Box2D units.
struct FixtureShape {
  enum class Kind { Circle, Polygon, Edge };
  Kind kind = Kind::Circle;
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2EdgeShape edge;
  float densityScale = 1;
  [[nodiscard]] const b2Shape& shape() const {
    return kind == Kind::Circle ? static_cast<const b2Shape&>(circle)
           : kind == Kind::Polygon ? static_cast<const b2Shape&>(polygon) : static_cast<const b2Shape&>(edge);
  }
};

// Turns a collider's local shapes into Box2D shapes in its body's space. Anything too small for
// Box2D to handle is dropped here, before Box2D could assert on it; so is anything not finite or
// reaching beyond kMaxExtent from the body (counted in rejected(), for the caller to report).
class ShapeSink {
 public:
  ShapeSink(const Affine2& toBody, std::vector<FixtureShape>& out) : xf_(toBody), out_(out) {}
  void AddCircle(Vec2 center, float radius, float densityScale = 1);
  void AddBox(Vec2 center, Vec2 size, float edgeRadius);
  void AddCapsule(Vec2 center, Vec2 size, CapsuleDirection2D direction);
  void AddPolygon(const std::vector<Vec2>& points, Vec2 offset);
  void AddEdges(const std::vector<Vec2>& points, Vec2 offset, float edgeRadius);
  // Scale of the collider's local x and y axes as seen from the body.
  [[nodiscard]] Vec2 AxisScale() const { return xf_.AxisScale(); }
  // Shapes left out for a non-finite or absurd size or place.
  [[nodiscard]] int rejected() const { return rejected_; }

 private:
  // In Box2D units: finite and within kMaxExtent of the body; counts a rejection otherwise.
  bool Sane(const b2Vec2* points, int n, float radius);
  [[nodiscard]] float ScaledRadius(float r) const;
  // `pts`: the polygon's own surface, in body space and Box2D units; edgeRadius rounds it outward.
  void AddConvex(const b2Vec2* pts, int n, float edgeRadius, float densityScale = 1);
  const Affine2& xf_;
  std::vector<FixtureShape>& out_;
  int rejected_ = 0;
};

// Box2D proxies for queries: the collider's own surface (the contact skin beyond it taken off).
void SetQueryProxy(b2DistanceProxy& proxy, const b2Shape& shape, int childIndex);
// How far a shape's own surface lies outside its Box2D core (0 for circles).
float SurfaceRadius(const b2Shape& shape);
// A capsule or circle as a distance proxy around the origin, in Box2D units.
void SetCapsuleProxy(b2DistanceProxy& proxy, b2Vec2 storage[2], Vec2 size, CapsuleDirection2D direction);
bool ProxiesOverlap(const b2DistanceProxy& a, const b2Transform& xfa, const b2DistanceProxy& b, const b2Transform& xfb);

// Box2D's broad-phase search exactly as b2World::QueryAABB makes it (the same proxies, in the same
// order), with the caller's test compiled in instead of a virtual call per proxy: among dense
// projectiles the searches of casts and wakes are a large share of a step. `visit(proxy, fatBox)`
// gets each proxy whose padded box in the tree meets `box`, and returns false to stop.
template <class Visit>
void QueryProxies(const b2World& world, const b2AABB& box, Visit&& visit) {
  const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
  struct Callback {
    const b2BroadPhase& bp;
    Visit& visit;
    bool QueryCallback(int32 id) { return visit(*static_cast<const b2FixtureProxy*>(bp.GetUserData(id)), bp.GetFatAABB(id)); }
  } callback{bp, visit};
  bp.Query(&callback, box);
}

class PhysicsScene;
struct ColliderBinding;

// A Box2D body and what drives it: a Rigidbody2D, or (rigidbody == nullptr) one collider's own
// static body that follows that collider's object.
struct BodyRecord {
  PhysicsScene* scene = nullptr;
  b2Body* body = nullptr;
  GameObject* owner = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  std::vector<Collider2D*> colliders;
  std::vector<ColliderBinding*> bindings;  // the colliders' bindings, in the same order
  // The pose last exchanged with the transform, and the transform's version at that moment.
  uint64_t syncedVersion = ~uint64_t{0};
  b2Vec2 syncedPosition{0, 0};
  float syncedAngle = 0;
  uint64_t order = 0;  // creation order among the world's records
  bool massDirty = false;  // listed in the scene's massDirty_ while set
  bool hasMovePosition = false;  // listed in the scene's moving_ while either is set
  bool hasMoveRotation = false;
  b2Vec2 moveTarget{0, 0};
  float moveAngle = 0;
  b2Vec2 savedVelocity{0, 0};
  float savedAngularVelocity = 0;
  b2Vec2 previousPosition{0, 0};  // the pose before the last step, for interpolation
  bool hasPreviousPosition = false;  // a step has recorded it: before the first, the body shows where it is
};

// A collider's link to its world, body and fixtures.
struct ColliderBinding {
  PhysicsScene* scene = nullptr;
  BodyRecord* body = nullptr;
  bool ownsBody = false;       // `body` is this collider's own static body
  bool wanted = false;         // between OnEnable and OnDisable
  bool queued = false;         // waiting in the scene's rebuild queue
  std::vector<b2Fixture*> fixtures;
  uint64_t version = ~uint64_t{0};  // transform version the shape was checked against
  Affine2 toBody;
  int layer = 0;
  const GameObject* parent = nullptr;  // the object's parent when the body was chosen
  // The partners of the pairs reported as touching: a list through the scene's touch links.
  int32_t firstTouch = -1;
  bool onOwner = false;  // on its body's own object (the transform that body writes)
  bool carried = false;  // scratch of WriteCarryingColliders
  Collider2D* collider = nullptr;
};

inline Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

struct PairKey {
  int64_t a = 0, b = 0;  // instance ids, a < b: pairs sort in the colliders' creation order
  auto operator<=>(const PairKey&) const = default;
};

// Contact points of one pair, seen from its first collider (normals point from b toward a).
struct ContactData {
  int count = 0;
  std::array<ContactPoint2D, Collision2D::kMaxContacts> points{};
  Vec2 relativeVelocity;  // b's velocity minus a's
};

// Kept small: the sorted list of pairs is walked after every step.
struct ContactPair {
  PairKey key;
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  int touching = 0;        // Box2D contacts of this pair that touch now
  bool reported = false;   // enter raised, exit not yet
  bool began = false;      // started touching during the current step
  bool trigger = false;
  bool hasEnterData = false;  // the scene holds the points the pair met with (enterData_)
  int contactCount = 0;
  std::array<b2Contact*, 4> contacts{};
  // ComponentHook bits of the components the pair's callbacks reach, as of receiversVersion
  // (GameObject::structureVersion()).
  uint32_t receivers = 0;
  uint64_t receiversVersion = 0;
  // While reported: the touch links naming b in a's list and a in b's.
  int32_t linkA = -1, linkB = -1;
};

// One entry of a collider's list of touching partners. The links of every collider of a world
// share one pool, so a pair starting to touch allocates nothing once the pool has grown to the
// most pairs that ever touched at once.
struct TouchLink {
  Collider2D* partner = nullptr;
  int32_t next = -1, prev = -1;
};

enum class ContactPhase { Enter, Stay, Exit };

struct PendingContact {
  ContactPhase phase = ContactPhase::Enter;
  bool trigger = false;
  bool transient = false;  // met and parted within one step: raised even though no longer touching
  Ref<Collider2D> a, b;
  ContactData data;  // for collisions (empty for exits)
};

class PhysicsScene final : public SceneExtension {
 public:
  explicit PhysicsScene(Scene* scene);
  ~PhysicsScene() override;

  // The world an object's physics lives in: its scene's, except that objects kept across loads
  // share the active scene's world. Creates it when asked to.
  static PhysicsScene* For(const GameObject* o, bool create);
  static PhysicsScene* ForActive(bool create);
  static PhysicsScene* Of(Scene* s, bool create);
  // The active scene's world, for queries; flushed and ready.
  static PhysicsScene* ForQueries();
  // Components of objects kept across loads whose world went with its scene wait here.
  static void AdoptOrphans();
  static void ForgetOrphan(const Component* c);
  static void ClearOrphans();
  static void IgnorePair(Collider2D* a, Collider2D* b, bool ignore);
  static bool PairIgnored(const Collider2D* a, const Collider2D* b);

  [[nodiscard]] b2World& world() { return *world_; }
  [[nodiscard]] Scene* scene() const { return scene_; }
  [[nodiscard]] Vec2 gravity() const { return FromB2(world_->GetGravity()); }
  // A non-finite gravity is refused, a huge one clamped (see physics_limits.h).
  void SetGravity(Vec2 g);

  // --- bodies
  void QueueBody(Rigidbody2D* rb);
  void ForgetBody(Rigidbody2D* rb);
  BodyRecord* EnsureBody(Rigidbody2D* rb);
  void UpdateBodyEnabled(Rigidbody2D* rb);
  void ApplyBodyType(BodyRecord& r);
  void DestroyBody(Rigidbody2D* rb);
  void ApplyMass(BodyRecord& r);
  void Teleport(BodyRecord& r, b2Vec2 position, float angle);
  // Keeps the body's velocities within the limits (after a force, before a step).
  void LimitVelocity(BodyRecord& r);
  // MovePosition / MoveRotation before setting their flag: lists the body for the next step.
  void NoteMove(BodyRecord& r) {
    if (!r.hasMovePosition && !r.hasMoveRotation) moving_.push_back(&r);
  }

  // --- colliders
  void QueueCollider(Collider2D* c);
  // Takes the collider's fixtures away; with raiseExits its touching pairs get their exits now.
  void RemoveFixtures(Collider2D* c, bool raiseExits);
  void Unbind(Collider2D* c);
  void Flush();

  // --- the step
  void Step(float dt);
  void SyncTransforms();
  // Shows interpolated bodies between steps (physics_interpolation.cpp): `alpha` is how far the
  // frame has gone from the last step toward the next, 0..1.
  void Interpolate(float alpha);

  // --- platform effectors: a change of their settings wakes the bodies they hold
  void AddEffector(PlatformEffector2D* e);
  void RemoveEffector(PlatformEffector2D* e);

  // --- contacts and filtering
  [[nodiscard]] bool IsTouching(const Collider2D* a, const Collider2D* b) const;
  [[nodiscard]] bool IsTouchingLayers(const Collider2D* c, int mask) const;
  // The colliders IsTouching(c, ·) holds for, appended to `out` in creation order.
  void TouchingPartners(const Collider2D* c, std::vector<Collider2D*>& out) const;
  void SetIgnored(Collider2D* a, Collider2D* b, bool ignore);
  [[nodiscard]] bool IsIgnored(const Collider2D* a, const Collider2D* b) const;
  void RefilterAll();

  // --- queries (physics_queries.cpp)
  // With `accept`: of the nearest `keep` hits, those it takes (see Collider2D::Cast).
  int CastCollider(const Collider2D* c, Vec2 direction, const ContactFilter2D& filter,
                   std::vector<RaycastHit2D>& results, float distance, ColliderTest accept = {},
                   size_t keep = SIZE_MAX);
  // See Collider2D::CastUntil.
  int CastColliderUntil(const Collider2D* c, Vec2 direction, const ContactFilter2D& stop, RaycastHit2D& stopHit,
                        std::vector<RaycastHit2D>& results, float distance, ColliderTest accept, size_t keep);
  [[nodiscard]] b2Transform CurrentBodyTransform(const BodyRecord& r) const;

  // Drops the world without raising callbacks (the scene is going, or the run resets). Components
  // of objects in other scenes (or all of them, with handOverAll) move to their next world.
  void Teardown(bool handOverAll = false);

 private:
  class Listener;
  class Filter;
  friend class Listener;
  friend class Filter;

  // bodies
  BodyRecord* CreateRecord(GameObject* owner, Rigidbody2D* rb, b2BodyType type);
  void DestroyRecord(BodyRecord* r);
  void ApplyBodySettings(BodyRecord& r);
  void MarkMassDirty(BodyRecord& r);
  void WakeAround(BodyRecord& r);
  // A static body put elsewhere, waking what WakeAround before and after the move would wake, in
  // one search of the tree where the body has few fixtures.
  void MoveStatic(BodyRecord& r, b2Vec2 position, float angle);
  // Wakes every dynamic body with a fixture whose padded box in the tree meets one of `boxes`: what
  // one search per box would wake, in one search of the box around them all.
  void WakeInBoxes(const b2AABB* boxes, int count);
  // colliders
  void Rebuild(Collider2D* c);
  void Detach(Collider2D* c);
  BodyRecord* ChooseBody(Collider2D* c);
  [[nodiscard]] Affine2 ToBodySpace(const Collider2D* c, const BodyRecord& r) const;
  void BuildFixtures(Collider2D* c);
  void DestroyFixturesOf(Collider2D* c);
  void CheckCollider(Collider2D* c);
  // The material fields BuildFixtures takes, brought within the setters' limits.
  void SanitizeMaterial(Collider2D* c);
  // A trigger of a static body whose shapes changed size or place but not kind takes them into
  // its fixtures as they are; false (nothing done) for anything else, which is rebuilt.
  bool ReshapeInPlace(Collider2D* c);
  // step
  void PushTransforms();
  void PushTransform(BodyRecord& r);
  // The transform's pose as Box2D may take it; false when it is not finite (reported).
  [[nodiscard]] static bool SanePose(const BodyRecord& r, const Transform* t, b2Vec2& position, float& angle);
  void BeginMoves(float dt);
  void EndMoves();
  [[nodiscard]] int SubStepCount(float dt) const;
  void PullTransforms();
  // Writes a body's transform (`write` is handed it) and keeps the colliders that were up to date
  // with their transforms so: the body moved rigidly, carrying them along. Records the version.
  template <class Write>
  void WriteCarryingColliders(BodyRecord& r, Write write) {
    Transform* t = r.owner->transform();
    const uint64_t before = t->version();
    // Bindings, not colliders: a body's own collider costs one look in memory, not two.
    for (ColliderBinding* b : r.bindings)
      b->carried = b->version == (b->onOwner ? before : b->collider->transform()->version());
    write(t);
    if (!r.owner->children().empty()) ownWritesOnly_ = false;
    const uint64_t after = t->version();
    for (ColliderBinding* b : r.bindings)
      if (b->carried) b->version = b->onOwner ? after : b->collider->transform()->version();
    r.syncedVersion = after;
  }
  void RememberPoses();
  void ShowPose(BodyRecord& r, b2Vec2 position);
  void CheckLayerMatrix();
  void CheckEffectors();
  // contacts (physics_contacts.cpp)
  // Before the world step: listens when someone can hear a contact, stops otherwise.
  void ChooseListening();
  [[nodiscard]] bool NeedsListener();
  // Installs the listener and rebuilds the pairs from Box2D's touching contacts, as reported.
  void StartListening();
  void StopListening();
  void InstallListener(bool on);
  // Called before a body's contacts go outside the world step: the pairs must hold their state
  // across that.
  void KeepPairs(const b2Body* b) {
    if (!listening_ && !tornDown_ && b->GetContactList()) StartListening();
  }
  // Touch tests from Box2D's contact list, while not listening.
  [[nodiscard]] static bool TouchingInWorld(const Collider2D* a, const Collider2D* b);
  [[nodiscard]] bool TouchingLayersInWorld(const Collider2D* c, int mask) const;
  ContactPair* FindPair(const Collider2D* a, const Collider2D* b);
  [[nodiscard]] const ContactPair* FindPair(const Collider2D* a, const Collider2D* b) const;
  ContactPair& GetOrAddPair(Collider2D* a, Collider2D* b);
  void MergeFreshPairs();
  // ComponentHook bits handled by the components either collider's callbacks reach.
  [[nodiscard]] static uint32_t PairReceivers(ContactPair& p);
  [[nodiscard]] const ContactData& EnterDataOf(const PairKey& k) const;
  void OnBeginContact(b2Contact* c);
  void OnEndContact(b2Contact* c);
  void OnPreSolve(b2Contact* c);
  [[nodiscard]] bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;
  void Link(ContactPair& p);
  void Unlink(ContactPair& p);
  int32_t PushTouch(ColliderBinding& b, Collider2D* partner);
  void RemoveTouch(ColliderBinding& b, int32_t link);
  void FinalizePairsOf(Collider2D* c, bool raiseExits);
  void ReadContactData(const ContactPair& p, ContactData& out) const;
  void CollectContactEvents();
  void Raise(PendingContact e);
  void DispatchQueued();
  void Deliver(const PendingContact& e);
  void DeliverTo(Collider2D* self, Collider2D* other, ContactPhase phase, bool trigger, const Collision2D* col);
  [[nodiscard]] PlatformEffector2D* EffectorOf(const Collider2D* c) const;
  [[nodiscard]] bool IsPassing(const b2Contact* c) const;
  // The pair touches through at least one contact that an effector does not let through.
  [[nodiscard]] bool Holds(const ContactPair& p) const;
  // The pair's enter was raised and its exit not yet, let through or not (who hears callbacks).
  [[nodiscard]] bool Reported(const Collider2D* a, const Collider2D* b) const;
  // The pair is reported: each collider names the other in its list of touches.
  [[nodiscard]] bool Linked(const Collider2D* a, const Collider2D* b) const;

  Scene* scene_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;  // creation order
  uint64_t nextOrder_ = 0;
  // The few bodies a step has work for, so that the step does not visit every body for them.
  std::vector<BodyRecord*> moving_;     // a MovePosition or MoveRotation waits
  std::vector<BodyRecord*> massDirty_;  // colliders changed since the mass was set
  std::vector<Collider2D*> colliders_;               // bound colliders, creation order of binding
  std::vector<Rigidbody2D*> queuedBodies_;
  std::vector<Collider2D*> queuedColliders_;
  std::vector<ContactPair> pairs_;                   // sorted by key
  std::vector<ContactPair> fresh_;                   // met during the current step, not yet merged
  std::vector<std::pair<PairKey, ContactData>> enterData_;  // pairs that began this step, for enter
  std::vector<TouchLink> touchLinks_;
  int32_t freeTouch_ = -1;  // first free entry of touchLinks_
  std::vector<PairKey> ignored_;                     // sorted
  std::vector<b2Contact*> passing_;                  // contacts a platform effector lets through
  std::vector<PendingContact> queue_;
  struct EffectorState {
    PlatformEffector2D* effector;
    bool active, oneWay, useMask;
    int mask;
    float arc, offset;
    bool operator==(const EffectorState&) const = default;
  };
  std::vector<EffectorState> effectors_;
  std::vector<Rigidbody2D*> scratchBodies_;
  std::vector<Collider2D*> scratchColliders_;
  std::vector<FixtureShape> scratchShapes_;
  std::array<uint32_t, 32> matrix_{};
  // Transform::writeCount() and GameObject::layerWriteCount() when every body and collider last
  // agreed with its transform and layer: while they stay, PushTransforms has nothing to do.
  uint64_t agreedWrites_ = ~uint64_t{0};
  uint64_t agreedLayers_ = ~uint64_t{0};
  // Cleared by a write of this world's that moved more than the body's own object and colliders.
  bool ownWritesOnly_ = true;
  bool listening_ = false;     // the listener is installed and pairs_ is kept
  bool anyReceivers_ = false;  // some bound collider's callbacks reach a handler...
  uint64_t receiversVersion_ = 0;  // ...as of this GameObject::structureVersion()
  bool stepping_ = false;
  bool flushing_ = false;
  bool raising_ = false;
  bool tornDown_ = false;
};

}  // namespace engine::physics_detail
