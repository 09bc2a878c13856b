// The projectile range "ProjectileRange" from content, run headless for one 60 s round: every kind
// the launcher fires lands its hits on the enemy dummies and never on a friendly one, and each
// projectile is gone within its kind's lifetime — watched frame by frame, one row per kind.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "combat/projectiles/bulletcode.h"
#include "combat/projectiles/electrolink.h"
#include "combat/projectiles/firebird.h"
#include "combat/projectiles/tornado.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

// Seconds from being fired to being gone, at most; the sword's include its phases and the 2 s it
// lingers where it stopped, the ending kinds the clip that ends them.
const std::map<std::string, float> kLifetimes = {
    {"射弹移动轨迹[Arrow]", 5.05f},
    {"射弹移动轨迹[MagicBullet]", 5.05f},
    {"射弹移动轨迹[持续攻击]", 2.55f},  // its spawner takes it away
    {"射弹移动轨迹[ ]", 5.3f},
    {"射弹移动轨迹[ChargeWindBullet]", 0.3f + 0.8f + 5.3f},
    {"射弹移动轨迹[大陨石]", 5.05f},
    {"射弹移动轨迹[震地]", 5.3f},
    {"射弹移动轨迹[windrain]", 5.3f},
    {"射弹移动轨迹[TK]", 5.3f},
    {"射弹移动轨迹[PeloriaArrow]", 1.55f},
    {"PeloriaRainArrow(Clone)", 5.05f},
    {"WindHole[风洞]", 7.05f},
    {"飞剑射弹[flight]", 3.05f},
    {"飞剑射弹[follow]", 0.6f + 3.05f},
    {"飞剑射弹[hold]", 0.6f + 3.05f},
    {"飞剑射弹[hover]", 0.5f + 1.4f + 3.05f},
    {"NormalBullet", 5.05f},
    {"HomingBullet", 5.05f},
    {"Laser", 0.95f},
    {"tornado", 7.05f},
    {"火鸟", 2.45f},
    {"电磁", 0.45f},
};

bool IsProjectile(const engine::GameObject& o) {
  return o.GetComponent<BulletCode>() || o.GetComponent<tornado>() || o.GetComponent<火鸟>() || o.GetComponent<电磁>();
}

class ProjectileRangeScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load("project.json");
    engine::World::Get().Reset();
    engine::GameEvents::ClearRecent();
    engine::World::Get().LoadSceneNow("ProjectileRange");
  }
  void TearDown() override { engine::World::Get().Reset(); }

  struct Seen {
    std::string name;
    double born = 0;
    engine::Ref<engine::GameObject> object;
  };
  // Every projectile that has been alive: born, and gone (or not) by now.
  void Watch() {
    for (const auto& root : engine::World::Get().activeScene()->roots()) {
      engine::GameObject* o = root.get();
      if (o->destroyed() || !IsProjectile(*o) || seen_.count(o->GetInstanceID())) continue;
      seen_[o->GetInstanceID()] = {o->name(), engine::Time::timeAsDouble(), o};
    }
    for (auto& [id, s] : seen_) {
      if (!s.object && !lifetimes_.count(id)) lifetimes_[id] = static_cast<float>(engine::Time::timeAsDouble() - s.born);
    }
  }
  std::map<int64_t, Seen> seen_;
  std::map<int64_t, float> lifetimes_;
};

TEST_F(ProjectileRangeScene, EveryKindLandsOnTheOpposingTeamAndGoesWithinItsLifetime) {
  for (int frame = 0; frame < 3600; ++frame) {
    engine::World::Get().Frame(1.0f / 60.0f);
    Watch();
  }

  std::set<std::string> kinds;
  for (const auto& e : engine::GameEvents::Recent()) {
    if (e["event"] != "hit") continue;
    const std::string target = e["target"];
    EXPECT_EQ(target.rfind("EnemyDummy", 0), 0u) << "a hit off the opposing team: " << e.dump();
    std::string attacker = e["attacker"];
    if (attacker.rfind("EnemyDummy", 0) == 0) continue;  // a reaction of a struck dummy, not a shot
    if (attacker.rfind("飞剑射弹", 0) == 0) attacker = "飞剑射弹";  // its phases are one kind
    kinds.insert(attacker);
  }
  EXPECT_GE(kinds.size(), 12u);
  EXPECT_TRUE(kinds.count("电磁") == 0) << "the electro link hits nothing";

  std::set<std::string> fired;
  for (const auto& [id, s] : seen_) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(lifetimes_.count(id)) << "still alive at the end of the round";
    auto limit = kLifetimes.find(s.name);
    if (limit == kLifetimes.end()) continue;  // not a shot of the launcher (a reaction's blast)
    fired.insert(s.name);
    EXPECT_LE(lifetimes_[id], limit->second);
  }
  EXPECT_EQ(fired.size(), kLifetimes.size()) << "every kind of the schedule was fired";
}

}  // namespace
