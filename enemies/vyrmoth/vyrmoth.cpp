// The dragon's set-up, its steps (decision, waking, facing, hover, the attack of the moment), the
// attack start and end, the stance counter and its small clip events. The attacks' own steps are
// in vyrmoth_slam.cpp, vyrmoth_dive.cpp, vyrmoth_rush.cpp, vyrmoth_wind.cpp and vyrmoth_laser.cpp.
#include "enemies/vyrmoth/vyrmoth.h"

#include <cmath>

#include "combat/audio/audiomanager.h"
#include "combat/fx/fxmanager.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/flow/gamemanager.h"

VEL_REGISTER_COMPONENT(Vyrmoth);

namespace {
constexpr float kFrontRest = -90;  // the beam's rest angle in the front stance: straight down
constexpr float kSideRight = 0, kSideLeft = -180;
// Seconds an attack may last. The last one is the default, kept by the side attacks and by the
// front ones that set no time of their own.
constexpr float kSlamTime = 3, kLaserTime = 5, kRiseAndDiveTime = 10, kAttackTime = 6;
constexpr float kIdleHeight = 4, kAttackHeight = 2;
constexpr float kHoverStop = 0.1f;
constexpr float kRestDamping = 1;
constexpr int kScreamEffect = 2;
const engine::Vec2 kSideCircleOffset{-2.49f, -0.24f};
constexpr float kSideCircleRadius = 2.73f;
const engine::Vec2 kFrontCircleOffset{0.09f, -0.53f};
constexpr float kFrontCircleRadius = 1.87f;
constexpr float kFallenGravity = 3;
}  // namespace

void Vyrmoth::Reflect(engine::TypeBuilder<Vyrmoth>& t) {
  t.Field("maincode", &Vyrmoth::maincode)
      .Field("anim", &Vyrmoth::anim)
      .Field("rb", &Vyrmoth::rb)
      .Field("coll", &Vyrmoth::coll)
      .Field("target", &Vyrmoth::target)
      .Field("speed", &Vyrmoth::speed)
      .Field("rushspeed", &Vyrmoth::rushspeed)
      .Field("laserdirection", &Vyrmoth::laserdirection)
      .Field("laserdirectionextra", &Vyrmoth::laserdirectionextra)
      .Field("initialrotation", &Vyrmoth::initialrotation)
      .Field("attackcd", &Vyrmoth::attackcd)
      .Field("attacktime", &Vyrmoth::attacktime)
      .Field("attackduration", &Vyrmoth::attackduration)
      .Field("count", &Vyrmoth::count)
      .Field("raintime", &Vyrmoth::raintime)
      .Field("raincount", &Vyrmoth::raincount)
      .Field("rain", &Vyrmoth::rain)
      .Field("targetheight", &Vyrmoth::targetheight)
      .Field("direction", &Vyrmoth::direction)
      .Field("scale", &Vyrmoth::scale)
      .Field("selfscale", &Vyrmoth::selfscale)
      .Field("head", &Vyrmoth::head)
      .Field("attackarea", &Vyrmoth::attackarea)
      .Field("energyball", &Vyrmoth::energyball)
      .Field("shooteffect", &Vyrmoth::shooteffect)
      .Field("shooteffectend", &Vyrmoth::shooteffectend)
      .Field("sprite", &Vyrmoth::sprite)
      .Field("sprite2", &Vyrmoth::sprite2)
      .Field("attacktype", &Vyrmoth::attacktype)
      .Field("mainrotation", &Vyrmoth::mainrotation)
      .Field("attackcount", &Vyrmoth::attackcount)
      .Field("laser", &Vyrmoth::laser)
      .Field("laserattack", &Vyrmoth::laserattack)
      .Field("ground", &Vyrmoth::ground)
      .Field("rotateable", &Vyrmoth::rotateable)
      .Field("side", &Vyrmoth::side)
      .Field("targetposition", &Vyrmoth::targetposition);
  // Registered by name so that the clips' events can reach them.
  t.Method("playmusic", &Vyrmoth::playmusic)
      .Method("enablelaser", &Vyrmoth::enablelaser)
      .Method("disablelaser", &Vyrmoth::disablelaser)
      .Method("animStop", &Vyrmoth::animStop)
      .Method("SummonWindBullet", &Vyrmoth::SummonWindBullet)
      .Method("scream", &Vyrmoth::scream)
      .Method("caluc", &Vyrmoth::caluc)
      .Method("rotate", &Vyrmoth::rotate)
      .Method("LocateTarget", &Vyrmoth::LocateTarget);
}

// ---------------------------------------------------------------- set-up and steps

