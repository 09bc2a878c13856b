// The training heroes' bought upgrade levels in the arena "实战演练": the glaive's damage and the
// maximum health by level (bought before the run or in the middle of it) and the free parry of the
// last level.
#include "combat/body/enemy.h"
#include "combat/melee/attackarea.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "heroes/kit/controlable.h"
#include "roster/traininghero/trainingkit.h"
#include "tests/heroes/input_fixture.h"

namespace {

// Runs a training hero against the arena's dummy and goblin and checks what each bought level does
// to damage, maximum health and the parry meter. Begin stores the level, loads the scene and fills
// the two hero pointers, so it must run before any other helper. Swing and Events then judge the
// outcome from the recent game events rather than from the hero's own fields. The tests that loop
// over levels reset the world and wipe the settings before each Begin, so no level leaks into the
// next pass.
class TrainingUpgrades : public HeroInputTest {
 protected:
  // Loads the arena with the first training hero at `level` and walks it up to the dummy.
  void Begin(int level) {
    // Stored before the scene loads, because the body takes its level when it starts. Level 0
    // writes nothing and relies on no level being stored.
    if (level > 0) engine::Settings::SetInt("HeroUpgrade.TrainingHero.Level", level);
    engine::ProjectSettings::Load("project.json");
    engine::GameEvents::ClearRecent();
    engine::World::Get().LoadSceneNow("实战演练");
    Frame();
    heroObject = gamemanager::instance->player.Get();
    ASSERT_NE(heroObject, nullptr);
    hero = heroObject->GetComponent<Controlable>();
    ASSERT_NE(hero, nullptr);
    Hold(engine::KeyCode::D, 40);
    Frames(15);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames + 1 frames in all: the extra one lets the release be seen before the next key.
  void Hold(engine::KeyCode k, int frames) {
    engine::Input::QueueKey(k, true);
    Frames(frames);
    engine::Input::QueueKey(k, false);
    Frames(1);
  }
  // One swing at the dummy; the damage of the blow it lands.
  float Swing() {
    // Counting first tells a new hit from older ones. A miss gives -1, which matches no expected
    // damage.
    const size_t before = Hits().size();
    Hold(engine::KeyCode::Mouse0, 2);
    Frames(28);
    const auto hits = Hits();
    return hits.size() > before ? hits.back()["damage"].get<float>() : -1;
  }
  [[nodiscard]] std::vector<nlohmann::json> Hits() const {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == "hit" && e["attacker"] == heroObject->name() && e["target"] == "TrainingDummy") out.push_back(e);
    return out;
  }

  static int Events(const std::string& name) {
    int n = 0;
    for (const auto& e : engine::GameEvents::Recent()) n += e["event"] == name;
    return n;
  }

  engine::GameObject* heroObject = nullptr;
  Controlable* hero = nullptr;
};

TEST_F(TrainingUpgrades, EachLevelRaisesTheGlaiveAndTheHealthAsItsTextSays) {
  struct Case {
    int level;
    float damage, maxHealth;
  };
  // Damage is absolute, maxHealth a factor on the level 0 health, with 0 standing for unchanged.
  // Level 0 must stay first, since the later rows are measured against it.
  const Case cases[] = {{0, 20, 0}, {1, 22, 0}, {2, 22, 1.2f}, {3, 25, 1.2f}, {4, 25, 1.5f}, {5, 30, 1.5f}, {6, 30, 1.5f}};
  float baseHealth = 0;
  for (const Case& c : cases) {
    engine::World::Get().Reset();
    engine::Settings::DeleteAll();
    Begin(c.level);
    EXPECT_EQ(hero->Level, c.level) << "the body read its bought level at start";
    if (c.level == 0) baseHealth = hero->MaxHealth;
    ASSERT_GT(baseHealth, 0);
    EXPECT_FLOAT_EQ(Swing(), c.damage) << "level " << c.level;
    const float wantMax = baseHealth * (c.maxHealth == 0 ? 1 : c.maxHealth);
    EXPECT_FLOAT_EQ(hero->MaxHealth, wantMax) << "level " << c.level;
    EXPECT_FLOAT_EQ(hero->health, wantMax) << "a fresh hero starts full";
  }
}

TEST_F(TrainingUpgrades, ALevelBoughtMidFightCountsFromTheNextBlowAndGrowsTheHealthWithIt) {
  Begin(0);
  EXPECT_FLOAT_EQ(Swing(), 20);
  const float max = hero->MaxHealth;
  // Half health makes the kept share visible: with a maximum of 100, 50 of 100 becomes 75 of 150,
  // which is 0.75 of the old maximum.
  hero->health = max / 2;
  hero->Level = 4;  // what the shop does to a live body
  engine::Settings::SetInt("HeroUpgrade.TrainingHero.Level", 4);
  Frames(1);
  EXPECT_FLOAT_EQ(hero->MaxHealth, max * 1.5f);
  EXPECT_FLOAT_EQ(hero->health, max * 0.75f) << "the share of health the hero had stays";
  EXPECT_FLOAT_EQ(Swing(), 25);
}

TEST_F(TrainingUpgrades, AtTheLastLevelAParrySpendsNothingOfTheMeter) {
  for (int level : {5, 6}) {
    engine::World::Get().Reset();
    engine::Settings::DeleteAll();
    Begin(level);
    PlayerInput* hub = PlayerInput::instance.Get();
    ASSERT_NE(hub, nullptr);
    Enemy* goblin = engine::FindObjectByName("Goblin")->GetComponent<Enemy>();
    engine::GameObject* claw = engine::World::Get().activeScene()->CreateObject("Claw", goblin->gameObject());
    // The position is relative to the goblin, so its x is subtracted to bring the claw half a unit
    // to the hero's right.
    claw->transform()->SetLocalPosition({heroObject->transform()->position().x + 0.5f - goblin->transform()->position().x, 1.2f, 0});
    for (float r : {1.2f, 2.4f}) {
      auto* circle = claw->AddComponent<engine::CircleCollider2D>();
      circle->SetRadius(r);
      circle->SetIsTrigger(true);
    }
    claw->AddComponent<::attackarea>()->enemytag = "Player";
    goblin->attackarea.emplace_back(claw);
    goblin->ATK = 15;
    Frames(2);
    hub->ParryTime = 60;
    Hold(engine::KeyCode::Mouse0, 2);
    ASSERT_TRUE(hero->attacking);
    // No frame runs between this call and the checks, so the parry has to be settled inside it,
    // while the swing is still under way.
    goblin->StartAttacking();
    EXPECT_EQ(Events("parry"), 1) << "level " << level;
    // Level 5 is the counterpart: the same parry takes 10 there, 60 to 50.
    EXPECT_FLOAT_EQ(hub->ParryTime, level == 6 ? 60 : 50) << "level " << level;
  }
}

}  // namespace
