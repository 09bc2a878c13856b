// The per-scene world: creating and retiring bodies and fixtures, and the fixed step that moves
// transforms into Box2D, steps it, and moves the results back.
#include "engine/physics/internal/physics_scene.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace engine::physics_detail {

class PhysicsScene::Listener final : public b2ContactListener {
 public:
  explicit Listener(PhysicsScene& s) : s_(s) {}
  void BeginContact(b2Contact* c) override { s_.OnBeginContact(c); }
  void EndContact(b2Contact* c) override { s_.OnEndContact(c); }
  void PreSolve(b2Contact* c, const b2Manifold*) override {
    // Called for every touching contact at every step: most worlds have no platform at all.
    if (PlatformEffector2D::instanceCount() > 0 || !s_.passing_.empty()) s_.OnPreSolve(c);
  }

 private:
  PhysicsScene& s_;
};

class PhysicsScene::Filter final : public b2ContactFilter {
 public:
  explicit Filter(PhysicsScene& s) : s_(s) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return s_.ShouldCollide(a, b); }

 private:
  PhysicsScene& s_;
};

namespace {

std::vector<Component*>& Orphans() {
  static std::vector<Component*> list;
  return list;
}

void AddOrphan(Component* c) {
  auto& list = Orphans();
  if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

b2BodyType ToB2Type(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

Vec2 InitialGravity(const Scene* scene) {
  Vec2 g = ProjectSettings::Get().gravity;
  const Json& settings = scene->settings();
  if (!settings.is_object() || !settings.contains("gravity")) return g;
  const Json& j = settings["gravity"];
  Vec2 own;
  if (j.is_array() && j.size() == 2 && JsonNumberFits(j[0], own.x) && JsonNumberFits(j[1], own.y)) return own;
  Log::Warning("scene \"" + scene->name() + "\": settings.gravity should be [x, y] in float range (got " +
               detail::JsonValueText(j) + "); the project gravity is used");
  return g;
}

// Up to this many fixtures a body's wakes search the tree around its fixtures; a body of more (a
// tilemap's thousands of boxes) has the sleeping bodies tested against the box around them all.
constexpr int kFewFixtures = 16;

}  // namespace

bool Affine2::NearlyEquals(const Affine2& o) const {
  auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * (1 + std::max(std::fabs(x), std::fabs(y))); };
  return near(a, o.a) && near(b, o.b) && near(c, o.c) && near(d, o.d) && near(tx, o.tx) && near(ty, o.ty);
}

// ------------------------------------------------------------------ the world and its scene

PhysicsScene::PhysicsScene(Scene* scene) : scene_(scene) {
  Vec2 gravity = InitialGravity(scene);
  if (!SaneVector(nullptr, "gravity", gravity, kMaxGravity)) gravity = {};
  world_ = std::make_unique<b2World>(ToB2(gravity));
  // Forces are cleared once per fixed step, not once per sub-step.
  world_->SetAutoClearForces(false);
  // The listener is installed once someone can hear a contact (ChooseListening).
  listener_ = std::make_unique<Listener>(*this);
  filter_ = std::make_unique<Filter>(*this);
  world_->SetContactListener(nullptr);
  world_->SetContactFilter(filter_.get());
  matrix_ = ProjectSettings::Get().collisionMatrix;
}

PhysicsScene::~PhysicsScene() { Teardown(); }

void PhysicsScene::InstallListener(bool on) {
  listening_ = on;
  world_->SetContactListener(on ? listener_.get() : nullptr);
}

void PhysicsScene::SetGravity(Vec2 g) {
  if (SaneVector(nullptr, "gravity", g, kMaxGravity)) world_->SetGravity(ToB2(g));
}

PhysicsScene* PhysicsScene::For(const GameObject* o, bool create) {
  if (!o || o->isTemplate() || !o->scene()) return nullptr;
  World& w = World::Get();
  Scene* s = o->scene();
  if (s == w.persistentScene() && w.activeScene()) s = w.activeScene();
  return Of(s, create);
}

// Objects kept across loads use the active scene's world. If they had to start a world of their
// own (no scene was loaded yet), that world hands them over as soon as a scene has one.
PhysicsScene* PhysicsScene::Of(Scene* s, bool create) {
  auto* ps = s->GetExtension<PhysicsScene>();
  if (ps && ps->tornDown_) return nullptr;
  if (ps || !create) return ps;
  World& w = World::Get();
  if (s != w.persistentScene())
    if (auto* kept = w.persistentScene()->GetExtension<PhysicsScene>(); kept && !kept->tornDown_) kept->Teardown(true);
  return s->SetExtension(std::make_unique<PhysicsScene>(s));
}

PhysicsScene* PhysicsScene::ForActive(bool create) {
  World& w = World::Get();
  Scene* s = w.activeScene() ? w.activeScene() : w.persistentScene();
  return s ? Of(s, create) : nullptr;
}

PhysicsScene* PhysicsScene::ForQueries() {
  AdoptOrphans();
  PhysicsScene* ps = ForActive(false);
  if (!ps) return nullptr;
  ps->Flush();
  if (Physics2D::autoSyncTransforms) ps->SyncTransforms();
  return ps;
}

void PhysicsScene::AdoptOrphans() {
  auto& list = Orphans();
  if (list.empty()) return;
  std::vector<Component*> waiting;
  waiting.swap(list);
  for (Component* c : waiting) {
    PhysicsScene* ps = For(c->gameObject(), true);
    if (!ps) {  // between scenes: wait for the next one
      AddOrphan(c);
      continue;
    }
    if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) ps->QueueBody(rb);
    else if (auto* col = dynamic_cast<Collider2D*>(c)) ps->QueueCollider(col);
  }
}