void Vyrmoth::Awake() {
  anim = GetComponent<engine::Animator>();
  maincode = GetComponent<::Enemy>();
  if (::Enemy* body = maincode.Get()) {
    body->isInvincible = true;  // until its first dive ends
    body->currentElement = Element::风;
  }
  rb = GetComponent<engine::Rigidbody2D>();
  coll = GetComponent<engine::CircleCollider2D>();
  targetheight = kIdleHeight;
  // The resting scales of head and body are kept before anything mirrors them; facing is worked
  // out from these and not from the current scale, so flips do not add up.
  if (engine::GameObject* h = head.Get()) scale = h->transform()->localScale();
  selfscale = transform()->localScale();
  // Starting at 2 and not at 0 brings the first change of stance two front attacks sooner.
  attackcount = 2;
  rotateable = true;
  side = false;
  mainrotation = 1;
  playmusic();
  if (engine::Animator* a = anim.Get()) a->Play("Hide");
}

void Vyrmoth::Update() {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  if (body->anger > 0) body->anger = 10;  // once woken it never calms down
  if (engine::ParticleSystem* p = body->particle.Get()) p->shapeType = engine::ParticleSystemShapeType::Hemisphere;
}

// Runs after the body's own physics step (see the header's warning).
void Vyrmoth::FixedUpdate() {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  // `fallen_` stays set, so a body that took hits again would still not resume its attacks.
  if (fallen_ || !body->TakesHits()) {
    Fall();
    return;
  }
  // The order matters: a rain under way and the waking test run even without a target, so a dragon
  // that has none can still be woken. Facing and movement need the target and come after the
  // return.
  const bool hasTarget = detectaction(*body);
  if (rain) windrainfall();
  Wake(*body);
  if (!hasTarget) return;
  Face(*body);
  if (attacktime <= 0) {
    Hover();
  } else {
    AttackStep(*body);
  }
}

float Vyrmoth::Step() { return engine::Time::fixedDeltaTime(); }

engine::Vec2 Vyrmoth::Position() const { return transform()->position().xy(); }

// The decision: false (and the dragon stopped) while the body has no target.
bool Vyrmoth::detectaction(::Enemy& body) {
  // Copied from the body each step, so the helpers called later in the step work on the same
  // target.
  target = body.Target;
  if (!Target()) {
    if (engine::Rigidbody2D* r = rb.Get()) r->SetVelocity({0, 0});
    return false;
  }
  direction = body.direction;
  // One timer counts down to the end of the attack while the other counts up from its start.
  if (attacktime > 0) {
    attacktime -= Step();
    attackduration += Step();
    if (attacktime <= 0) {
      // Reset comes first, while `attacktype` and `side` still describe the attack that ended;
      // changestate may then flip the stance.
      resetstatus();
      changestate();
    }
    return true;
  }
  attackcd += Step();
  // A near target fills the cooldown at once, so attacks follow one another without the usual
  // wait.
  if (engine::Vec2::Distance(Target()->transform()->position().xy(), Position()) <= kNearDistance)
    attackcd = kAttackCooldown;
  if (attackcd >= kAttackCooldown) {
    attackcd = 0;
    // The upper bound is left out: 1 or 2 in the side stance, 1 to 5 in the front one.
    StartAttack(side ? engine::Random::Range(1, 3) : engine::Random::Range(1, 6));
  }
  return true;
}

// The current hero coming near wakes a sleeping dragon with a dive. No hero (none fielded yet, or
// the game manager gone) wakes nothing.
void Vyrmoth::Wake(::Enemy& body) {
  if (body.anger > 0) return;
  const gamemanager* gm = gamemanager::instance.Get();
  const engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  if (!hero) return;
  if (engine::Vec2::Distance(hero->transform()->position().xy(), Position()) > kWakeDistance) return;
  body.anger = 10;
  // Coming after the decision, this dive replaces an attack drawn earlier in the same step.
  StartAttack(kDive);
}

// The front stance mirrors the head alone, the side stance the whole body. `mainrotation` can turn
// the picture against the target: at -1, with the target on the right, the factor is 1 * -1 = -1,
// while the body's `direction` stays 1.
void Vyrmoth::Face(::Enemy& body) {
  const float toward = Target()->transform()->position().x > Position().x ? 1.0f : -1.0f;
  const float m = static_cast<float>(mainrotation);
  engine::GameObject* h = head.Get();
  if (!side) {
    // With turning locked the head follows `mainrotation` alone, whichever side the target is on.
    if (h) h->transform()->SetLocalScale({scale.x * (rotateable ? toward * m : m), scale.y, scale.z});
    if (rotateable) body.direction = toward;
  } else if (rotateable) {
    if (h) h->transform()->SetLocalScale(scale);
    transform()->SetLocalScale({selfscale.x * toward * m, selfscale.y, selfscale.z});
    body.direction = toward;
  }
}

