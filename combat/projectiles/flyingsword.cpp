/*
 * Moves a sword through optional waiting phases and then a straight flight, striking bodies on the
 * way. Callers start a phase or set direction and speed; Update then asks hold, hover and follow
 * in that order, and the sword flies only when none of them claims the frame and it has not
 * stopped. A phase that ends lets the same frame go on to the next check. Strikes from sweeps and
 * from trigger contacts pass through TryHitEnemy, so they share one list of bodies already struck.
 */
#include "combat/projectiles/flyingsword.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "combat/fx/fxmanager.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/trail_renderer.h"

VEL_REGISTER_COMPONENT(飞剑射弹);

namespace {
constexpr float kMinMove = 0.00001f;
constexpr float kMinSpread = 0.01f;

// True for an empty string too. The bytes are read as unsigned because isspace is undefined for
// negative values, which UTF-8 text can give where char is signed.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

void 飞剑射弹::Reflect(engine::TypeBuilder<飞剑射弹>& t) {
  t.Field("speed", &飞剑射弹::speed)
      .Field("groundImpactFxName", &飞剑射弹::groundImpactFxName)
      .Field("counttime", &飞剑射弹::counttime)
      .Field("stopped", &飞剑射弹::stopped)
      .Field("followingSource", &飞剑射弹::followingSource)
      .Field("waitingToLaunch", &飞剑射弹::waitingToLaunch)
      .Field("hovering", &飞剑射弹::hovering)
      .Field("waitingToFall", &飞剑射弹::waitingToFall)
      .Field("colliderEnabledBeforeFollow", &飞剑射弹::colliderEnabledBeforeFollow)
      .Field("colliderEnabledBeforeLaunch", &飞剑射弹::colliderEnabledBeforeLaunch)
      .Field("followTimeRemaining", &飞剑射弹::followTimeRemaining)
      .Field("launchDelay", &飞剑射弹::launchDelay)
      .Field("hoverSpreadDuration", &飞剑射弹::hoverSpreadDuration)
      .Field("hoverSpreadTime", &飞剑射弹::hoverSpreadTime)
      .Field("hoverAmplitude", &飞剑射弹::hoverAmplitude)
      .Field("hoverFrequency", &飞剑射弹::hoverFrequency)
      .Field("hoverPhase", &飞剑射弹::hoverPhase)
      .Field("hoverTime", &飞剑射弹::hoverTime)
      .Field("fallDelay", &飞剑射弹::fallDelay)
      .Field("fallSpeed", &飞剑射弹::fallSpeed)
      .Field("followTarget", &飞剑射弹::followTarget)
      .Field("followOffset", &飞剑射弹::followOffset)
      .Field("launchHoldPosition", &飞剑射弹::launchHoldPosition)
      .Field("hoverStart", &飞剑射弹::hoverStart)
      .Field("hoverCenter", &飞剑射弹::hoverCenter)
      .Field("trail", &飞剑射弹::trail)
      .Field("rb", &飞剑射弹::rb);
}

飞剑射弹::飞剑射弹() : groundImpactFxName("发射") { hitTargetIds.reserve(8); }

// ---------------------------------------------------------------- set-up

void 飞剑射弹::Awake() {
  BulletCode::Awake();
  EnsureCollider();
  EnsureRigidbody();
}

void 飞剑射弹::EnsureCollider() {
  if (!bulletCollider) bulletCollider = GetComponent<engine::Collider2D>();
}

// Returns at once when the reference is set, so Update can call it every frame. A body already on
// the object keeps its type; only one added here is made kinematic.
void 飞剑射弹::EnsureRigidbody() {
  if (rb) return;
  engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>();
  if (!body) {
    body = gameObject()->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
  }
  body->SetGravityScale(0);
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
  body->SetInterpolation(engine::RigidbodyInterpolation2D::Interpolate);
  rb = body;
}

// ---------------------------------------------------------------- phases

void 飞剑射弹::SetDirection(engine::Vec2 dir) {
  direction = dir;
  FaceDirection();
}

// A duration of 0 or less, or a null target, leaves the sword as it was. The offset is in world
// axes: it is added to the target's position without regard to its rotation.
void 飞剑射弹::FollowRelativeTo(engine::Transform* target, engine::Vec2 relativeOffset, float duration) {
  if (duration <= 0 || !target) return;
  EnsureCollider();
  EnsureRigidbody();
  followTarget = target;
  followOffset = relativeOffset;
  followTimeRemaining = duration;
  followingSource = true;
  PlaceAt(target->position().xy() + relativeOffset);
  SwitchColliderOff(colliderEnabledBeforeFollow);
  PauseTrail();
}

void 飞剑射弹::HoldBeforeLaunch(float duration) {
  if (duration <= 0) return;
  EnsureCollider();
  EnsureRigidbody();
  launchDelay = duration;
  launchHoldPosition = Here();
  waitingToLaunch = true;
  counttime = 0;
  SwitchColliderOff(colliderEnabledBeforeLaunch);
  PauseTrail();
}

// Starts a glide from the present spot to `center`, where the sword then bobs until FallDown
// releases it. A negative amplitude or frequency becomes 0, which gives a still hover. The spread
// time gets a small floor because RunHover divides by it.
void 飞剑射弹::HoverAt(engine::Vec2 center, float spreadDuration, float amplitude, float frequency, float phase) {
  EnsureCollider();
  EnsureRigidbody();
  hoverStart = Here();
  hoverSpreadTime = hoverTime = 0;
  stopped = false;
  counttime = 0;
  hoverCenter = center;
  hovering = true;
  waitingToFall = false;
  hoverPhase = phase;
  hoverFrequency = std::max(0.0f, frequency);
  hoverAmplitude = std::max(0.0f, amplitude);
  hoverSpreadDuration = std::max(kMinSpread, spreadDuration);
  direction = {0, -1};
  SwitchColliderOff(colliderEnabledBeforeFollow);
  PauseTrail();
  FaceDirection();
}

// Only arms the fall; RunHover counts the delay down and lets go. Ignored unless the sword is
// hovering. With a delay of 0 the fall starts in the next hover frame.
void 飞剑射弹::FallDown(float newSpeed, float delay) {
  if (!hovering) return;
  waitingToFall = true;
  fallDelay = std::max(0.0f, delay);
  fallSpeed = std::max(0.0f, newSpeed);
}

// ---------------------------------------------------------------- the frame step

void 飞剑射弹::Update() {
  const float dt = engine::Time::deltaTime();
  counttime += dt;
  EnsureRigidbody();
  // The order matters: a hold is worked off before a hover or a follow, whose timers stand still
  // meanwhile.
  if (RunHold(dt) || RunHover(dt) || RunFollow(dt)) return;
  if (stopped) return;
  Fly(dt);
  normal();
  FaceDirection();
}

// Example: a delay of 0.05 s with frames of 0.02 s leaves 0.03, 0.01 and then -0.01, so the third
// frame ends the hold and returns false, leaving that frame to the later phases or the flight.
bool 飞剑射弹::RunHold(float dt) {
  if (!waitingToLaunch) return false;
  launchDelay -= dt;
  PlaceAt(launchHoldPosition);
  if (launchDelay > 0) {
    FaceDirection();
    return true;
  }
  // The clock restarts so that the wait is not charged to the 1 s flight.
  counttime = 0;
  waitingToLaunch = false;
  RestoreCollider(colliderEnabledBeforeLaunch);
  ResumeTrail();
  return false;
}

bool 飞剑射弹::RunHover(float dt) {
  if (!hovering) return false;
  hoverSpreadTime += dt;
  hoverTime += dt;
  const float t = std::clamp(hoverSpreadTime / hoverSpreadDuration, 0.0f, 1.0f);
  // Smoothstep: the glide starts and ends gently. At a quarter of the time s is 0.1875 - 0.03125 =
  // 0.156, at half it is 0.5, and at the end it is 1, which starts the bobbing.
  const float s = 3 * t * t - 2 * t * t * t;
  engine::Vec2 p = hoverStart + (hoverCenter - hoverStart) * s;
  if (s >= 1) p.y += hoverAmplitude * std::sin(hoverPhase + hoverTime * hoverFrequency);
  PlaceAt(p);
  if (waitingToFall) {
    fallDelay -= dt;
    if (fallDelay <= 0) {
      // Clearing `hovering` makes this method return false, so the frame goes on past the hover
      // instead of waiting for the next one.
      hovering = waitingToFall = false;
      speed = fallSpeed;
      direction = {0, -1};
      counttime = 0;
      RestoreCollider(colliderEnabledBeforeFollow);
      ResumeTrail();
    }
  }
  FaceDirection();
  return hovering;
}

bool 飞剑射弹::RunFollow(float dt) {
  if (!followingSource) return false;
  followTimeRemaining -= dt;
  engine::Transform* t = followTarget.Get();
  if (t && followTimeRemaining > 0) {
    PlaceAt(t->position().xy() + followOffset);
    FaceDirection();
    return true;
  }
  EndRelativeFollow();
  return false;
}

void 飞剑射弹::EndRelativeFollow() {
  followTarget = nullptr;
  followingSource = false;
  RestoreCollider(colliderEnabledBeforeFollow);
  ResumeTrail();
}

void 飞剑射弹::Fly(float dt) {
  // Direction (0, -1) at speed 20 over 0.02 s gives a move of 0.4 downward. For a tiny move the
  // unit vector is left at zero, which avoids dividing by a length near 0.
  const engine::Vec2 movement = direction * (speed * dt);
  const float distance = movement.Length();
  const engine::Vec2 moveDir = distance <= kMinMove ? engine::Vec2{} : movement / distance;
  if (!TryMoveAndStop(moveDir, distance)) MoveBy(movement);
}

// The end-of-frame checks. Static walls make no contact with the kinematic sword; the test
// matters for swords on a dynamic body and for ground that moves.
void 飞剑射弹::normal() {
  EnsureCollider();
  const engine::Collider2D* c = bulletCollider.Get();
  // A stop made by Fly earlier in this frame is left alone; a second one would play the impact
  // effect twice.
  if (!stopped && c && c->IsTouchingLayers(bulletGround)) {
    StopAtWall(Here());
    return;
  }
  if (counttime > kFlightLifetime) Destroy();
}

// ---------------------------------------------------------------- casts and hits

bool 飞剑射弹::TryMoveAndStop(engine::Vec2 moveDir, float moveDistance) {
  const engine::Collider2D* c = bulletCollider.Get();
  if (moveDistance <= 0 || !c) return false;
  engine::ContactFilter2D walls;
  walls.useTriggers = false;
  walls.SetLayerMask(bulletGround);
  // One sweep finds the wall and the creatures before it (those beyond the wall are spared).
  engine::RaycastHit2D wall;
  const int n = c->CastUntil(moveDir, walls, wall, std::span<engine::RaycastHit2D>(moveHits), moveDistance,
                             Strikable());
  for (int i = 0; i < n; ++i) TryHitEnemy(moveHits[static_cast<size_t>(i)].collider);
  if (!wall) return false;
  const float d = wall.distance;
  // Worked out before MoveBy: without a rigid body that call shifts the transform at once, and
  // Here() would then count the distance twice. With a move of 0.4 and a wall at 0.15 the sword
  // covers 0.15.
  const engine::Vec2 at = Here() + moveDir * d;
  MoveBy(moveDir * d);
  StopAtWall(at);
  return true;
}

// `at`: where the sword ends up, which its body reaches at the next physics step.
void 飞剑射弹::StopAtWall(engine::Vec2 at) {
  stopped = true;
  PlayGroundImpactFx(at);
  engine::Destroy(gameObject(), kLingerAtWall);
}

void 飞剑射弹::HitEnemiesAlongMove(engine::Vec2 moveDir, float moveDistance) {
  const engine::Collider2D* c = bulletCollider.Get();
  if (moveDistance <= 0 || !c) return;
  const int n = c->Cast(moveDir, engine::ContactFilter2D::NoFilter(), std::span<engine::RaycastHit2D>(moveHits),
                        moveDistance, Strikable());
  for (int i = 0; i < n; ++i) TryHitEnemy(moveHits[static_cast<size_t>(i)].collider);
}

// Among the other projectiles in a swarm, most of what a sweep finds is nothing a sword strikes:
// those are left out before their exact test (the nearest kMoveHits rule still counts them).
飞剑射弹::StrikableTest 飞剑射弹::Strikable() const { return StrikableTest{this}; }

Mainbehavier* 飞剑射弹::HittableBody(engine::Collider2D* collision) const {
  if (!collision || collision == bulletCollider.Get()) return nullptr;
  Mainbehavier* body = collision->gameObject()->GetComponentInParent<Mainbehavier>();
  if (!body) return nullptr;
  engine::GameObject* ownerObject = owner.Get();
  if (ownerObject && body->gameObject() == ownerObject) return nullptr;
  // A blank opponent tag matches anyone. The tag decides only when there is no owner or the owner
  // has no body; otherwise the teams decide alone.
  const bool tagged = IsBlank(enemytag) || collision->gameObject()->CompareTag(enemytag) ||
                      body->gameObject()->CompareTag(enemytag);
  const Mainbehavier* ownerBody = ownerObject ? ownerObject->GetComponentInParent<Mainbehavier>() : nullptr;
  if (ownerBody && AreAllies(ownerBody->team, body->team)) return nullptr;
  if (!ownerBody && !tagged) return nullptr;
  return body;
}

void 飞剑射弹::TryHitEnemy(engine::Collider2D* collision) {
  if (!enabled()) return;
  Mainbehavier* body = HittableBody(collision);
  // RemembersHit both asks and records, so it has to come last: a collider that is refused has no
  // body to read an identity from.
  if (!body || !RemembersHit(body->GetInstanceID())) return;
  Remember(body->gameObject());
  attackTarget(body);
}

// Adds the identity; false when it was there already.
bool 飞剑射弹::RemembersHit(int64_t id) {
  // The list stays sorted for the binary search. With {3, 9}, id 5 gives {3, 5, 9} and true; id 9
  // gives false.
  auto it = std::lower_bound(hitTargetIds.begin(), hitTargetIds.end(), id);
  if (it != hitTargetIds.end() && *it == id) return false;
  hitTargetIds.insert(it, id);
  return true;
}

bool 飞剑射弹::AreAllies(Team first, Team second) {
  if (first == second) return true;
  const bool firstSide = first == Team::Friend || first == Team::Player;
  const bool secondSide = second == Team::Friend || second == Team::Player;
  return firstSide && secondSide;
}

void 飞剑射弹::OnTriggerEnter2D(engine::Collider2D* other) {
  BulletCode::OnTriggerEnter2D(other);
  if (!followingSource && !waitingToLaunch) TryHitEnemy(other);
}

void 飞剑射弹::OnTriggerStay2D(engine::Collider2D* other) {
  if (!followingSource && !waitingToLaunch) TryHitEnemy(other);
}

// ---------------------------------------------------------------- presentation and helpers

void 飞剑射弹::FaceDirection() {
  const float a = std::atan2(direction.y, direction.x) * engine::kRad2Deg;
  if (engine::Rigidbody2D* body = rb.Get()) body->SetRotation(a);
  else transform()->SetRotation(engine::Quat::AngleZ(a));
}

void 飞剑射弹::PlayGroundImpactFx(engine::Vec2 at) {
  FXManager* fx = FXManager::instance.Get();
  if (groundImpactFxName.empty() || !fx) return;
  if (engine::GameObject* o = fx->PlayFX(groundImpactFxName, engine::Vec3{at.x, at.y, 0})) engine::Destroy(o, 3);
}

engine::Vec2 飞剑射弹::Here() const { return transform()->position().xy(); }

// Places the sword directly, for the waiting phases; the flight uses MoveBy, whose body move is
// carried out in the physics step.
void 飞剑射弹::PlaceAt(engine::Vec2 p) {
  if (engine::Rigidbody2D* body = rb.Get()) body->SetPosition(p);
  else transform()->SetPosition({p.x, p.y, transform()->position().z});
}

void 飞剑射弹::MoveBy(engine::Vec2 delta) {
  const engine::Vec2 to = Here() + delta;
  if (engine::Rigidbody2D* body = rb.Get()) body->MovePosition(to);
  else transform()->SetPosition({to.x, to.y, transform()->position().z});
}

void 飞剑射弹::SwitchColliderOff(bool& saved) {
  engine::Collider2D* c = bulletCollider.Get();
  if (!c) return;
  saved = c->enabled();
  c->SetEnabled(false);
}

// Puts back the state saved at switch-off instead of simply enabling, so a collider that was off
// before stays off.
void 飞剑射弹::RestoreCollider(bool saved) {
  if (engine::Collider2D* c = bulletCollider.Get()) c->SetEnabled(saved);
}

void 飞剑射弹::PauseTrail() {
  trail = GetComponent<engine::TrailRenderer>();
  if (engine::TrailRenderer* t = trail.Get()) {
    t->emitting = false;
    t->Clear();
  }
}

void 飞剑射弹::ResumeTrail() {
  trail = GetComponent<engine::TrailRenderer>();
  if (engine::TrailRenderer* t = trail.Get()) {
    // Cleared before emission resumes, so that no streak joins the waiting place to the flight.
    t->Clear();
    t->emitting = true;
  }
}
