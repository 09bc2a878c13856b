// A hero's squad of drones (squaddrone.h): sent out to hover around the hero, moved to strike points
// around their aim, made to fire a volley and a finale (a burst, two lasers, a closing effect) and
// destroyed together. The squad is a plain member of its kit; its routines run on the kit's object.
//
// Call order for a full attack: SendMultiDrawnToTarget (the drones fly out and hover),
// ActivateDrawns (they fly to their strike points), CommandDrawnsToAttack (one volley, then the
// finale, which destroys the squad). `Drawns` only grows between two KillDrawns.
//
// Every list holds weak references: a drone destroyed by anything else reads as empty and is
// skipped. Two faults of the plain sequence are mended here:
// - a finale that finds no drone left after one of its waits (another finale destroyed the squad)
//   ends there, instead of picking a drone out of an emptied list;
// - the burst's budget falls by the frame time, so while the game is paused it would never run out
//   and a bullet would be spawned every second frame for as long as the pause lasts: a paused frame
//   fires nothing.
#pragma once

#include <vector>

#include "engine/core/routine.h"
#include "roster/drones/dronesquadhost.h"

class SquadDrone;

class DroneSquad {
 public:
  using DroneList = std::vector<engine::Ref<engine::GameObject>>;

  static constexpr int kSquadSize = 7;
  static constexpr float kHoverHalfWidth = 4, kHoverLow = 2, kHoverHigh = 4;
  static constexpr float kStrikeHalfWidth = 5, kStrikeLow = 2, kStrikeHigh = 4;
  static constexpr float kBulletFactor = 0.2f;
  static constexpr float kLaserFactor = 4.6f;
  static constexpr float kFinaleBudget = 0.3f;
  static constexpr float kBeforeLasers = 0.1f, kBeforeClosing = 0.2f, kBeforeKill = 0.1f;
  static constexpr float kGearLifetime = 1;  // "齿轮特效" and "大齿轮特效"
  static constexpr float kShotLifetime = 3;  // "冲击", "发射" and "蓄力"
  static constexpr const char* kGear = "齿轮特效";
  static constexpr const char* kLargeGear = "大齿轮特效";
  static constexpr const char* kImpact = "冲击";

  explicit DroneSquad(DroneSquadHost& host) : host_(host) {}
  DroneSquad(const DroneSquad&) = delete;
  DroneSquad& operator=(const DroneSquad&) = delete;

  DroneList Drawns;

  // Spawns a drone at the hero that flies to `position` once its first frame runs, armed with the
  // body's ATK x ATKpercent / 100. Nothing without a drone template.
  engine::GameObject* SendDrawn(engine::Vec2 position, engine::Vec2 targetposition);
  // Sends `count` drones to hover around the hero, aimed at the closest target; the gear effect
  // shows whether a target was found or not, and without one nothing is sent.
  void SendMultiDrawnToTarget(int count = kSquadSize);
  // One drone the same way, kept out of the squad; empty without a target.
  engine::GameObject* SendDrawnToTarget();
  void ActivateDrawns() { ActivateDrawns(Drawns); }
  void ActivateDrawns(const DroneList& list);
  void CommandDrawnsToAttack();
  void CommandDrawnToAttack(engine::GameObject* drone);
  void CommandDrawnToLaser(engine::GameObject* drone);
  engine::Routine DrawnsShootBullet(float time);
  void KillDrawns() { KillDrawns(Drawns); }
  static void KillDrawns(DroneList& list);

 protected:
  [[nodiscard]] engine::Vec2 HeroPosition();
  // The current target's position when the body has one, else the drone's own aim point.
  [[nodiscard]] engine::Vec2 AimOf(const SquadDrone& drone);
  static void PlayEffect(const char* name, engine::Vec2 at, float lifetime);
  static void PlayEffect(const std::string& name, engine::Vec2 at, float lifetime) {
    PlayEffect(name.c_str(), at, lifetime);
  }
  // A uniformly picked entry (possibly one destroyed meanwhile, which then reads as empty).
  engine::GameObject* PickDrawn();
  [[nodiscard]] bool AnyLive() const;

  DroneSquadHost& host_;
};

// Ravelle启行's squad also has the two-drone assist strike and the full squad sequence.
class RavelleSquad : public DroneSquad {
 public:
  static constexpr float kAssistReach = 15, kAssistHeight = 10;
  static constexpr int kAssistVolleys = 20;
  static constexpr float kAssistBulletFactor = 1.2f;
  static constexpr float kAssistHomingFactor = 0.2f;
  static constexpr const char* kMuzzle = "发射";

  explicit RavelleSquad(RavelleSquadHost& host) : DroneSquad(host), ravelle_(host) {}

  // Two drones cross over the hero, each firing `kAssistVolleys` volleys. Neither joins the squad.
  void RavelleSendDrawn();
  engine::Routine DrawnAttack(int time, engine::Ref<engine::GameObject> drone);
  engine::Routine RavelleUlt();

 private:
  RavelleSquadHost& ravelle_;
};
