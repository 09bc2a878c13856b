// Contacts: Box2D's begin/end events are only counted per pair of colliders while the world steps;
// after the step every pair is settled into enter, stay or exit and raised to the components, in
// the pairs' order (the colliders' creation order). Also the layer filter and the one-way effector.
//
// Only components whose class handles a callback receive it (ComponentHook, known when the class
// registers). A pair whose objects have no component that handles its event raises nothing, and
// contact points are read only for a pair that someone will see them on: most pairs (a pile of
// crates, the floor under a crowd) cost their bookkeeping and nothing more. A world where nobody
// handles any contact keeps no pairs at all and steps without a listener (see physics_scene.h).
#include <algorithm>

#include "engine/physics/internal/physics_scene.h"

namespace engine::physics_detail {

namespace {

PairKey KeyOf(const Collider2D* a, const Collider2D* b) {
  const int64_t x = a->GetInstanceID(), y = b->GetInstanceID();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

constexpr size_t kMaxFreshPairs = 64;

bool KeyLess(const ContactPair& p, const PairKey& k) { return p.key < k; }
bool PairLess(const ContactPair& x, const ContactPair& y) { return x.key < y.key; }

uint32_t PhaseHook(ContactPhase phase, bool trigger) {
  switch (phase) {
    case ContactPhase::Enter: return trigger ? kHookTriggerEnter : kHookCollisionEnter;
    case ContactPhase::Stay: return trigger ? kHookTriggerStay : kHookCollisionStay;
    case ContactPhase::Exit: return trigger ? kHookTriggerExit : kHookCollisionExit;
  }
  return 0;
}

// The hooks handled by the components a collider's callbacks reach (as DeliverTo reaches them):
// its own object's and, when its rigid body sits on another object, that object's.
uint32_t ReceiverHooks(const Collider2D* c) {
  const GameObject* own = c->gameObject();
  uint32_t hooks = own->componentHooks();
  const Rigidbody2D* rb = c->attachedRigidbody();
  if (rb && rb->gameObject() != own) hooks |= rb->gameObject()->componentHooks();
  return hooks;
}

}  // namespace

uint32_t PhysicsScene::PairReceivers(ContactPair& p) {
  const uint64_t v = GameObject::structureVersion();
  if (p.receiversVersion != v) {
    p.receivers = ReceiverHooks(p.a) | ReceiverHooks(p.b);
    p.receiversVersion = v;
  }
  return p.receivers;
}

// ------------------------------------------------------------------ listening

bool PhysicsScene::NeedsListener() {
  if (PlatformEffector2D::instanceCount() > 0 || !passing_.empty()) return true;
  const uint64_t v = GameObject::structureVersion();
  if (v != receiversVersion_) {
    receiversVersion_ = v;
    anyReceivers_ = std::any_of(colliders_.begin(), colliders_.end(),
                                [](const Collider2D* c) { return (ReceiverHooks(c) & kHookContacts) != 0; });
  }
  return anyReceivers_;
}

void PhysicsScene::ChooseListening() {
  const bool need = NeedsListener();
  if (need && !listening_) StartListening();
  else if (!need && listening_) StopListening();
}

// The table as the listener would have left it after the last step: one pair per two colliders
// with touching contacts, reported (their enter went to nobody, or to whoever listened then).
void PhysicsScene::StartListening() {
  InstallListener(true);
  for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    Collider2D* ca = ColliderOf(c->GetFixtureA());
    Collider2D* cb = ColliderOf(c->GetFixtureB());
    if (!ca || !cb || ca == cb) continue;
    ContactPair& p = GetOrAddPair(ca, cb);
    if (p.touching++ == 0) p.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    if (p.contactCount < static_cast<int>(p.contacts.size())) p.contacts[static_cast<size_t>(p.contactCount++)] = c;
  }
  MergeFreshPairs();
  for (ContactPair& p : pairs_) {
    p.reported = true;
    Link(p);
  }
}

// Nobody hears this world: Box2D's contacts will say what touches. Storage is kept for the next time.
void PhysicsScene::StopListening() {
  MergeFreshPairs();
  for (ContactPair& p : pairs_)
    if (p.reported) Unlink(p);
  pairs_.clear();
  enterData_.clear();
  touchLinks_.clear();
  freeTouch_ = -1;
  InstallListener(false);
}

bool PhysicsScene::TouchingInWorld(const Collider2D* a, const Collider2D* b) {
  const BodyRecord* r = a->binding_->body;
  if (!r || !b->binding_->body) return false;
  for (const b2ContactEdge* e = r->body->GetContactList(); e; e = e->next) {
    const b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    const Collider2D* x = ColliderOf(c->GetFixtureA());
    const Collider2D* y = ColliderOf(c->GetFixtureB());
    if ((x == a && y == b) || (x == b && y == a)) return true;
  }
  return false;
}

bool PhysicsScene::TouchingLayersInWorld(const Collider2D* c, int mask) const {
  const BodyRecord* r = c->binding_->body;
  if (!r) return false;
  for (const b2ContactEdge* e = r->body->GetContactList(); e; e = e->next) {
    const b2Contact* k = e->contact;
    if (!k->IsTouching()) continue;
    const Collider2D* x = ColliderOf(k->GetFixtureA());
    const Collider2D* y = ColliderOf(k->GetFixtureB());
    const Collider2D* other = x == c ? y : (y == c ? x : nullptr);
    if (other && other != c && QueryMask(mask).Contains(other->gameObject()->layer())) return true;
  }
  return false;
}

const ContactData& PhysicsScene::EnterDataOf(const PairKey& k) const {
  static const ContactData none;
  for (const auto& [key, data] : enterData_)
    if (key == k) return data;
  return none;
}

// ------------------------------------------------------------------ pairs

ContactPair* PhysicsScene::FindPair(const Collider2D* a, const Collider2D* b) {
  const PairKey k = KeyOf(a, b);
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), k, KeyLess);
  if (it != pairs_.end() && it->key == k) return &*it;
  for (ContactPair& p : fresh_)
    if (p.key == k) return &p;
  return nullptr;
}

