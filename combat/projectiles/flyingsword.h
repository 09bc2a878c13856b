// 飞剑射弹: the flying sword. Unlike the other projectiles it moves by casting its own collider along
// each frame's move: it hits every creature the move passes (also between frames, so a fast sword
// does not skip a thin target), stops at the first wall in its way (creatures behind it are
// spared), and hits each creature at most once in its life, known by the body's identity rather
// than its name. Whom it may hit: with an owner body, everyone not allied to it (Friend and Player
// are allies); without one, only colliders or bodies carrying the opponent tag.
//
// Phases before the flight, each with the collider switched off and the trail stopped and cleared:
// riding along with a target (FollowRelativeTo), held in place (HoldBeforeLaunch), hovering in a
// formation (HoverAt, ended only by FallDown). A flight lasts at most 1 s; a sword that stops at a
// wall plays its impact effect ("发射") and lingers 2 s.
//
// Lifecycle: Awake finds the collider and the rigid body (adding a kinematic one, with gravity 0,
// continuous collision and interpolation). The frame step runs the phases and the flight; the body
// is moved through its position move from where the transform shows it, which interpolation keeps
// current between physics steps. A kinematic sword makes no contacts with static walls: only its
// cast stops it there.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "combat/projectiles/bulletcode.h"

namespace engine {
class Rigidbody2D;
class TrailRenderer;
}  // namespace engine

class 飞剑射弹 : public BulletCode {
  VEL_COMPONENT(飞剑射弹, BulletCode)

 public:
  static constexpr float kFlightLifetime = 1;
  static constexpr float kLingerAtWall = 2;
  static constexpr int kMoveHits = 32;
  using Team = Mainbehavier::Team;

  飞剑射弹();

  // ---------------------------------------------------------------- fields, in declaration order
  float speed = 0;
  std::string groundImpactFxName;
  float counttime = 0;
  bool stopped = false;
  bool followingSource = false;
  bool waitingToLaunch = false;
  bool hovering = false;
  bool waitingToFall = false;
  bool colliderEnabledBeforeFollow = true;
  bool colliderEnabledBeforeLaunch = true;
  float followTimeRemaining = 0;
  float launchDelay = 0;
  float hoverSpreadDuration = 0.01f;
  float hoverSpreadTime = 0;
  float hoverAmplitude = 0;
  float hoverFrequency = 0;
  float hoverPhase = 0;
  float hoverTime = 0;
  float fallDelay = 0;
  float fallSpeed = 0;
  engine::Ref<engine::Transform> followTarget;
  engine::Vec2 followOffset;
  engine::Vec2 launchHoldPosition;
  engine::Vec2 hoverStart, hoverCenter;
  engine::Ref<engine::TrailRenderer> trail;
  engine::Ref<engine::Rigidbody2D> rb;
  std::vector<int64_t> hitTargetIds;  // sorted: the bodies already hit
  std::array<engine::RaycastHit2D, kMoveHits> moveHits{};

  // ---------------------------------------------------------------- interfaces
  // Not normalised: the vector's length scales the flight speed.
  void SetDirection(engine::Vec2 dir);
  void FollowRelativeTo(engine::Transform* target, engine::Vec2 relativeOffset, float duration);
  void HoldBeforeLaunch(float duration);
  void HoverAt(engine::Vec2 center, float spreadDuration, float amplitude, float frequency, float phase);
  void FallDown(float newSpeed, float delay);
  bool TryMoveAndStop(engine::Vec2 moveDir, float moveDistance);
  void HitEnemiesAlongMove(engine::Vec2 moveDir, float moveDistance);
  void TryHitEnemy(engine::Collider2D* collision);
  // The body behind `collision` when the sword may strike it at all (not its own collider or
  // owner, not an ally, tagged as its prey when it has no owner's side); whether it was struck
  // already is not asked.
  [[nodiscard]] Mainbehavier* HittableBody(engine::Collider2D* collision) const;
  // HittableBody as a sweep's question.
  struct StrikableTest {
    const 飞剑射弹* sword;
    bool operator()(const engine::Collider2D* c) const {
      return sword->HittableBody(const_cast<engine::Collider2D*>(c)) != nullptr;
    }
  };
  [[nodiscard]] StrikableTest Strikable() const;
  [[nodiscard]] static bool AreAllies(Team first, Team second);

  // ---------------------------------------------------------------- engine hooks
  void Awake() override;
  void Update() override;  // replaces the base step: the record keeps its armed direction
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<飞剑射弹>& t);

 private:
  void EnsureCollider();
  void EnsureRigidbody();
  void FaceDirection();
  void EndRelativeFollow();
  void normal();
  void PlayGroundImpactFx(engine::Vec2 at);
  // --- the frame step's phases; each returns true when the frame ends there
  bool RunHold(float dt);
  bool RunHover(float dt);
  bool RunFollow(float dt);
  void Fly(float dt);
  // --- helpers
  [[nodiscard]] engine::Vec2 Here() const;
  void PlaceAt(engine::Vec2 p);
  void MoveBy(engine::Vec2 delta);
  void SwitchColliderOff(bool& saved);
  void RestoreCollider(bool saved);
  void PauseTrail();
  void ResumeTrail();
  void StopAtWall(engine::Vec2 at);
  [[nodiscard]] bool RemembersHit(int64_t id);
};