void PhysicsScene::ForgetOrphan(const Component* c) { std::erase(Orphans(), c); }

void PhysicsScene::ClearOrphans() { Orphans().clear(); }

void PhysicsScene::IgnorePair(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b || a == b) return;
  if (PhysicsScene* ps = For(a->gameObject(), true)) ps->SetIgnored(a, b, ignore);
}

bool PhysicsScene::PairIgnored(const Collider2D* a, const Collider2D* b) {
  if (!a || !b) return false;
  const PhysicsScene* ps = For(a->gameObject(), false);
  return ps && ps->IsIgnored(a, b);
}

void PhysicsScene::Teardown(bool handOverAll) {
  if (tornDown_) return;
  tornDown_ = true;
  // Objects kept across loads find a new world once the next scene is there.
  auto keep = [this, handOverAll](Component* c) {
    const GameObject* o = c->gameObject();
    if (o && !o->destroyed() && o->scene() && (handOverAll || o->scene() != scene_)) AddOrphan(c);
  };
  auto release = [&](Collider2D* c) {
    ColliderBinding& b = *c->binding_;
    if (b.scene != this) return;
    const bool wanted = b.wanted;
    b.scene = nullptr;
    b.body = nullptr;
    b.ownsBody = b.queued = false;
    b.fixtures.clear();
    b.firstTouch = -1;
    b.version = ~uint64_t{0};
    b.wanted = wanted;
    if (wanted) keep(c);
  };
  for (Collider2D* c : colliders_) release(c);
  for (Collider2D* c : queuedColliders_) release(c);
  pairs_.clear();  // no exits: the world is going
  fresh_.clear();
  touchLinks_.clear();
  freeTouch_ = -1;
  for (auto& r : bodies_)
    if (Rigidbody2D* rb = r->rigidbody) {
      rb->record_ = nullptr;
      rb->scene_ = nullptr;
      if (rb->live_) keep(rb);
    }
  for (Rigidbody2D* rb : queuedBodies_) {
    rb->scene_ = nullptr;
    keep(rb);
  }
  for (EffectorState& e : effectors_) e.effector->scene_ = nullptr;
  effectors_.clear();
  world_->SetContactListener(nullptr);
  listening_ = false;
  world_.reset();
  bodies_.clear();
  moving_.clear();
  massDirty_.clear();
  colliders_.clear();
  queuedBodies_.clear();
  queuedColliders_.clear();
  pairs_.clear();
  ignored_.clear();
  passing_.clear();
  queue_.clear();
}

// ------------------------------------------------------------------ bodies

void PhysicsScene::QueueBody(Rigidbody2D* rb) {
  if (tornDown_ || rb->record_) return;
  rb->scene_ = this;
  if (std::find(queuedBodies_.begin(), queuedBodies_.end(), rb) == queuedBodies_.end()) queuedBodies_.push_back(rb);
}

void PhysicsScene::ForgetBody(Rigidbody2D* rb) { std::erase(queuedBodies_, rb); }

BodyRecord* PhysicsScene::EnsureBody(Rigidbody2D* rb) {
  if (rb->record_) return rb->record_;
  GameObject* o = rb->gameObject();
  if (tornDown_ || !rb->awoken() || !o || o->destroyed()) return nullptr;
  ForgetBody(rb);
  BodyRecord* r = CreateRecord(o, rb, ToB2Type(rb->bodyType_));
  rb->record_ = r;
  rb->scene_ = this;
  ApplyBodySettings(*r);
  // Colliders below that were waiting for a body, or sat on a farther one, come to this one.
  std::vector<Collider2D*> below;
  o->GetComponentsInChildren(below, true);
  for (Collider2D* c : below)
    if (c->binding_->wanted) QueueCollider(c);
  return r;
}

BodyRecord* PhysicsScene::CreateRecord(GameObject* owner, Rigidbody2D* rb, b2BodyType type) {
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord* r = rec.get();
  const Transform* t = owner->transform();
  b2BodyDef def;
  def.type = type;
  r->scene = this;
  r->owner = owner;
  r->rigidbody = rb;
  r->order = nextOrder_++;
  // A broken pose starts the body at the origin; it follows its transform once that is sane.
  if (!SanePose(*r, t, def.position, def.angle)) {
    def.position.SetZero();
    def.angle = 0;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(r);
  r->body = world_->CreateBody(&def);
  r->syncedPosition = def.position;
  r->syncedAngle = def.angle;
  r->syncedVersion = t->version();
  bodies_.push_back(std::move(rec));
  return r;
}

void PhysicsScene::DestroyRecord(BodyRecord* r) {
  KeepPairs(r->body);
  std::erase(moving_, r);
  std::erase(massDirty_, r);
  world_->DestroyBody(r->body);
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [r](const auto& p) { return p.get() == r; });
  if (it != bodies_.end()) bodies_.erase(it);
}

