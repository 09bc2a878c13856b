// Vyrmoth, the wind dragon: a flying boss that hovers over the hero and fights in two stances. In the
// front stance only its head turns toward the hero, and it picks among a slam, a sweeping laser from
// its head, a rain of wind drops, a volley of charging wind bullets and a rise into a dive; in the
// side stance the whole dragon turns, and it lasers or rushes across the arena. Completed attacks add
// up (1 a front attack, 2 a side one, from 2 at the start) and at 9 the stance flips: the first front
// stance lasts 7 attacks, a side stance 5, later front stances 9; cancelled attacks do not count.
// Asleep it is invincible and plays "Hide"; the current hero coming within 10 units wakes it with a
// dive, and it stays invincible until that dive's clip ends it (`animStop`).
//
// This component sits beside a boss `Enemy` body, which gives it health, the boss bar, hits, the
// `Target` and the attack start that arms every attack area (the laser's hit box among them). It
// moves its object directly (positions, velocity, gravity, damping) and drives the animator.
//
// Lifecycle: Awake is the set-up (the body made invincible, its attack element 风, the head's and its
// own scales remembered, the boss music started, "Hide" played). Each physics step runs the decision
// step, then the rest of the step: the rain, the waking, the facing, the hover and the current
// attack. Each frame holds a woken body's anger at 10 and keeps its particle shape a hemisphere.
// Warning: put the `Enemy` before this component on the object. Components step in the order they
// were added, and the body's step sets the horizontal velocity from its forces; after it, the hover
// adds its small push on top (the hover drifts slowly sideways and the attacks carry the dragon).
//
// Content: the animator offers the state "Hide", the triggers "attack", "front" and "side" and the integer "attacktype" (1-5; the dive clip is 5,
// also for the waking dive). Clips raise `enablelaser`, `disablelaser`, `animStop`,
// `SummonWindBullet`, `scream` and the body's `StartAttacking`, and may raise `caluc`, `rotate`,
// `playmusic` and `LocateTarget` (two floats). `attackarea` must also be one of the body's attack
// areas, so that the beam strikes; it hangs under `head`, at the mouth.
//
// Beyond the bare rules, and why:
// - A fallen dragon (health 0, dissolving until the body destroys it) stops: its beam goes out, the
//   rain stops, nothing more is spawned, and it drops; it would otherwise go on hurting the heroes
//   for the second and a half the body takes to die, and could fell the team after it had won.
// - The beam's hit box is turned along the beam each step, and collapses when the beam goes out.
//   The head's turn only matches the beam in the front stance: in the side stance the box would
//   point a quarter turn off (and, facing left, be mirrored across the horizontal), and a box left
//   at the last beam's length would strike along an invisible beam at the next slam or rush.
// - A dive attack that ends without its clip's `animStop` (a clip without the event, an animator
//   held still) ends the invincibility with it: otherwise the boss could never be hurt again.
// - Every reference (target, hero, head, box, beam, effects, templates, music) is checked where it
//   is used; a missing one makes the step that needs it do nothing.
#pragma once

#include <string>

#include "combat/body/enemy.h"
#include "engine/core/scene.h"

namespace engine {
class Animator;
class BoxCollider2D;
class CircleCollider2D;
class Rigidbody2D;
class Sprite;
}  // namespace engine

class 射弹移动轨迹;

class Vyrmoth : public engine::Component {
  VEL_COMPONENT(Vyrmoth, engine::Component)

 public:
  using Element = Mainbehavier::Element;

  // Attacks by `attacktype`: the front stance's five and the waking dive, the side stance's two.
  enum FrontAttack { kSlam = 1, kLaser = 2, kWindRain = 3, kWindBullets = 4, kRiseAndDive = 5, kDive = 6 };
  enum SideAttack { kSideLaser = 1, kRush = 2 };