void Vyrmoth::Hover() {
  const engine::Vec3 t = Target()->transform()->position();
  targetposition = {t.x, t.y + targetheight};
  // Inside the small stop distance no push is added, so it does not jitter around the point; the
  // drag slows what speed is left.
  if (engine::Vec2::Distance(Position(), targetposition) > kHoverStop) moveto(targetposition, speed * 2);
}

void Vyrmoth::AttackStep(::Enemy& body) {
  // The two stances share the numbers from 1 up, so `attacktype` has a meaning only together with
  // `side`. A side attack must not reach the switch below.
  if (side) {
    if (attacktype == kSideLaser) {
      // Face has already run in this step, so the dragon turns to its target once more before the
      // lock holds. The lock and the heavier drag last until resetstatus.
      rotateable = false;
      SetDamping(5);
      shotinglaser(0.5f, 8, 0);
    } else if (attacktype == kRush) {
      RushStep(body);
    }
    return;
  }
  switch (attacktype) {
    case kSlam: SlamStep(); break;
    case kLaser:
      shotinglaser(1.2f, 8, 90);
      rotateable = false;
      break;
    case kWindRain: RainStep(); break;
    case kRiseAndDive: RiseStep(); break;
    case kDive: DiveStep(body); break;
    default: break;  // the wind bullets come from their clip's events
  }
}

// ---------------------------------------------------------------- attack start and end

void Vyrmoth::StartAttack(int a) {
  targetheight = kAttackHeight;
  attacktype = a;
  attackduration = 0;
  // The beam starts level in the side stance, at 0 or -180 degrees by the body's direction, and at
  // -90 in the front one.
  initialrotation = laserdirection = side ? (direction >= 0 ? kSideRight : kSideLeft) : kFrontRest;
  attacktime = kAttackTime;
  SetGravity(0);
  bool starts = true, trigger = true;
  if (!side) {
    switch (a) {
      case kSlam:
        attacktime = kSlamTime;
        // The slam goes ahead only if AimSlam accepts; a refusal takes the cancel path below.
        starts = AimSlam();
        break;
      case kLaser: attacktime = kLaserTime; break;
      case kWindRain:
        // A rain still falling from an earlier attack is not restarted or extended: the draw is
        // cancelled.
        if (rain) {
          starts = false;
        } else {
          attacktime = kAttackTime;
          raintime = kRainDuration;
        }
        break;
      case kRiseAndDive:
        attacktime = kRiseAndDiveTime;
        // The two diving attacks skip the animator's attack trigger, yet they are still announced
        // by the event below.
        trigger = false;
        break;
      case kDive: trigger = false; break;
      default: break;
    }
  }
  if (!starts) {
    // Cancelled: no clip, no count; the next draw comes at once when the target is near, else in 3 s.
    attacktype = 0;
    attackcd = 0;
    attacktime = 0;
    return;
  }
  engine::GameEvents::Emit("boss_attack", {{"boss", gameObject()->name()},
                                           {"stance", side ? "side" : "front"},
                                           {"attacktype", a}});
  if (!trigger) return;
  if (engine::Animator* an = anim.Get()) {
    an->SetTrigger("attack");
    an->SetInteger("attacktype", a);
  }
}

void Vyrmoth::resetstatus() {
  // Undoes what any of the attacks may have changed, without asking which one ran, so each attack
  // starts from the same resting state.
  SetGravity(0);
  targetheight = kIdleHeight;
  if (engine::GameObject* l = laser.Get()) {
    l->SetActive(false);
    // The line is switched off apart from its object, so activating the object again shows no beam
    // before the line is enabled.
    if (auto* line = l->GetComponent<engine::LineRenderer>()) line->SetEnabled(false);
  }
  CollapseBeamBox();
  SetDamping(kRestDamping);
  mainrotation = 1;
  rotateable = true;
  // Drops the side stance's mirroring. If that stance goes on, Face mirrors the body again in this
  // step; if the front stance follows, the body stays at rest scale and only the head turns.
  transform()->SetLocalScale(selfscale);
  rushspeed = 0;
  if (diving_ && (attacktype == kRiseAndDive || attacktype == kDive)) {
    // The dive's clip never ended it: the dive ends with its attack.
    diving_ = false;
    if (::Enemy* body = maincode.Get()) body->isInvincible = false;
  }
}

void Vyrmoth::changestate() {
  // Side attacks count double, so from 0 a side stance lasts half as many attacks: four in front
  // weigh as much as two from the side.
  attackcount += side ? 2 : 1;
  if (attackcount < kStanceSwitchCount) return;
  attackcount = 0;
  side = !side;
  engine::CircleCollider2D* circle = coll.Get();
  // The hit circle has to follow the picture, whose body lies elsewhere and is wider in the side
  // stance.
  if (circle) {
    circle->SetOffset(side ? kSideCircleOffset : kFrontCircleOffset);
    circle->SetRadius(side ? kSideCircleRadius : kFrontCircleRadius);
  }
  if (engine::Animator* a = anim.Get()) a->SetTrigger(side ? "side" : "front");
  engine::GameEvents::Emit("boss_stance", {{"boss", gameObject()->name()}, {"stance", side ? "side" : "front"}});
}