void PhysicsScene::ApplyBodySettings(BodyRecord& r) {
  Rigidbody2D& rb = *r.rigidbody;
  // Content sets the fields directly: the same limits as the setters apply.
  if (!SaneScalar(&rb, "gravity scale", rb.gravityScale_, -kMaxFactor, kMaxFactor)) rb.gravityScale_ = 1;
  if (!SaneScalar(&rb, "linear drag", rb.linearDrag_, 0, kMaxFactor)) rb.linearDrag_ = 0;
  if (!SaneScalar(&rb, "angular drag", rb.angularDrag_, 0, kMaxFactor)) rb.angularDrag_ = 0;
  if (!SaneScalar(&rb, "mass", rb.mass_, kMinMass, kMaxMass)) rb.mass_ = 1;
  if (!SaneLength(&rb, "velocity", rb.velocity_, kMaxSpeed)) rb.velocity_ = {};
  if (!SaneScalar(&rb, "angular velocity", rb.angularVelocity_, -kMaxAngularSpeed, kMaxAngularSpeed))
    rb.angularVelocity_ = 0;
  b2Body* b = r.body;
  b->SetGravityScale(rb.gravityScale_);
  b->SetLinearDamping(rb.linearDrag_);
  b->SetAngularDamping(rb.angularDrag_);
  b->SetFixedRotation(rb.freezeRotation_);
  b->SetBullet(rb.collisionDetection_ == CollisionDetectionMode2D::Continuous);
  b->SetLinearVelocity(ToB2(rb.velocity_));
  b->SetAngularVelocity(rb.angularVelocity_ * kDeg2Rad);
  b->SetEnabled(rb.simulated_ && rb.live_);
  ApplyMass(r);
}

void PhysicsScene::ApplyBodyType(BodyRecord& r) {
  const b2BodyType t = ToB2Type(r.rigidbody->bodyType_);
  if (r.body->GetType() == t) return;
  // Box2D drops the body's contacts here; the pairs are settled after the next step.
  KeepPairs(r.body);
  r.body->SetType(t);
  ApplyMass(r);
}

void PhysicsScene::ApplyMass(BodyRecord& r) {
  r.massDirty = false;
  Rigidbody2D* rb = r.rigidbody;
  if (!rb || r.body->GetType() != b2_dynamicBody) return;
  r.body->ResetMassData();
  if (rb->useAutoMass_) {
    rb->mass_ = r.body->GetMass();
    return;
  }
  b2MassData md;
  r.body->GetMassData(&md);
  const float m = std::clamp(rb->mass_, kMinMass, kMaxMass);
  // Keep the colliders' mass distribution, scaled to the requested mass.
  const float c2 = b2Dot(md.center, md.center);
  const float centralI = md.I - md.mass * c2;
  md.I = md.mass > 0 ? centralI * (m / md.mass) + m * c2 : 0;
  md.mass = m;
  r.body->SetMassData(&md);
}

void PhysicsScene::MarkMassDirty(BodyRecord& r) {
  if (!r.rigidbody || r.massDirty) return;
  r.massDirty = true;
  massDirty_.push_back(&r);
}

void PhysicsScene::UpdateBodyEnabled(Rigidbody2D* rb) {
  BodyRecord* r = rb->record_;
  if (!r) return;
  const bool on = rb->simulated_ && rb->live_;
  if (r->body->IsEnabled() == on) return;
  if (!on) KeepPairs(r->body);  // the exits below need the pairs
  r->body->SetEnabled(on);
  if (on) {
    r->body->SetAwake(true);
    return;
  }
  // The body's contacts went with it: its pairs end now, while everyone is still alive.
  std::vector<Collider2D*> attached = r->colliders;
  for (Collider2D* c : attached) FinalizePairsOf(c, true);
}

void PhysicsScene::DestroyBody(Rigidbody2D* rb) {
  BodyRecord* r = rb->record_;
  if (!r) return;
  std::vector<Collider2D*> attached = r->colliders;
  for (Collider2D* c : attached) {
    ColliderBinding& b = *c->binding_;
    DestroyFixturesOf(c);
    FinalizePairsOf(c, false);
    b.body = nullptr;
    GameObject::BumpStructureVersion();
    std::erase(colliders_, c);
    if (b.wanted) QueueCollider(c);  // it looks for a body farther up, or takes its own
  }
  rb->record_ = nullptr;
  rb->scene_ = nullptr;
  ForgetBody(rb);
  DestroyRecord(r);
}

void PhysicsScene::LimitVelocity(BodyRecord& r) {
  b2Body* b = r.body;
  if (b->GetType() == b2_staticBody) return;
  Vec2 v = FromB2(b->GetLinearVelocity());
  if (std::fabs(v.x) > kMaxSpeed || std::fabs(v.y) > kMaxSpeed || !Finite(v)) {
    const Object* who = r.rigidbody ? static_cast<const Object*>(r.rigidbody) : r.owner;
    if (!SaneLength(who, "speed", v, kMaxSpeed)) v = {};
    b->SetLinearVelocity(ToB2(v));
  }
  float w = b->GetAngularVelocity() * kRad2Deg;
  if (!(std::fabs(w) <= kMaxAngularSpeed)) {
    const Object* who = r.rigidbody ? static_cast<const Object*>(r.rigidbody) : r.owner;
    if (!SaneScalar(who, "spin", w, -kMaxAngularSpeed, kMaxAngularSpeed)) w = 0;
    b->SetAngularVelocity(w * kDeg2Rad);
  }
}

