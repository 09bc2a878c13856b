// Movement, facing, aim angles, lunges, ground probes, nearest-first searches, the area hit, and
// the camera, sound, particle and effect wrappers. These only read and write the body's fields (and
// its rigid body's velocity); the derived bodies' physics steps turn the forces into velocity.
#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "combat/body/hit_helpers.h"
#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

float AimDegrees(float dy, float dx) { return std::atan2(dy, dx) * 57.29578f; }

float Distance2D(engine::Vec3 a, engine::Vec3 b) { return engine::Vec2::Distance(a.xy(), b.xy()); }

}  // namespace

engine::Vec3 Mainbehavier::Position() const { return transform()->position(); }

bool Mainbehavier::IsInFront(engine::Vec3 candidate) const {
  const float x = Position().x;
  return (candidate.x > x && direction == 1) || (candidate.x < x && direction == -1);
}

// ------------------------------------------------------------------ pushes and velocities

void Mainbehavier::moveforword(float speed1) {
  Force = speed1 * 10 * direction;
  if (speed1 == 0) StickForce.x = 0;
}

void Mainbehavier::moveupword(float speed1) {
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({body->velocity().x, speed1});
  if (speed1 == 0) StickForce.y = 0;
}

void Mainbehavier::JumpAbove(float speed1) {
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({body->velocity().x, speed1});
}

void Mainbehavier::Move(float speed1) { WalkForce = direction * speed1; }
void Mainbehavier::Move() { WalkForce = speed * direction; }

// A facing is 1 or -1 once flipped: a stray value (a kit's 2, a scaled -0.5) turns into 1, so the
// bodies that multiply by `direction` never push or walk at a wrong strength. 0 (no facing yet)
// stays.
void Mainbehavier::FlipDirection() {
  if (direction == 0) return;
  direction = direction == 1 ? -1.0f : 1.0f;
}

// The z scale becomes 0 on purpose: some hero bodies read their base scale back from it.
void Mainbehavier::faceatDirection() {
  const engine::Vec3 s = transform()->localScale();
  transform()->SetLocalScale({std::fabs(s.x) * direction, s.y, 0});
}

// A pull toward `angle` (radians), weakened by the knockback resistance like a knockback.
void Mainbehavier::getgather(float angle, float strength) {
  const float k = strength / (restriction + 1);
  if (!std::isfinite(k)) return;
  const engine::Vec2 pull{std::cos(angle) * k, std::sin(angle) * k};
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity(body->velocity() + pull);
  Force += pull.x;
}

// ------------------------------------------------------------------ aim angles

float Mainbehavier::directionfacetoPosition(engine::Vec3 position) const {
  const engine::Vec3 p = Position();
  return AimDegrees(position.y + 1 - p.y, position.x - p.x);
}

float Mainbehavier::directionfacetotarget(engine::GameObject* target1) const {
  return directionfacetotarget(target1, Position());
}

float Mainbehavier::directionfacetotarget(engine::GameObject* target1, engine::Vec3 _position) const {
  if (!target1) return direction == 1 ? 0.0f : 180.0f;
  const engine::Vec3 t = target1->transform()->position();
  const auto* body = target1->GetComponent<Mainbehavier>();
  const float aimLift = body ? body->pivotadjust : 0.0f;
  return AimDegrees(t.y + 1 + aimLift - _position.y, t.x - _position.x);
}

// ------------------------------------------------------------------ lunges

void Mainbehavier::SticktoClosestTarget(float speed1) {
  CurrentTarget = FindClosestTarget(3 * speed1, 3 * speed1);
  engine::GameObject* target = CurrentTarget.Get();
  if (!target) {
    Force = speed1 * 10 * direction;
    return;
  }
  const engine::Vec3 t = target->transform()->position();
  const engine::Vec3 p = Position();
  StickForce = {(t.x - p.x) * 11, (t.y - p.y) / 1.5f * 11};
  if (jumping) {
    if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({body->velocity().x, StickForce.y});
  }
}

engine::Vec2 Mainbehavier::SticktoClosestTargetForce(float speed1) {
  CurrentTarget = FindClosestTarget();
  engine::GameObject* target = CurrentTarget.Get();
  if (!target) {
    Force = speed1 * 10 * direction;
    return {Force, 0};
  }
  const engine::Vec3 t = target->transform()->position();
  const engine::Vec3 p = Position();
  StickForce = {(t.x - p.x) * 11, (t.y - p.y) / 1.5f * 11};
  return StickForce;
}

// ------------------------------------------------------------------ ground probes

bool Mainbehavier::detectClosetoEdge(float height) const {
  const engine::Vec2 p = Position().xy();
  const bool ahead = static_cast<bool>(
      engine::Physics2D::Raycast({p.x + direction * 0.8f, p.y}, {0, -1}, height + 2, ground));
  const bool below = static_cast<bool>(engine::Physics2D::Raycast(p, {0, -1}, 2, ground));
  return !ahead && below;
}