// ---------------------------------------------------------------- movement

void Vyrmoth::moveto(engine::Vec2 point, float speed1) {
  engine::Rigidbody2D* r = rb.Get();
  if (!r) return;
  const engine::Vec2 to = point - Position();
  const float theta = std::atan2(to.y, to.x);
  // Adds to the velocity instead of setting it, so this is an acceleration: a `speed1` of 10 with
  // a step of 0.02 s adds 0.2 units per second each call. On the point itself atan2(0, 0) is 0 and
  // the push would go right.
  r->SetVelocity(r->velocity() + engine::Vec2{std::cos(theta), std::sin(theta)} * (speed1 * Step()));
}

void Vyrmoth::MoveToward(engine::Vec2 point, float share) {
  const engine::Vec2 p = Position();
  // A share of the distance still left: 0.1 of 10 units moves 1, the next call 0.9. It slows as it
  // nears and, with a share below 1, does not quite arrive. The position is written directly, past
  // the velocity.
  PlaceAt(p + (point - p) * share);
}

void Vyrmoth::PlaceAt(engine::Vec2 point) { transform()->SetPosition({point.x, point.y, 0}); }

void Vyrmoth::SetGravity(float g) {
  if (engine::Rigidbody2D* r = rb.Get()) r->SetGravityScale(g);
}

void Vyrmoth::SetDamping(float d) {
  if (engine::Rigidbody2D* r = rb.Get()) r->SetLinearDrag(d);
}

void Vyrmoth::rotate() {
  if (!rotateable || !Target()) return;
  const float toward = Target()->transform()->position().x > Position().x ? 1.0f : -1.0f;
  // Turns the whole body in either stance, without `mainrotation` and without touching the body's
  // `direction`.
  transform()->SetLocalScale({std::fabs(selfscale.x) * toward, selfscale.y, selfscale.z});
}

// Once: the beam out, the rain stopped, the attack dropped; then it falls with nothing to decide.
void Vyrmoth::Fall() {
  if (fallen_) return;
  fallen_ = true;
  laserattack = false;
  rain = false;
  // Cleared directly, not run out, so the dropped attack does not count toward a change of stance.
  attacktime = 0;
  if (engine::GameObject* l = laser.Get()) l->SetActive(false);
  CollapseBeamBox();
  ShowBeamEffects(false);
  if (engine::Rigidbody2D* r = rb.Get()) {
    r->SetVelocity({0, 0});
    // Attacks and their reset leave gravity at 0, so without this the body would hang in the air.
    r->SetGravityScale(kFallenGravity);
  }
}

// ---------------------------------------------------------------- small clip events

void Vyrmoth::playmusic() {
  // At creation the scene's music service may not be made yet: then there is nothing to start.
  if (AudioManager* music = AudioManager::instance.Get()) music->PlayMusic(0);
}

void Vyrmoth::enablelaser() {
  // A clip still playing may raise this event after the fall, which would light the beam again.
  if (fallen_) return;
  laserattack = true;
  if (auto* line = laser ? laser->GetComponent<engine::LineRenderer>() : nullptr) {
    line->SetEnabled(true);
    // At zero width the enabled line shows nothing until it is widened.
    line->startWidth = line->endWidth = 0;
  }
}

void Vyrmoth::disablelaser() {
  laserattack = false;
  // The line itself stays as it is; resetstatus hides it when the attack ends.
  CollapseBeamBox();
}

void Vyrmoth::scream() {
  const ::Enemy* body = maincode.Get();
  const engine::GameObject* at = body ? body->MainBody.Get() : nullptr;
  FXManager* fx = FXManager::instance.Get();
  // Placed at the body's MainBody object, not at the dragon's own position; without that object or
  // the effects service the scream shows nothing.
  if (at && fx) fx->PlayFX(kScreamEffect, at->transform()->position());
}

void Vyrmoth::caluc() {
  // Keeps the front beam pointing downward: -20 becomes -30 and -160 becomes -140. The side
  // stance's rest angles, 0 and -180, lie outside this range, so clamping them would bend the beam
  // off level.
  if (!side) laserdirection = std::clamp(laserdirection, -140.0f, -30.0f);
}

// Hover writes the same field, so a point set here lasts only while an attack is running.
void Vyrmoth::LocateTarget(float x, float y) { targetposition = {x, y}; }