bool PhysicsScene::SanePose(const BodyRecord& r, const Transform* t, b2Vec2& position, float& angle) {
  const Object* who = r.rigidbody ? static_cast<const Object*>(r.rigidbody) : r.owner;
  Vec2 p = t->position().xy();
  if (!SaneVector(who, "transform position", p, kMaxCoordinate)) return false;
  const float a = AngleOf(t->rotation());
  if (!Finite(a)) {
    ReportValue(who, "transform rotation", ValueText(a), "is not a number and was refused");
    return false;
  }
  position = ToB2(p);
  angle = a;
  return true;
}

void PhysicsScene::Teleport(BodyRecord& r, b2Vec2 position, float angle) {
  // A jump is not motion: an interpolated body shows its new place at once, instead of sliding
  // there from the old one until the next step (and handing code that reads its transform a point
  // between the two).
  if (!(position == r.body->GetPosition())) r.previousPosition = position;
  const bool isStatic = r.body->GetType() == b2_staticBody;
  if (isStatic) {
    MoveStatic(r, position, angle);  // wakes the bodies it leaves and those it lands on
  } else {
    r.body->SetTransform(position, angle);
    r.body->SetAwake(true);
  }
  r.syncedPosition = position;
  r.syncedAngle = angle;
}

void PhysicsScene::MoveStatic(BodyRecord& r, b2Vec2 position, float angle) {
  b2Body* body = r.body;
  int count = 0;
  for (const b2Fixture* f = body->GetFixtureList(); f && count <= kFewFixtures; f = f->GetNext()) ++count;
  if (!body->IsEnabled() || count > kFewFixtures) {
    WakeAround(r);
    body->SetTransform(position, angle);
    WakeAround(r);
    return;
  }
  // Moving a static body neither makes nor ends contacts (the step looks for new pairs), and its
  // own proxies wake nothing: the bodies it touches, and the dynamic proxies met by its boxes
  // before and after the move, are the same whether searched for before or after it.
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  std::array<b2AABB, 2 * kFewFixtures> boxes;
  int n = 0;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    f->GetShape()->ComputeAABB(&boxes[static_cast<size_t>(n++)], body->GetTransform(), 0);
  body->SetTransform(position, angle);
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    f->GetShape()->ComputeAABB(&boxes[static_cast<size_t>(n++)], body->GetTransform(), 0);
  WakeInBoxes(boxes.data(), n);
}

// A moved or reshaped static body does not wake sleeping bodies by itself, and contacts between
// a static and a sleeping body are not updated: wake the ones it touched and the ones it reaches.
void PhysicsScene::WakeAround(BodyRecord& r) {
  if (!r.body->IsEnabled()) return;
  for (b2ContactEdge* e = r.body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  // A body of many fixtures (a tilemap's thousands of boxes) would query the tree once per
  // fixture; instead the sleeping dynamic bodies are tested against the box around all of them.
  std::array<b2AABB, kFewFixtures> boxes;
  int count = 0;
  b2AABB all = {b2Vec2(FLT_MAX, FLT_MAX), b2Vec2(-FLT_MAX, -FLT_MAX)};
  for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, r.body->GetTransform(), 0);
    all.Combine(box);
    if (count < kFewFixtures) boxes[static_cast<size_t>(count)] = box;
    ++count;
  }
  if (count > kFewFixtures) {
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
      if (b->GetType() != b2_dynamicBody || b->IsAwake()) continue;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
        if (b2TestOverlap(box, all)) {
          b->SetAwake(true);
          break;
        }
      }
    }
    return;
  }
  WakeInBoxes(boxes.data(), count);
}

void PhysicsScene::WakeInBoxes(const b2AABB* boxes, int count) {
  if (count <= 0) return;
  b2AABB all = boxes[0];
  for (int i = 1; i < count; ++i) all.Combine(boxes[i]);
  QueryProxies(*world_, all, [&](const b2FixtureProxy& p, const b2AABB& fat) {
    b2Body* b = p.fixture->GetBody();
    if (b->GetType() != b2_dynamicBody) return true;
    for (int i = 0; i < count; ++i)
      if (b2TestOverlap(fat, boxes[i])) {
        b->SetAwake(true);
        break;
      }
    return true;
  });
}

b2Transform PhysicsScene::CurrentBodyTransform(const BodyRecord& r) const {
  const Transform* t = r.owner->transform();
  return b2Transform(ToB2(t->position().xy()), b2Rot(AngleOf(t->rotation())));
}

// ------------------------------------------------------------------ colliders

void PhysicsScene::QueueCollider(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  if (tornDown_) return;
  if (b.scene && b.scene != this) b.scene->Unbind(c);  // its object moved to another world
  b.scene = this;
  if (!b.queued) {
    b.queued = true;
    queuedColliders_.push_back(c);
  }
}