engine::Vec2 Mainbehavier::GetDownDirection(engine::Vec2 velocity) {
  if (velocity.SqrLength() < 1e-10f) return {0, -1};
  const float len = velocity.Length();
  if (velocity.x >= 0) return engine::Vec2{velocity.y, -velocity.x} / len;
  return engine::Vec2{-velocity.y, velocity.x} / len;
}

bool Mainbehavier::detectClosetoSlope(float height) const {
  const engine::Rigidbody2D* body = rb.Get();
  const engine::Vec2 v = body ? body->velocity() : engine::Vec2{};
  const engine::Vec2 p = Position().xy();
  const engine::Vec2 o = v / 15;
  const engine::Vec2 d = GetDownDirection(v);
  const bool r1 = static_cast<bool>(engine::Physics2D::Raycast(p + o, d, height + 2.5f, ground));
  const bool r2 = static_cast<bool>(engine::Physics2D::Raycast(p, d, 2.5f, ground));
  const bool r3 = static_cast<bool>(engine::Physics2D::Raycast(p + o, d, 2.5f, ground));
  if (height > 0) return r2 && !r3 && r1;
  return r2 && r3 && !r1;
}

void Mainbehavier::SticktoGround() {
  if (!detectClosetoSlope(1)) return;
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({body->velocity().x, -10});
}

void Mainbehavier::StickToGround2() {
  engine::Rigidbody2D* body = rb.Get();
  if (!body) return;
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(Position().xy(), {0, -1}, 2, ground);
  if (!hit) return;
  const engine::Vec2 n = hit.normal;
  const float cosine = std::clamp(n.y / std::max(n.Length(), 1e-6f), -1.0f, 1.0f);
  const float angle = std::acos(cosine) * 57.29578f;
  if (!(angle > 0 && angle <= 45)) return;
  const engine::Vec2 v = body->velocity();
  const float s = n.y * v.x - n.x * v.y;
  body->SetVelocity({n.y * s, -n.x * s});
  body->AddForce({-20 * n.x, -20 * n.y});
}

// ------------------------------------------------------------------ targeting

// A selection sort, nearest first: among equally near entries the first one found wins, so the
// order of the scene search decides ties.
std::vector<engine::GameObject*>& Mainbehavier::CompareDistance(std::vector<engine::GameObject*>& x) const {
  hit_helpers::SortNearestFirst(x, Position());
  return x;
}

engine::GameObject* Mainbehavier::FindNearest(const std::string& tag, bool inFront, float dyLimit, float dxLimit,
                                              bool store) {
  std::vector<engine::GameObject*> candidates = engine::FindGameObjectsWithTag(tag);
  CompareDistance(candidates);
  const engine::Vec3 p = Position();
  for (engine::GameObject* c : candidates) {
    const engine::Vec3 q = c->transform()->position();
    if (inFront && !IsInFront(q)) continue;
    if (std::fabs(q.y - p.y) < dyLimit && std::fabs(q.x - p.x) < dxLimit) {
      if (store) CurrentTarget = c;
      return c;
    }
  }
  return nullptr;
}

engine::GameObject* Mainbehavier::FindClosestTarget(const std::string& team) {
  return FindNearest(team, true, 10.5f, 22, false);
}
engine::GameObject* Mainbehavier::FindClosestFacedTarget() { return FindNearest(Enemy, true, 20.5f, 32, true); }
engine::GameObject* Mainbehavier::FindClosestTarget() { return FindNearest(Enemy, false, 20.5f, 32, true); }
engine::GameObject* Mainbehavier::FindClosestTarget2(float dy, float dx) { return FindNearest(Enemy, false, dy, dx, true); }
engine::GameObject* Mainbehavier::FindClosestTarget(float dy, float dx) { return FindNearest(Enemy, true, dy, dx, true); }

std::vector<engine::GameObject*> Mainbehavier::attack(float dam, float strength, Element element, float hitnum,
                                                      float distance, const std::string& t, AttackType AT) {
  const int count = hitnum > 0 ? static_cast<int>(hitnum) : 0;
  std::vector<engine::GameObject*> result(static_cast<size_t>(count), nullptr);
  std::vector<engine::GameObject*> candidates = engine::FindGameObjectsWithTag(t);
  CompareDistance(candidates);
  const engine::Vec3 p = Position();
  int left = count;
  size_t next = 0;
  for (engine::GameObject* c : candidates) {
    if (left <= 0) break;
    if (!c->GetComponent<engine::Collider2D>() || !c->CompareTag(t)) continue;
    if (!(Distance2D(c->transform()->position(), p) < distance)) continue;
    auto* body = c->GetComponent<Mainbehavier>();
    if (body && !body->TakesHits()) continue;  // a fallen body takes no hit and costs none
    // The body itself uses up its entry, which stays empty.
    if (c != gameObject()) result[next] = c;
    ++next;
    Attackdata record;
    record.setdata(dam, strength, 1, direction, true, selfhitmode, element, AT);
    record.setFrom(this);
    if (body) body->gethit(record);
    --left;
  }
  return result;
}