  static constexpr int kStanceSwitchCount = 9;
  static constexpr float kWakeDistance = 10;
  static constexpr float kNearDistance = 6;  // a target this near draws the next attack at once
  static constexpr float kAttackCooldown = 3;
  static constexpr float kRainDuration = 13;
  static constexpr float kRainInterval = 0.2f;
  static constexpr float kDiveHold = 5;  // the dive's clock starts here, whichever attack dives
  static constexpr float kDiveFollowEnd = 8.2f;
  static constexpr float kBeamWidth = 3;
  static constexpr float kBeamReach = 60;

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<::Enemy> maincode;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::CircleCollider2D> coll;
  engine::Ref<engine::GameObject> target;  // the body's `Target`, copied each step
  float speed = 0;                         // hover acceleration; the hover uses twice this
  float rushspeed = 0;
  float laserdirection = 0;       // degrees: the beam's base angle
  float laserdirectionextra = 0;  // degrees: the sweep added while firing
  float initialrotation = 0;      // the beam's rest angle for the current attack
  float attackcd = 0;             // seconds idle since the last attack
  float attacktime = 0;           // seconds left in the current attack; idle at 0 or less
  float attackduration = 0;       // seconds into the current attack
  float count = 0;                // physics steps since the beam last struck
  float raintime = 0;             // seconds of rain left
  float raincount = 0;            // seconds since the last drop
  bool rain = false;
  float targetheight = 0;  // hover height above the target
  float direction = 0;     // the body's facing, copied each step
  engine::Vec3 scale;      // the head's local scale when created
  engine::Vec3 selfscale;  // its own local scale when created
  engine::Ref<engine::GameObject> head;
  engine::Ref<engine::BoxCollider2D> attackarea;  // the beam's hit box (hides the class ::attackarea)
  engine::AssetRef<engine::Template> energyball;  // wind drops and wind bullets
  engine::Ref<engine::GameObject> shooteffect;
  engine::Ref<engine::GameObject> shooteffectend;
  engine::AssetRef<engine::Sprite> sprite;   // a wind drop's look
  engine::AssetRef<engine::Sprite> sprite2;  // a wind bullet's look
  int attacktype = 0;  // front 1-6, side 1-2; 0 after a cancelled attack
  int mainrotation = 0;
  int attackcount = 0;  // the stance counter
  engine::Ref<engine::GameObject> laser;  // the beam, a line renderer
  bool laserattack = false;
  engine::Quat rotation1;  // the head rotation last applied (not in the state dump: a rotation)
  engine::LayerMask ground;
  bool rotateable = false;
  bool side = false;
  engine::Vec2 targetposition;

  // ---------------------------------------------------------------- clip events
  void playmusic();
  void enablelaser();
  void disablelaser();
  void animStop();
  void SummonWindBullet();
  void scream();
  void caluc();
  void rotate();
  void LocateTarget(float x, float y);

  // ---------------------------------------------------------------- internal operations
  void StartAttack(int a);
  void moveto(engine::Vec2 point, float speed1);
  void shotinglaser(float preparetime, float attackinterval, float offset);
  void resetstatus();
  void changestate();
  void windrainfall();
  void windrain();
  射弹移动轨迹* GenerationWindBullet(engine::Vec2 _position, const std::string& tag, float direction1, float speed1,
                                     float strength);

  // ---------------------------------------------------------------- engine hooks
  void Awake() override;        // the set-up
  void Update() override;       // the anger hold and the particle shape
  void FixedUpdate() override;  // the decision step and the rest of the step

  static void Reflect(engine::TypeBuilder<Vyrmoth>& t);

 private:
  [[nodiscard]] static float Step();
  [[nodiscard]] engine::Vec2 Position() const;
  [[nodiscard]] engine::GameObject* Target() const { return target.Get(); }
  [[nodiscard]] bool detectaction(::Enemy& body);
  void Wake(::Enemy& body);
  void Face(::Enemy& body);
  void Hover();
  void AttackStep(::Enemy& body);
  void MoveToward(engine::Vec2 point, float share);
  void PlaceAt(engine::Vec2 point);
  void SetGravity(float g);
  void SetDamping(float d);
  void Fall();
  // --- the slam (vyrmoth_slam.cpp)
  [[nodiscard]] bool AimSlam();
  void SlamStep();
  // --- the rise and the dive (vyrmoth_dive.cpp)
  void RiseStep();
  void DiveStep(::Enemy& body);
  void StartDive(::Enemy& body);
  // --- the rush (vyrmoth_rush.cpp)
  void RushStep(::Enemy& body);
  // --- the rain (vyrmoth_wind.cpp)
  void RainStep();
  // --- the beam (vyrmoth_laser.cpp)
  void FireBeam(::Enemy& body, float aim, float attackinterval);
  void EaseBeamWidths(float toward);
  void SweepBeam(float aim);
  void FitBeamBox(engine::Vec2 from, engine::Vec2 end, float beam);
  void CollapseBeamBox();
  void ShowBeamEffects(bool shown);
  void TurnHead(float offset);

  bool fallen_ = false;
  bool diving_ = false;  // from a dive's start until its end (`animStop`) made the body vulnerable
};