void PhysicsScene::Flush() {
  if (tornDown_ || flushing_) return;
  flushing_ = true;
  while (!queuedBodies_.empty() || !queuedColliders_.empty()) {
    scratchBodies_.swap(queuedBodies_);
    for (Rigidbody2D* rb : scratchBodies_) EnsureBody(rb);
    scratchBodies_.clear();
    scratchColliders_.swap(queuedColliders_);
    for (Collider2D* c : scratchColliders_) {
      c->binding_->queued = false;
      Rebuild(c);
    }
    scratchColliders_.clear();
  }
  for (size_t i = 0; i < massDirty_.size(); ++i)
    if (massDirty_[i]->massDirty) ApplyMass(*massDirty_[i]);
  massDirty_.clear();
  flushing_ = false;
}

BodyRecord* PhysicsScene::ChooseBody(Collider2D* c) {
  for (GameObject* o = c->gameObject(); o; o = o->parent())
    if (auto* rb = o->GetComponent<Rigidbody2D>()) return EnsureBody(rb);
  return nullptr;
}

void PhysicsScene::Rebuild(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  GameObject* o = c->gameObject();
  if (!b.wanted || o->destroyed() || !o->activeInHierarchy()) {
    RemoveFixtures(c, false);
    return;
  }
  PhysicsScene* home = For(o, true);
  if (home != this) {  // its object went to another scene
    RemoveFixtures(c, false);
    if (home) home->QueueCollider(c);
    return;
  }
  BodyRecord* target = ChooseBody(c);
  const bool rightBody = b.body && (target ? b.body == target : b.ownsBody);
  if (b.body && !rightBody) Detach(c);
  if (!b.body) {
    GameObject::BumpStructureVersion();  // its callbacks may reach another body's object now
    b.ownsBody = target == nullptr;
    b.body = target ? target : CreateRecord(o, nullptr, b2_staticBody);
    auto& list = b.body->colliders;
    const auto at = std::upper_bound(list.begin(), list.end(), c, [](const Collider2D* x, const Collider2D* y) {
      return x->GetInstanceID() < y->GetInstanceID();
    });
    b.body->bindings.insert(b.body->bindings.begin() + (at - list.begin()), &b);
    list.insert(at, c);
    b.onOwner = o == b.body->owner;
    colliders_.push_back(c);
  }
  b.parent = o->parent();
  b.layer = o->layer();
  b.version = o->transform()->version();
  b.toBody = ToBodySpace(c, *b.body);
  DestroyFixturesOf(c);
  BuildFixtures(c);
}

// Leaves the body (a rigid body's, or its own static one) without settling its pairs: a collider
// that moves to another body keeps touching what it touched.
void PhysicsScene::Detach(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  if (!b.body) return;
  GameObject::BumpStructureVersion();
  DestroyFixturesOf(c);
  std::erase(b.body->colliders, c);
  std::erase(b.body->bindings, &b);
  if (b.ownsBody) DestroyRecord(b.body);
  b.body = nullptr;
  b.ownsBody = false;
  std::erase(colliders_, c);
}

void PhysicsScene::RemoveFixtures(Collider2D* c, bool raiseExits) {
  Detach(c);
  FinalizePairsOf(c, raiseExits);
  // A collider points at a world only while the world lists it (queued or bound), so a world
  // that goes can let go of every collider it knows.
  if (!c->binding_->queued) c->binding_->scene = nullptr;
}

void PhysicsScene::Unbind(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  if (b.scene != this) return;
  std::erase(queuedColliders_, c);
  b.queued = false;
  RemoveFixtures(c, false);
  const int64_t id = c->GetInstanceID();
  std::erase_if(ignored_, [id](const PairKey& k) { return k.a == id || k.b == id; });
  b.queued = false;
  b.scene = nullptr;
}

Affine2 PhysicsScene::ToBodySpace(const Collider2D* c, const BodyRecord& r) const {
  const Mat4 m = c->transform()->localToWorldMatrix();
  const Transform* owner = r.owner->transform();
  const Vec2 p = owner->position().xy();
  const float th = -AngleOf(owner->rotation());
  const float cs = std::cos(th), sn = std::sin(th);
  auto rot = [cs, sn](float x, float y) { return Vec2{cs * x - sn * y, sn * x + cs * y}; };
  const Vec2 col0 = rot(m.m[0], m.m[1]);
  const Vec2 col1 = rot(m.m[4], m.m[5]);
  const Vec2 t = rot(m.m[12] - p.x, m.m[13] - p.y);
  return {col0.x, col0.y, col1.x, col1.y, t.x, t.y};
}

void PhysicsScene::BuildFixtures(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  scratchShapes_.clear();
  ShapeSink sink(b.toBody, scratchShapes_);
  c->BuildShapes(sink);
  SanitizeMaterial(c);
  if (sink.rejected() > 0)
    ReportValue(c, "shape", "of " + c->GetType().name,
                "is not a number or reaches beyond " + ValueText(kMaxExtent) +
                    " units from its body (its size, offset or scale); it was left out");
  for (const FixtureShape& item : scratchShapes_) {
    b2FixtureDef fd;
    fd.shape = &item.shape();
    // Density per game unit² gives the mass in game units: Box2D's area is kToBox2D² smaller.
    fd.density = c->density_ * item.densityScale * kFromBox2D * kFromBox2D;
    fd.friction = c->friction_;
    fd.restitution = c->bounciness_;
    fd.isSensor = c->isTrigger_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    b.fixtures.push_back(b.body->body->CreateFixture(&fd));
  }
  if (b.fixtures.empty()) return;
  MarkMassDirty(*b.body);
  if (b.body->body->GetType() == b2_staticBody) WakeAround(*b.body);
  else b.body->body->SetAwake(true);
}