const ContactPair* PhysicsScene::FindPair(const Collider2D* a, const Collider2D* b) const {
  return const_cast<PhysicsScene*>(this)->FindPair(a, b);
}

// Pairs met during a step wait in fresh_ and join the sorted list in one merge after it: a step in
// which many pairs begin moves the list once, not once per pair.
ContactPair& PhysicsScene::GetOrAddPair(Collider2D* a, Collider2D* b) {
  if (ContactPair* found = FindPair(a, b)) return *found;
  if (fresh_.size() >= kMaxFreshPairs) MergeFreshPairs();  // keeps the linear search short
  const PairKey k = KeyOf(a, b);
  ContactPair& p = fresh_.emplace_back();
  p.key = k;
  p.a = a->GetInstanceID() == k.a ? a : b;
  p.b = p.a == a ? b : a;
  return p;
}

void PhysicsScene::MergeFreshPairs() {
  if (fresh_.empty()) return;
  std::sort(fresh_.begin(), fresh_.end(), PairLess);
  const size_t old = pairs_.size();
  pairs_.resize(old + fresh_.size());
  // From the back: each settled pair moves at most once.
  size_t i = old, j = fresh_.size(), out = pairs_.size();
  while (j > 0) {
    if (i > 0 && fresh_[j - 1].key < pairs_[i - 1].key) pairs_[--out] = pairs_[--i];
    else pairs_[--out] = fresh_[--j];
  }
  fresh_.clear();
}

void PhysicsScene::Link(ContactPair& p) {
  p.linkA = PushTouch(*p.a->binding_, p.b);
  p.linkB = PushTouch(*p.b->binding_, p.a);
}

void PhysicsScene::Unlink(ContactPair& p) {
  RemoveTouch(*p.a->binding_, p.linkA);
  RemoveTouch(*p.b->binding_, p.linkB);
  p.linkA = p.linkB = -1;
}

int32_t PhysicsScene::PushTouch(ColliderBinding& b, Collider2D* partner) {
  int32_t i = freeTouch_;
  if (i >= 0) {
    freeTouch_ = touchLinks_[static_cast<size_t>(i)].next;
  } else {
    i = static_cast<int32_t>(touchLinks_.size());
    touchLinks_.emplace_back();
  }
  TouchLink& l = touchLinks_[static_cast<size_t>(i)];
  l.partner = partner;
  l.prev = -1;
  l.next = b.firstTouch;
  if (l.next >= 0) touchLinks_[static_cast<size_t>(l.next)].prev = i;
  b.firstTouch = i;
  return i;
}