// ------------------------------------------------------------------ camera

void Mainbehavier::camerashake(float level) {
  if (AttackSense* s = AttackSense::Instance()) s->camerashake(0.08f + 0.03f * level, 0.05f + 0.1f * level, level);
}

void Mainbehavier::camerashake() {
  if (AttackSense* s = AttackSense::Instance()) s->camerashake(0.11f, 0.1f);
}

void Mainbehavier::CameraEffect() {
  const float c = cameraeffect;
  if (c == 0) return;
  Shakestr = 0.01f * c;
  PauseT = 1 + 1.2f * c;
  AttackSense* s = AttackSense::Instance();
  if (!s) return;
  s->camerashake(0.08f + 0.01f * c, Shakestr + 0.05f);
  s->hitpause(PauseT);
}

// ------------------------------------------------------------------ sound

void Mainbehavier::animsound(int n) {
  static constexpr Audio::Type kinds[] = {Audio::Type::attack, Audio::Type::ability, Audio::Type::heavyattack,
                                          Audio::Type::sword};
  if (n < 1 || n > 4) return;
  PlaySound(DeterminSound(kinds[n - 1]));
}

std::string Mainbehavier::DeterminSound(Audio::Type at) {
  std::vector<const Audio*> candidates;
  for (const Audio& a : sounds)
    if (a.type == at) candidates.push_back(&a);
  if (candidates.empty())
    for (const Audio& a : generalsounds)
      if (a.type == at) candidates.push_back(&a);
  if (candidates.empty()) return {};
  const int n = static_cast<int>(candidates.size());
  const Audio* drawn = candidates[static_cast<size_t>(engine::Random::Range(0, n))];
  // Avoid playing the same record twice in a row, within ten more draws.
  for (int redraw = 0; redraw < 10 && n >= 2 && *drawn == lastsound; ++redraw)
    drawn = candidates[static_cast<size_t>(engine::Random::Range(0, n))];
  if (at != Audio::Type::sword) lastsound = *drawn;
  return drawn->name;
}

void Mainbehavier::PlaySound(const std::string& name) {
  engine::AudioSource* source = audioSource.Get();
  if (!source) return;
  const Audio* record = nullptr;
  for (const Audio& a : sounds)
    if (a.name == name) { record = &a; break; }
  if (!record)
    for (const Audio& a : generalsounds)
      if (a.name == name) { record = &a; break; }
  if (!record) return;
  source->SetClip(record->clip.Shared(), record->clip.Name());
  source->SetVolume(record->volume);
  source->SetPitch(record->pitch);
  source->PlayOneShot(record->clip.Shared(), 1, record->name);
}

void Mainbehavier::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
  engine::AudioSource* source = audioSource.Get();
  if (!source || !clip) return;
  source->SetClip(clip);
  source->SetVolume(2);
  source->SetPitch(1);
  source->PlayOneShot(clip, 1);
}

// ------------------------------------------------------------------ particles and effects

// The first burst keeps its time and takes the count asked; a system made without a burst gets
// one at its start, so the count asked is what shows either way.
void Mainbehavier::Startparticle(int num) {
  engine::ParticleSystem* ps = particle.Get();
  if (!ps) return;
  ps->startColor = getcolorcode(currentElement);
  ps->randomStartColor = false;
  if (ps->bursts.empty()) ps->bursts.emplace_back();
  ps->bursts[0].count = num;
  ps->Play();
}

// Our particle shape uses its sprite renderer only as a sprite shape, so the weapon's burst
// switches the shape to it (as it stays, later bursts leave the weapon too, until content sets
// another shape). A weapon that draws nothing leaves the shape as it was.
void Mainbehavier::StartWeaponparticle(int num) {
  engine::GameObject* w = weapon.Get();
  if (!w) return;
  if (engine::ParticleSystem* ps = particle.Get()) {
    if (auto* sprite = w->GetComponent<engine::SpriteRenderer>()) {
      ps->shapeSpriteRenderer = sprite;
      ps->shapeType = engine::ParticleSystemShapeType::Sprite;
      ps->shapeEnabled = true;
    }
  }
  Startparticle(num);
}

void Mainbehavier::PlayEffect(int Effect) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx) return;
  engine::Transform* t = transform();
  const engine::Vec3 at = t->childCount() > 0 ? t->GetChild(0)->position() : t->position();
  fx->PlayFX(Effect, at, gameObject());
}