void PhysicsScene::SanitizeMaterial(Collider2D* c) {
  // Content sets these fields directly: the setters' limits apply here too.
  if (!SaneScalar(c, "density", c->density_, 0, kMaxDensity)) c->density_ = 1;
  if (!SaneScalar(c, "friction", c->friction_, 0, kMaxFactor)) c->friction_ = 0.4f;
  if (!SaneScalar(c, "bounciness", c->bounciness_, 0, kMaxFactor)) c->bounciness_ = 0;
}

// An area that grows as it spawns (a tornado scaling up) changes its shape every step. Rebuilt,
// its fixtures would drop every contact and Box2D would find them all again the next step; kept,
// the contacts stay and the step tests them as it tests any other. Only triggers, whose contacts
// feed no solver (so the order Box2D keeps them in decides nothing), and only on a static body,
// whose pose setting leaves it exactly where it is while it refreshes the fixtures' boxes. What
// a rebuild wakes is woken: everything it touched and reached before, and what it reaches now.
bool PhysicsScene::ReshapeInPlace(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  if (!c->isTrigger_ || !b.body || b.fixtures.empty() || b.body->body->GetType() != b2_staticBody) return false;
  int onBody = 0;
  for (const b2Fixture* f = b.body->body->GetFixtureList(); f; f = f->GetNext()) ++onBody;
  if (onBody > kFewFixtures) return false;
  scratchShapes_.clear();
  ShapeSink sink(b.toBody, scratchShapes_);
  c->BuildShapes(sink);
  if (sink.rejected() > 0 || scratchShapes_.size() != b.fixtures.size()) return false;
  for (size_t i = 0; i < scratchShapes_.size(); ++i) {
    const b2Shape::Type t = b.fixtures[i]->GetType();
    const FixtureShape::Kind k = scratchShapes_[i].kind;
    if (!((k == FixtureShape::Kind::Circle && t == b2Shape::e_circle) ||
          (k == FixtureShape::Kind::Polygon && t == b2Shape::e_polygon)))
      return false;
  }
  SanitizeMaterial(c);
  // What it touched and reached. While it only grows, what its old shapes reached the new ones
  // reach too (the search below, with nothing but this static body changed in between): then only
  // the contacts and the body's other fixtures need a look now.
  b2Body* body = b.body->body;
  bool grows = true;
  for (size_t i = 0; i < scratchShapes_.size() && grows; ++i) {
    b2AABB before, after;
    b.fixtures[i]->GetShape()->ComputeAABB(&before, body->GetTransform(), 0);
    scratchShapes_[i].shape().ComputeAABB(&after, body->GetTransform(), 0);
    grows = after.Contains(before);
  }
  const bool wakes = body->IsEnabled();  // as WakeAround: a body switched off wakes nothing
  // The boxes searched before the change and after it go into one search at the end: only this
  // static body's own proxies move in between, and those wake nothing.
  std::array<b2AABB, 2 * kFewFixtures> boxes;
  int searched = 0;
  if (wakes) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      if (!grows || std::find(b.fixtures.begin(), b.fixtures.end(), f) == b.fixtures.end())
        f->GetShape()->ComputeAABB(&boxes[static_cast<size_t>(searched++)], body->GetTransform(), 0);
  }
  for (size_t i = 0; i < scratchShapes_.size(); ++i) {
    const FixtureShape& item = scratchShapes_[i];
    b2Fixture* f = b.fixtures[i];
    if (item.kind == FixtureShape::Kind::Circle) *static_cast<b2CircleShape*>(f->GetShape()) = item.circle;
    else *static_cast<b2PolygonShape*>(f->GetShape()) = item.polygon;
    f->SetDensity(c->density_ * item.densityScale * kFromBox2D * kFromBox2D);
    f->SetFriction(c->friction_);
    f->SetRestitution(c->bounciness_);
  }
  // Refreshes every fixture's box in the broad phase and has the step look for new pairs.
  body->SetTransform(body->GetPosition(), body->GetAngle());
  MarkMassDirty(*b.body);
  // What it reaches now; the rest of the body, unchanged since the boxes above, wakes nothing more.
  if (wakes) {
    for (b2Fixture* f : b.fixtures)
      f->GetShape()->ComputeAABB(&boxes[static_cast<size_t>(searched++)], body->GetTransform(), 0);
    WakeInBoxes(boxes.data(), searched);
  }
  return true;
}

void PhysicsScene::DestroyFixturesOf(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  if (!b.body || b.fixtures.empty()) return;
  KeepPairs(b.body->body);  // its contacts go now: a rebuilt collider keeps touching, a removed one gets exits
  if (b.body->body->GetType() == b2_staticBody) WakeAround(*b.body);
  // Newest first: Box2D keeps a body's fixtures newest first and searches that list for each one,
  // so this order makes every removal immediate (a tilemap may carry thousands of boxes).
  for (auto it = b.fixtures.rbegin(); it != b.fixtures.rend(); ++it) b.body->body->DestroyFixture(*it);
  b.fixtures.clear();
  MarkMassDirty(*b.body);
  if (b.body->body->GetType() != b2_staticBody) b.body->body->SetAwake(true);
}