void PhysicsScene::RemoveTouch(ColliderBinding& b, int32_t i) {
  if (i < 0) return;
  TouchLink& l = touchLinks_[static_cast<size_t>(i)];
  if (l.prev >= 0) touchLinks_[static_cast<size_t>(l.prev)].next = l.next;
  else b.firstTouch = l.next;
  if (l.next >= 0) touchLinks_[static_cast<size_t>(l.next)].prev = l.prev;
  l.partner = nullptr;
  l.prev = -1;
  l.next = freeTouch_;
  freeTouch_ = i;
}

// A contact that a one-way platform lets through is no touch: a body jumping up through a ledge
// does not stand on it, and a body dropping through one has left it. Such a pair still raises its
// callbacks (Reported). Effectors exist only while the world listens, so the tests that read
// Box2D's own list need no such care.
bool PhysicsScene::IsTouching(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b || a == b) return false;
  if (!listening_) return TouchingInWorld(a, b);
  if (!Linked(a, b)) return false;
  if (passing_.empty()) return true;
  const ContactPair* p = FindPair(a, b);
  return p && Holds(*p);
}

// A reported pair is linked in both colliders' lists, so the shorter list decides: walked in step,
// the search ends with it. A projectile asking about each of a crowd's bodies walks its own few
// touches, not the table of every pair in the world.
bool PhysicsScene::Linked(const Collider2D* a, const Collider2D* b) const {
  // Links index this world's pool; a collider bound elsewhere has no pair here.
  if (a->binding_->scene != this || b->binding_->scene != this) return false;
  int32_t i = a->binding_->firstTouch, j = b->binding_->firstTouch;
  while (i >= 0 && j >= 0) {
    const TouchLink& x = touchLinks_[static_cast<size_t>(i)];
    if (x.partner == b) return true;
    const TouchLink& y = touchLinks_[static_cast<size_t>(j)];
    if (y.partner == a) return true;
    i = x.next;
    j = y.next;
  }
  return false;
}

bool PhysicsScene::IsTouchingLayers(const Collider2D* c, int mask) const {
  if (!listening_) return TouchingLayersInWorld(c, mask);
  for (int32_t i = c->binding_->firstTouch; i >= 0; i = touchLinks_[static_cast<size_t>(i)].next) {
    const Collider2D* partner = touchLinks_[static_cast<size_t>(i)].partner;
    if (!QueryMask(mask).Contains(partner->gameObject()->layer())) continue;
    if (passing_.empty()) return true;
    const ContactPair* p = FindPair(c, partner);
    if (p && Holds(*p)) return true;
  }
  return false;
}

