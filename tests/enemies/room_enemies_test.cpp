// The game's own enemies in the roguelike's rooms ("RougelikeRoom" from content, seed 7): they are
// drawn for the rooms' spawn markers with the goblins and swordsmen, their health scaled by the
// level; a caster's bolts end at the rock and never fly into it, its summoned children never appear
// inside it, and they belong to the level, so that a new level takes them away with the rest.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/tilemap.h"
#include "enemies/gloamcaster/gloamcaster.h"
#include "enemies/grubkin/grubkin.h"
#include "enemies/summor/summor.h"
#include "enemies/tamsik/tamsik.h"
#include "game/roguelike/mapmanager.h"
#include "game/roguelike/rougelikemanager.h"

namespace {

class RoomEnemies : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load("project.json");
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
    engine::Random::InitState(7);
    engine::World::Get().LoadSceneNow("RougelikeRoom");
    engine::World::Get().RunFrames(2);
    map = MapManager::instance.Get();
    ASSERT_NE(map, nullptr);
  }
  void TearDown() override { engine::World::Get().Reset(); }

  // The level's spawned enemies (named by their spawn number) carrying component T.
  template <class T>
  std::vector<T*> Spawned() const {
    std::vector<T*> out;
    for (const auto& o : map->NowEnvironment)
      if (o && std::isdigit(static_cast<unsigned char>(o->name()[0])))
        if (T* t = o->GetComponent<T>()) out.push_back(t);
    return out;
  }
  [[nodiscard]] bool InRock(engine::Vec2 p) const {
    const engine::Tilemap* rock = map->MainMap.Get();
    return rock && rock->GetTile({static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), 0}) != nullptr;
  }
  [[nodiscard]] static std::vector<射弹移动轨迹*> Bolts() {
    std::vector<射弹移动轨迹*> out;
    for (auto* p : engine::FindObjectsOfType<射弹移动轨迹>())
      if (p->gameObject()->name() == "GloamcasterBolt(Clone)" && !p->gameObject()->destroyed()) out.push_back(p);
    return out;
  }

  MapManager* map = nullptr;
};

TEST_F(RoomEnemies, TheRoomsSpawnTheGameEnemiesWithTheirHealthScaledByTheLevel) {
  const auto casters = Spawned<Gloamcaster>();
  const auto grubs = Spawned<Grubkin>();
  ASSERT_FALSE(casters.empty());
  ASSERT_FALSE(grubs.empty());
  // Level 1: health (1 + 0.5 × health) × 1 of the templates' 90 and 70.
  EXPECT_FLOAT_EQ(casters[0]->maincode->health, 46);
  EXPECT_FLOAT_EQ(grubs[0]->health, 36);
  EXPECT_FLOAT_EQ(casters[0]->SelfShield->shieldAmount(), 120) << "the rooms' lighter shield";
}

TEST_F(RoomEnemies, ACastersBoltsAndChildrenStayOutOfTheRock) {
  const auto casters = Spawned<Gloamcaster>();
  ASSERT_FALSE(casters.empty());
  for (Gloamcaster* caster : casters) {
    SCOPED_TRACE(caster->gameObject()->name());
    ::Enemy* body = caster->maincode.Get();
    // Two bolts, one each way, with nobody to aim at: each flies straight until it meets rock.
    body->Target.Reset();
    for (float facing : {1.0f, -1.0f}) {
      body->direction = facing;
      caster->ShootBullet();
    }
    const engine::Vec2 muzzle = Bolts().front()->transform()->position().xy();
    ASSERT_FALSE(InRock(muzzle));
    for (int f = 0; f < 6 * 60 && !Bolts().empty(); ++f) {
      engine::World::Get().RunFrames(1);
      for (auto* bolt : Bolts()) {
        const engine::Vec2 at = bolt->transform()->position().xy();
        EXPECT_FALSE(InRock(at)) << "a bolt at " << at.x << ", " << at.y;
        EXPECT_LT(std::fabs(at.y - muzzle.y), 0.01f);
      }
    }
    EXPECT_TRUE(Bolts().empty()) << "the rock ended them";

    caster->SummorCode->maxcount = 40;
    for (int i = 0; i < 10; ++i) caster->SummonGrubkin();
    ASSERT_EQ(caster->SummorCode->Summon.size(), 30u);
    for (const auto& child : caster->SummorCode->Summon) {
      const engine::Vec3 at = child->transform()->position();
      EXPECT_FALSE(InRock({at.x - 0.45f, at.y + 0.5f})) << child->name();
      EXPECT_FALSE(InRock({at.x + 0.45f, at.y + 0.5f})) << child->name();
      EXPECT_NE(std::find(map->NowEnvironment.begin(), map->NowEnvironment.end(), child), map->NowEnvironment.end())
          << "it belongs to the level";
    }
  }
}

TEST_F(RoomEnemies, ANewLevelTakesTheSummonedChildrenAwayWithTheRest) {
  const auto casters = Spawned<Gloamcaster>();
  ASSERT_FALSE(casters.empty());
  casters[0]->SummonGrubkin();
  std::vector<engine::Ref<engine::GameObject>> children = casters[0]->SummorCode->Summon;
  ASSERT_FALSE(children.empty());
  RougelikeManager::instance->NewRougelikeLevel();
  engine::World::Get().RunFrames(2);
  for (const auto& c : children) EXPECT_FALSE(c) << "gone with the old level";
}

}  // namespace