// Called before each step for every bound collider: layer changes refilter its contacts; a
// changed transform rebuilds the shape when its pose or scale relative to its body changed.
void PhysicsScene::CheckCollider(Collider2D* c) {
  ColliderBinding& b = *c->binding_;
  const GameObject* o = c->gameObject();
  if (o->layer() != b.layer) {
    b.layer = o->layer();
    for (b2Fixture* f : b.fixtures) f->Refilter();
    if (b.body->body->GetType() == b2_staticBody) WakeAround(*b.body);
    else b.body->body->SetAwake(true);
  }
  const uint64_t v = o->transform()->version();
  if (v == b.version) return;
  b.version = v;
  if (o->parent() != b.parent || !o->IsChildOf(b.body->owner)) {
    QueueCollider(c);  // it may belong to another body now
    return;
  }
  const Affine2 x = ToBodySpace(c, *b.body);
  if (x.NearlyEquals(b.toBody)) return;
  b.toBody = x;
  if (ReshapeInPlace(c)) return;
  DestroyFixturesOf(c);
  BuildFixtures(c);
}

// ------------------------------------------------------------------ the step

void PhysicsScene::Step(float dt) {
  if (tornDown_ || !(dt > 0)) return;
  Flush();
  CheckLayerMatrix();
  CheckEffectors();
  PushTransforms();
  RememberPoses();
  BeginMoves(dt);
  const int n = SubStepCount(dt);
  ChooseListening();
  stepping_ = true;
  for (int i = 0; i < n; ++i) world_->Step(dt / static_cast<float>(n), kVelocityIterations, kPositionIterations);
  stepping_ = false;
  world_->ClearForces();
  EndMoves();
  PullTransforms();
  CollectContactEvents();
}

void PhysicsScene::SyncTransforms() {
  if (tornDown_) return;
  Flush();
  PushTransforms();
}

void PhysicsScene::PushTransforms() {
  // No transform or layer written since all agreed: nothing to push, nothing to check. (Bodies and
  // colliders bound since then took their transform's state when they were bound.)
  const uint64_t writes = Transform::writeCount(), layers = GameObject::layerWriteCount();
  if (writes != agreedWrites_ || layers != agreedLayers_) {
    for (auto& r : bodies_) PushTransform(*r);
    for (size_t i = 0; i < colliders_.size(); ++i) CheckCollider(colliders_[i]);
    agreedWrites_ = writes;
    agreedLayers_ = layers;
  }
  Flush();
}

// A transform written since the last exchange (by game code, or by a moving parent) teleports
// its body; the body's velocity is kept.
void PhysicsScene::PushTransform(BodyRecord& r) {
  const Transform* t = r.owner->transform();
  const uint64_t v = t->version();
  if (v == r.syncedVersion) return;
  r.syncedVersion = v;
  b2Vec2 p;
  float a = 0;
  if (!SanePose(r, t, p, a)) return;  // the body stays where it was
  const bool sameAngle = std::fabs(a - r.syncedAngle) < 1e-6f;
  if (p == r.syncedPosition && sameAngle) return;
  if (sameAngle) a = r.syncedAngle;
  Teleport(r, p, a);
}

void PhysicsScene::BeginMoves(float dt) {
  const float inv = 1.0f / dt;
  // In creation order, as a walk over every body would take them: where kinematic bodies land
  // at the end feeds Box2D's pair search, whose order its results follow.
  if (moving_.size() > 1)
    std::sort(moving_.begin(), moving_.end(), [](const BodyRecord* x, const BodyRecord* y) { return x->order < y->order; });
  for (BodyRecord* rp : moving_) {
    BodyRecord& r = *rp;
    if (r.hasMovePosition) {
      r.savedVelocity = r.body->GetLinearVelocity();
      r.body->SetLinearVelocity(inv * (r.moveTarget - r.body->GetPosition()));
      r.body->SetAwake(true);
    }
    if (r.hasMoveRotation) {
      r.savedAngularVelocity = r.body->GetAngularVelocity();
      r.body->SetAngularVelocity((r.moveAngle - r.body->GetAngle()) * inv);
      r.body->SetAwake(true);
    }
  }
}

void PhysicsScene::EndMoves() {
  for (BodyRecord* rp : moving_) {
    BodyRecord& r = *rp;
    if (!r.hasMovePosition && !r.hasMoveRotation) continue;
    const bool kinematic = r.body->GetType() == b2_kinematicBody;
    if (kinematic) {
      // Land exactly where asked; the sweep already happened during the step.
      r.body->SetTransform(r.hasMovePosition ? r.moveTarget : r.body->GetPosition(),
                           r.hasMoveRotation ? r.moveAngle : r.body->GetAngle());
    }
    if (r.hasMovePosition) r.body->SetLinearVelocity(r.savedVelocity);
    if (r.hasMoveRotation) r.body->SetAngularVelocity(r.savedAngularVelocity);
    r.hasMovePosition = r.hasMoveRotation = false;
  }
  moving_.clear();
}