void PhysicsScene::TouchingPartners(const Collider2D* c, std::vector<Collider2D*>& out) const {
  const size_t first = out.size();
  if (listening_) {
    for (int32_t i = c->binding_->firstTouch; i >= 0; i = touchLinks_[static_cast<size_t>(i)].next) {
      Collider2D* partner = touchLinks_[static_cast<size_t>(i)].partner;
      if (!passing_.empty()) {
        const ContactPair* p = FindPair(c, partner);
        if (!p || !Holds(*p)) continue;
      }
      out.push_back(partner);
    }
  } else if (const BodyRecord* r = c->binding_->body) {
    for (const b2ContactEdge* e = r->body->GetContactList(); e; e = e->next) {
      const b2Contact* k = e->contact;
      if (!k->IsTouching()) continue;
      Collider2D* x = ColliderOf(k->GetFixtureA());
      Collider2D* y = ColliderOf(k->GetFixtureB());
      Collider2D* other = x == c ? y : (y == c ? x : nullptr);
      if (other && other != c && other->binding_->body) out.push_back(other);
    }
  }
  const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
  std::sort(begin, out.end(), [](const Collider2D* a, const Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  out.erase(std::unique(begin, out.end()), out.end());  // a shape of several fixtures meets one several times
}

bool PhysicsScene::Holds(const ContactPair& p) const {
  if (passing_.empty()) return true;
  int through = 0;
  for (int k = 0; k < p.contactCount; ++k)
    if (IsPassing(p.contacts[static_cast<size_t>(k)])) ++through;
  return p.touching > through;
}

bool PhysicsScene::Reported(const Collider2D* a, const Collider2D* b) const {
  if (!listening_) return TouchingInWorld(a, b);
  return a != b && Linked(a, b);
}

// Settles the pairs of a collider whose fixtures are gone: exits now for those reported touching.
void PhysicsScene::FinalizePairsOf(Collider2D* c, bool raiseExits) {
  MergeFreshPairs();
  bool any = false;
  for (size_t i = 0; i < pairs_.size();) {
    ContactPair& p = pairs_[i];
    if (p.a != c && p.b != c) {
      ++i;
      continue;
    }
    if (p.reported) {
      Unlink(p);
      if (raiseExits) {
        queue_.push_back({ContactPhase::Exit, p.trigger, false, p.a, p.b, {}});
        any = true;
      }
    }
    for (int k = 0; k < p.contactCount; ++k) std::erase(passing_, p.contacts[static_cast<size_t>(k)]);
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (any) DispatchQueued();
}

// ------------------------------------------------------------------ Box2D callbacks (inside Step)

void PhysicsScene::OnBeginContact(b2Contact* c) {
  Collider2D* ca = ColliderOf(c->GetFixtureA());
  Collider2D* cb = ColliderOf(c->GetFixtureB());
  if (!ca || !cb || ca == cb) return;
  ContactPair& p = GetOrAddPair(ca, cb);
  if (p.touching++ == 0) {
    p.began = true;
    if (!p.reported) p.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  }
  if (p.contactCount < static_cast<int>(p.contacts.size())) p.contacts[static_cast<size_t>(p.contactCount++)] = c;
  // The points as the pair met, before the solver pushes it apart, for whoever takes the enter.
  if (!p.trigger && !p.reported && !p.hasEnterData && (PairReceivers(p) & kHookCollisionEnter)) {
    ReadContactData(p, enterData_.emplace_back(p.key, ContactData{}).second);
    p.hasEnterData = true;
  }
}

// Outside the step (a fixture rebuilt, a body type changed) the pair keeps its reported state
// and is settled after the next step; callers that end pairs for good settle them themselves.
void PhysicsScene::OnEndContact(b2Contact* c) {
  std::erase(passing_, c);
  Collider2D* ca = ColliderOf(c->GetFixtureA());
  Collider2D* cb = ColliderOf(c->GetFixtureB());
  if (!ca || !cb) return;
  ContactPair* p = FindPair(ca, cb);
  if (!p) return;
  for (int k = 0; k < p->contactCount; ++k) {
    if (p->contacts[static_cast<size_t>(k)] != c) continue;
    p->contacts[static_cast<size_t>(k)] = p->contacts[static_cast<size_t>(p->contactCount - 1)];
    --p->contactCount;
    break;
  }
  if (p->touching > 0) --p->touching;
}

bool PhysicsScene::ShouldCollide(b2Fixture* fa, b2Fixture* fb) const {
  const Collider2D* a = ColliderOf(fa);
  const Collider2D* b = ColliderOf(fb);
  if (!a || !b) return true;
  const int la = a->gameObject()->layer(), lb = b->gameObject()->layer();
  if (((matrix_[static_cast<size_t>(la)] >> lb) & 1u) == 0) return false;
  return ignored_.empty() || !IsIgnored(a, b);
}

bool PhysicsScene::IsIgnored(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b) return false;
  return std::binary_search(ignored_.begin(), ignored_.end(), KeyOf(a, b));
}

void PhysicsScene::SetIgnored(Collider2D* a, Collider2D* b, bool ignore) {
  const PairKey k = KeyOf(a, b);
  auto it = std::lower_bound(ignored_.begin(), ignored_.end(), k);
  const bool present = it != ignored_.end() && *it == k;
  if (ignore == present) return;
  if (ignore) ignored_.insert(it, k);
  else ignored_.erase(it);
  for (Collider2D* c : {a, b}) {
    ColliderBinding& bind = *c->binding_;
    for (b2Fixture* f : bind.fixtures) f->Refilter();
    if (!bind.body) continue;
    if (bind.body->body->GetType() == b2_staticBody) WakeAround(*bind.body);
    else bind.body->body->SetAwake(true);
  }
}

PlatformEffector2D* PhysicsScene::EffectorOf(const Collider2D* c) const {
  if (!c->usedByEffector_) return nullptr;
  auto* e = c->gameObject()->GetComponent<PlatformEffector2D>();
  return e && e->isActiveAndEnabled() ? e : nullptr;
}

bool PhysicsScene::IsPassing(const b2Contact* c) const {
  return std::find(passing_.begin(), passing_.end(), c) != passing_.end();
}

// One-way platforms. A contact let through stays let through until the two separate, so a body
// halfway through is never pushed back out, and a mask restored mid-fall does not catch it.
void PhysicsScene::OnPreSolve(b2Contact* c) {
  for (int side = 0; side < 2; ++side) {
    const Collider2D* platform = ColliderOf(side == 0 ? c->GetFixtureA() : c->GetFixtureB());
    const Collider2D* other = ColliderOf(side == 0 ? c->GetFixtureB() : c->GetFixtureA());
    if (!platform || !other) return;
    const PlatformEffector2D* e = EffectorOf(platform);
    if (!e) continue;
    if (IsPassing(c)) {
      c->SetEnabled(false);
      return;
    }
    bool pass = e->useColliderMask && !e->colliderMask.Contains(other->gameObject()->layer());
    if (!pass && e->useOneWay) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      const b2Vec2 n = side == 0 ? wm.normal : -wm.normal;  // from the platform toward the other
      const float up = AngleOf(platform->transform()->rotation()) + e->rotationalOffset * kDeg2Rad;
      const b2Vec2 surface(-std::sin(up), std::cos(up));
      const float halfArc = std::clamp(e->surfaceArc, 0.0f, 360.0f) * 0.5f * kDeg2Rad;
      pass = b2Dot(n, surface) < std::cos(halfArc) - 1e-4f;
    }
    if (pass) {
      passing_.push_back(c);
      c->SetEnabled(false);
    }
    return;
  }
}

// ------------------------------------------------------------------ after the step

void PhysicsScene::ReadContactData(const ContactPair& p, ContactData& out) const {
  out = ContactData{};
  bool haveVelocity = false;
  for (int k = 0; k < p.contactCount && out.count < Collision2D::kMaxContacts; ++k) {
    b2Contact* c = p.contacts[static_cast<size_t>(k)];
    if (!c->IsTouching()) continue;
    const bool aFirst = ColliderOf(c->GetFixtureA()) == p.a;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const b2Manifold* m = c->GetManifold();
    const b2Vec2 n = aFirst ? -wm.normal : wm.normal;  // from b toward a
    for (int j = 0; j < m->pointCount && out.count < Collision2D::kMaxContacts; ++j) {
      ContactPoint2D& cp = out.points[static_cast<size_t>(out.count++)];
      cp.point = FromB2(wm.points[j]);
      cp.normal = {n.x, n.y};
      cp.separation = wm.separations[j] * kFromBox2D;
      cp.normalImpulse = m->points[j].normalImpulse * kFromBox2D;
      cp.tangentImpulse = m->points[j].tangentImpulse * kFromBox2D;
      if (haveVelocity) continue;
      haveVelocity = true;
      const b2Body* ba = (aFirst ? c->GetFixtureA() : c->GetFixtureB())->GetBody();
      const b2Body* bb = (aFirst ? c->GetFixtureB() : c->GetFixtureA())->GetBody();
      out.relativeVelocity =
          FromB2(bb->GetLinearVelocityFromWorldPoint(wm.points[j]) - ba->GetLinearVelocityFromWorldPoint(wm.points[j]));
    }
  }
}

void PhysicsScene::CollectContactEvents() {
  if (!listening_) return;
  MergeFreshPairs();
  for (ContactPair& p : pairs_) {
    const bool now = p.touching > 0;
    if (now) {
      const ContactPhase phase = p.reported ? ContactPhase::Stay : ContactPhase::Enter;
      if (!p.reported) {
        p.reported = true;
        Link(p);
      }
      const uint32_t receivers = PairReceivers(p);
      if (receivers & PhaseHook(phase, p.trigger)) {
        PendingContact& e = queue_.emplace_back(PendingContact{phase, p.trigger, false, p.a, p.b, {}});
        if (!p.trigger) {
          if (phase == ContactPhase::Enter && p.hasEnterData) e.data = EnterDataOf(p.key);
          else ReadContactData(p, e.data);
        }
      }
    } else if (p.reported) {
      Unlink(p);
      p.reported = false;
      if (PairReceivers(p) & PhaseHook(ContactPhase::Exit, p.trigger))
        queue_.push_back({ContactPhase::Exit, p.trigger, false, p.a, p.b, {}});
    } else if (p.began) {
      // Met and parted within one step (a sub-stepped fast body): both edges are raised.
      const uint32_t receivers = PairReceivers(p);
      if (receivers & (PhaseHook(ContactPhase::Enter, p.trigger) | PhaseHook(ContactPhase::Exit, p.trigger))) {
        queue_.push_back({ContactPhase::Enter, p.trigger, true, p.a, p.b, EnterDataOf(p.key)});
        queue_.push_back({ContactPhase::Exit, p.trigger, true, p.a, p.b, {}});
      }
    }
    p.began = false;
    p.hasEnterData = false;
  }
  std::erase_if(pairs_, [](const ContactPair& p) { return p.touching == 0 && !p.reported; });
  enterData_.clear();
  DispatchQueued();
}

// Callbacks may switch colliders off, which raises more exits: those join the end of the queue.
void PhysicsScene::DispatchQueued() {
  if (raising_) return;
  raising_ = true;
  for (size_t i = 0; i < queue_.size(); ++i) {
    const PendingContact e = queue_[i];  // a callback may grow the queue
    Deliver(e);
  }
  queue_.clear();
  raising_ = false;
}

namespace {

Collision2D MakeCollision(Collider2D* self, Collider2D* other, const ContactData& d, bool flip) {
  const float s = flip ? -1.0f : 1.0f;
  Collision2D c;
  c.collider = other;
  c.otherCollider = self;
  c.rigidbody = other->attachedRigidbody();
  c.otherRigidbody = self->attachedRigidbody();
  c.gameObject = other->gameObject();
  c.relativeVelocity = d.relativeVelocity * s;
  c.contactCount = d.count;
  for (int i = 0; i < d.count; ++i) {
    c.contacts[static_cast<size_t>(i)] = d.points[static_cast<size_t>(i)];
    c.contacts[static_cast<size_t>(i)].normal = d.points[static_cast<size_t>(i)].normal * s;
  }
  return c;
}

void CallHook(Component* comp, Collider2D* other, ContactPhase phase, bool trigger, const Collision2D* col) {
  if (trigger) {
    switch (phase) {
      case ContactPhase::Enter: comp->OnTriggerEnter2D(other); break;
      case ContactPhase::Stay: comp->OnTriggerStay2D(other); break;
      case ContactPhase::Exit: comp->OnTriggerExit2D(other); break;
    }
    return;
  }
  switch (phase) {
    case ContactPhase::Enter: comp->OnCollisionEnter2D(*col); break;
    case ContactPhase::Stay: comp->OnCollisionStay2D(*col); break;
    case ContactPhase::Exit: comp->OnCollisionExit2D(*col); break;
  }
}

void CallObject(GameObject* g, Collider2D* other, ContactPhase phase, bool trigger, const Collision2D* col) {
  if (!g || g->destroyed() || !g->activeInHierarchy()) return;
  const uint32_t hook = PhaseHook(phase, trigger);
  if (!(g->componentHooks() & hook)) return;
  for (size_t i = 0; i < g->components().size(); ++i) {  // a callback may add components
    Component* comp = g->components()[i].get();
    if (!comp->destroyed() && comp->Handles(hook)) CallHook(comp, other, phase, trigger, col);
  }
}

}  // namespace

void PhysicsScene::Deliver(const PendingContact& e) {
  Collider2D* a = e.a.Get();
  Collider2D* b = e.b.Get();
  if (!a || !b) return;
  // A pair ended by an earlier callback of this round (a collider or body switched off) has had
  // its exit already.
  if (e.phase != ContactPhase::Exit && !e.transient && !Reported(a, b)) return;
  if (e.trigger) {
    DeliverTo(a, b, e.phase, true, nullptr);
    DeliverTo(b, a, e.phase, true, nullptr);
    return;
  }
  const uint32_t hook = PhaseHook(e.phase, false);
  if (ReceiverHooks(a) & hook) {
    const Collision2D ca = MakeCollision(a, b, e.data, false);
    DeliverTo(a, b, e.phase, false, &ca);
  }
  if (!(ReceiverHooks(b) & hook)) return;
  const Collision2D cb = MakeCollision(b, a, e.data, true);
  DeliverTo(b, a, e.phase, false, &cb);
}

void PhysicsScene::DeliverTo(Collider2D* self, Collider2D* other, ContactPhase phase, bool trigger,
                             const Collision2D* col) {
  GameObject* own = self->gameObject();
  CallObject(own, other, phase, trigger, col);
  Rigidbody2D* rb = self->attachedRigidbody();
  if (rb && rb->gameObject() != own) CallObject(rb->gameObject(), other, phase, trigger, col);
}

}  // namespace engine::physics_detail
