// Contacts: Box2D's begin/end events are only counted per pair of colliders while the world steps;
// after the step every pair is settled into enter, stay or exit and raised to the components, in
// the pairs' order (the colliders' creation order). Also the layer filter and the one-way effector.
#include <algorithm>

#include "engine/physics/internal/physics_scene.h"

namespace engine::physics_detail {

namespace {

PairKey KeyOf(const Collider2D* a, const Collider2D* b) {
  const int64_t x = a->GetInstanceID(), y = b->GetInstanceID();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

bool KeyLess(const ContactPair& p, const PairKey& k) { return p.key < k; }

}  // namespace

// ------------------------------------------------------------------ pairs

ContactPair* PhysicsScene::FindPair(const Collider2D* a, const Collider2D* b) {
  const PairKey k = KeyOf(a, b);
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), k, KeyLess);
  return it != pairs_.end() && it->key == k ? &*it : nullptr;
}

const ContactPair* PhysicsScene::FindPair(const Collider2D* a, const Collider2D* b) const {
  return const_cast<PhysicsScene*>(this)->FindPair(a, b);
}

ContactPair& PhysicsScene::GetOrAddPair(Collider2D* a, Collider2D* b) {
  const PairKey k = KeyOf(a, b);
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), k, KeyLess);
  if (it != pairs_.end() && it->key == k) return *it;
  ContactPair p;
  p.key = k;
  p.a = a->GetInstanceID() == k.a ? a : b;
  p.b = p.a == a ? b : a;
  return *pairs_.insert(it, p);
}

void PhysicsScene::Link(ContactPair& p) {
  p.a->binding_->touching.push_back(p.b);
  p.b->binding_->touching.push_back(p.a);
}

void PhysicsScene::Unlink(ContactPair& p) {
  auto drop = [](std::vector<Collider2D*>& v, Collider2D* c) {
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) v.erase(it);
  };
  drop(p.a->binding_->touching, p.b);
  drop(p.b->binding_->touching, p.a);
}

bool PhysicsScene::IsTouching(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b || a == b) return false;
  const ContactPair* p = FindPair(a, b);
  return p && p->reported;
}

bool PhysicsScene::IsTouchingLayers(const Collider2D* c, int mask) const {
  for (const Collider2D* other : c->binding_->touching)
    if (QueryMask(mask).Contains(other->gameObject()->layer())) return true;
  return false;
}

// Settles the pairs of a collider whose fixtures are gone: exits now for those reported touching.
void PhysicsScene::FinalizePairsOf(Collider2D* c, bool raiseExits) {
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
  if (!p.trigger && !p.reported && !p.hasEnterData) {
    ReadContactData(p, p.enterData);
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
  for (ContactPair& p : pairs_) {
    const bool now = p.touching > 0;
    if (now) {
      PendingContact e{p.reported ? ContactPhase::Stay : ContactPhase::Enter, p.trigger, false, p.a, p.b, {}};
      if (!p.trigger) {
        if (!p.reported && p.hasEnterData) e.data = p.enterData;
        else ReadContactData(p, e.data);
      }
      if (!p.reported) {
        p.reported = true;
        Link(p);
      }
      queue_.push_back(e);
    } else if (p.reported) {
      Unlink(p);
      p.reported = false;
      queue_.push_back({ContactPhase::Exit, p.trigger, false, p.a, p.b, {}});
    } else if (p.began) {
      // Met and parted within one step (a sub-stepped fast body): both edges are raised.
      queue_.push_back({ContactPhase::Enter, p.trigger, true, p.a, p.b, p.enterData});
      queue_.push_back({ContactPhase::Exit, p.trigger, true, p.a, p.b, {}});
    }
    p.began = false;
    p.hasEnterData = false;
  }
  std::erase_if(pairs_, [](const ContactPair& p) { return p.touching == 0 && !p.reported; });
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
  for (size_t i = 0; i < g->components().size(); ++i) {  // a callback may add components
    Component* comp = g->components()[i].get();
    if (!comp->destroyed()) CallHook(comp, other, phase, trigger, col);
  }
}

}  // namespace

void PhysicsScene::Deliver(const PendingContact& e) {
  Collider2D* a = e.a.Get();
  Collider2D* b = e.b.Get();
  if (!a || !b) return;
  // A pair ended by an earlier callback of this round (a collider or body switched off) has had
  // its exit already.
  if (e.phase != ContactPhase::Exit && !e.transient && !IsTouching(a, b)) return;
  if (e.trigger) {
    DeliverTo(a, b, e.phase, true, nullptr);
    DeliverTo(b, a, e.phase, true, nullptr);
    return;
  }
  const Collision2D ca = MakeCollision(a, b, e.data, false);
  DeliverTo(a, b, e.phase, false, &ca);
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