// Box2D clamps a body's move per step (b2_maxTranslation, b2_maxRotation). Steps in which a body
// would come near that are split so the body still covers its full distance.
int PhysicsScene::SubStepCount(float dt) const {
  // The fastest body's speed, squared: one root for the world instead of one per body.
  float speed2 = 0, spin = 0;
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
    speed2 = std::max(speed2, b->GetLinearVelocity().LengthSquared());
    spin = std::max(spin, std::fabs(b->GetAngularVelocity()));
  }
  const float move = std::sqrt(speed2) * dt, turn = spin * dt;
  const float need = std::max(move / (0.75f * b2_maxTranslation), turn / (0.75f * b2_maxRotation));
  if (!(need > 1)) return 1;
  return std::min(kMaxSubSteps, static_cast<int>(std::ceil(need)));
}

void PhysicsScene::PullTransforms() {
  // Writes that only carry bodies and their own colliders along keep everything in agreement.
  const bool agreed = Transform::writeCount() == agreedWrites_;
  ownWritesOnly_ = true;
  for (auto& rp : bodies_) {
    BodyRecord& r = *rp;
    Rigidbody2D* rb = r.rigidbody;
    b2Body* b = r.body;
    if (!rb || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    // Bounciness above 1 or a stream of forces can speed a body up without bound.
    Vec2 v = FromB2(b->GetLinearVelocity());
    float w = b->GetAngularVelocity() * kRad2Deg;
    if (!(std::fabs(v.x) <= kMaxSpeed && std::fabs(v.y) <= kMaxSpeed && std::fabs(w) <= kMaxAngularSpeed)) {
      LimitVelocity(r);
      v = FromB2(b->GetLinearVelocity());
      w = b->GetAngularVelocity() * kRad2Deg;
    }
    rb->velocity_ = v;
    rb->angularVelocity_ = w;
    b2Vec2 p = b->GetPosition();
    float a = b->GetAngle();
    if (!p.IsValid() || !std::isfinite(a)) {
      // Nothing the limits let through should get here; if it does, the body goes back rather
      // than carrying NaN into its transform and the next step.
      ReportValue(rb, "simulated pose", ValueText(FromB2(p)), "is not a number; the body was put back");
      b->SetTransform(r.syncedPosition, r.syncedAngle);
      b->SetLinearVelocity(b2Vec2(0, 0));
      b->SetAngularVelocity(0);
      p = r.syncedPosition;
      a = r.syncedAngle;
    }
    const bool moved = !(p == r.syncedPosition);
    const bool turned = a != r.syncedAngle;
    if (!moved && !turned) continue;
    const float from = r.syncedAngle;
    WriteCarryingColliders(r, [&](Transform* t) {
      // A body at the root (the usual case) writes its local values: the same numbers, fewer steps.
      const bool root = r.owner->parent() == nullptr;
      if (moved) {
        const Vec2 at = FromB2(p);
        if (root) t->SetLocalPosition({at.x, at.y, t->localPosition().z});
        else t->SetPosition({at.x, at.y, t->position().z});
      }
      if (turned) {
        const float half = (a - from) * 0.5f;  // about the world z axis
        const Quat turn{0, 0, std::sin(half), std::cos(half)};
        if (root) t->SetLocalRotation(turn * t->localRotation());
        else t->SetRotation(turn * t->rotation());
      }
    });
    r.syncedPosition = p;
    r.syncedAngle = a;
  }
  if (agreed && ownWritesOnly_) agreedWrites_ = Transform::writeCount();
}

void PhysicsScene::CheckLayerMatrix() {
  const auto& m = ProjectSettings::Get().collisionMatrix;
  if (m == matrix_) return;
  matrix_ = m;
  RefilterAll();
}

namespace {

template <class State>
State Snapshot(PlatformEffector2D* e) {
  return {e, e->isActiveAndEnabled(), e->useOneWay, e->useColliderMask, e->colliderMask.value, e->surfaceArc,
          e->rotationalOffset};
}

}  // namespace

void PhysicsScene::AddEffector(PlatformEffector2D* e) {
  if (tornDown_ || e->scene_ == this) return;
  e->scene_ = this;
  effectors_.push_back(Snapshot<EffectorState>(e));
}

void PhysicsScene::RemoveEffector(PlatformEffector2D* e) {
  std::erase_if(effectors_, [e](const EffectorState& s) { return s.effector == e; });
  e->scene_ = nullptr;
}

// Bodies resting on a platform sleep, and Box2D does not revisit a sleeping contact: when the
// platform's rules change (a drop-through mask), wake what it holds.
void PhysicsScene::CheckEffectors() {
  for (EffectorState& s : effectors_) {
    const EffectorState now = Snapshot<EffectorState>(s.effector);
    if (now == s) continue;
    s = now;
    std::vector<Collider2D*> colliders;
    s.effector->gameObject()->GetComponents(colliders);
    for (Collider2D* c : colliders)
      if (c->binding_->body) WakeAround(*c->binding_->body);
  }
}

void PhysicsScene::RefilterAll() {
  for (Collider2D* c : colliders_) {
    for (b2Fixture* f : c->binding_->fixtures) f->Refilter();
    BodyRecord& r = *c->binding_->body;
    if (r.body->GetType() == b2_staticBody) WakeAround(r);
    else r.body->SetAwake(true);
  }
}

}  // namespace engine::physics_detail
