// The summoner: its cap on living children, the running child number shared by both ways of
// spawning, the pruning of children that are gone (their handles read empty), the tag and team a
// requested child takes, and a child that never lands inside a wall.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/summor/summor.h"
#include "tests/enemies/enemy_fixture.h"

namespace {

class SummorTest : public enemy_test::EnemyScene {
 protected:
  // A summoner of Grubkins at x 0: on a plain object, or on an enemy body of `team`.
  Summor* MakeSummoner(int maxcount, bool withBody = false, Mainbehavier::Team team = Mainbehavier::Team::Enemy) {
    engine::GameObject* o = scene->CreateObject("Summoner");
    o->SetActive(false);
    o->SetTag("enemy");
    if (withBody) {
      o->AddComponent<engine::Rigidbody2D>();
      o->AddComponent<engine::BoxCollider2D>();
      auto* body = o->AddComponent<Mainbehavier>();
      body->health = 100;
      body->team = team;
    }
    auto* s = o->AddComponent<Summor>();
    s->monster = engine::AssetRef<engine::Template>("Grubkin");
    s->maxcount = maxcount;
    o->SetActive(true);
    Steps(1);
    return s;
  }
  static std::vector<std::string> Names(const Summor& s) {
    std::vector<std::string> out;
    for (const auto& c : s.Summon) out.push_back(c ? c->name() : "(gone)");
    return out;
  }
};

TEST_F(SummorTest, ItNeverKeepsMoreThanItsCapAliveAndNumbersChildrenAcrossBothModes) {
  Summor* s = MakeSummoner(3);
  s->SummonChild(2, 1);
  EXPECT_EQ(Names(*s), (std::vector<std::string>{"Grubkin1001", "Grubkin1002"}));
  s->SummonChild(3, 1);  // two alive: only one more fits
  EXPECT_EQ(Names(*s), (std::vector<std::string>{"Grubkin1001", "Grubkin1002", "Grubkin1003"}));
  s->SummonChild(3, 1);
  EXPECT_EQ(s->Summon.size(), 3u) << "full: nothing more";
  EXPECT_EQ(s->num, 1003);

  // One child falls and goes: the next step forgets it, and the automatic mode fills the gap with
  // the next number.
  engine::Destroy(s->Summon[1].Get());
  Steps(1);
  EXPECT_FALSE(s->Summon[1]) << "its handle reads empty once it is gone";
  Steps(1);
  EXPECT_EQ(Names(*s), (std::vector<std::string>{"Grubkin1001", "Grubkin1003"})) << "and the next step forgets it";
  s->Auto = true;
  s->countmax = 0.5f;
  Steps(1);
  EXPECT_EQ(Names(*s), (std::vector<std::string>{"Grubkin1001", "Grubkin1003", "Grubkin1004"}));
  Steps(60);
  EXPECT_EQ(s->Summon.size(), 3u) << "the timer spawns only while there is room";
  EXPECT_EQ(s->num, 1004);
  s->SummonChild(0, 1);
  s->SummonChild(-2, 1);
  EXPECT_EQ(s->num, 1004);
}

// A requested child takes the summoner's tag and its body's team; a summoner without a body gives
// no team (the child keeps its template's) and still summons; an automatic child keeps its
// template's tag and team.
TEST_F(SummorTest, ARequestedChildTakesTheSummonersTagAndTeam) {
  struct Case {
    bool withBody;
    Mainbehavier::Team team;
    Mainbehavier::Team expected;
  };
  const Case cases[] = {{true, Mainbehavier::Team::Friend, Mainbehavier::Team::Friend},
                        {false, Mainbehavier::Team::Friend, Mainbehavier::Team::Enemy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withBody ? "with a body" : "without a body");
    SetUp();
    Summor* s = MakeSummoner(3, c.withBody, c.team);
    s->gameObject()->SetTag("Player");
    s->SummonChild(1, 0);
    ASSERT_EQ(s->Summon.size(), 1u);
    engine::GameObject* child = s->Summon[0].Get();
    EXPECT_TRUE(child->CompareTag("Player"));
    EXPECT_EQ(child->GetComponent<Mainbehavier>()->team, c.expected);
    EXPECT_NEAR(child->transform()->position().y, 1, 1e-4f) << "one above the summoner";
    EXPECT_FLOAT_EQ(child->GetComponent<Mainbehavier>()->anger, 0) << "called by a calm summoner, it sleeps";
  }
  // A roused summoner's children come roused: they join its fight.
  SetUp();
  Summor* fighting = MakeSummoner(3, true);
  fighting->GetComponent<Mainbehavier>()->anger = 12;
  fighting->SummonChild(1, 0);
  ASSERT_EQ(fighting->Summon.size(), 1u);
  EXPECT_FLOAT_EQ(fighting->Summon[0]->GetComponent<Mainbehavier>()->anger, 12);
  SetUp();
  Summor* s = MakeSummoner(3, true, Mainbehavier::Team::Friend);
  s->gameObject()->SetTag("Player");
  s->Auto = true;
  Steps(1);
  ASSERT_EQ(s->Summon.size(), 1u);
  EXPECT_TRUE(s->Summon[0]->CompareTag("enemy")) << "the template's own";
  EXPECT_EQ(s->Summon[0]->GetComponent<Mainbehavier>()->team, Mainbehavier::Team::Enemy);
}

// The spread is drawn over [-1, 1], both ends included; against a wall, a child whose place would
// reach into or past the wall appears over the summoner instead.
TEST_F(SummorTest, ChildrenSpreadAroundTheSummonerButNeverIntoAWall) {
  Summor* s = MakeSummoner(200);
  for (int i = 0; i < 100; ++i) s->SummonChild(1, 1);
  float lowest = 1, highest = -1;
  for (const auto& c : s->Summon) {
    const float x = c->transform()->position().x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    EXPECT_LE(std::fabs(x), 1 + 1e-5f);
  }
  EXPECT_LT(lowest, -0.5f);
  EXPECT_GT(highest, 0.5f);

  SetUp();
  Wall({1.2f, 1}, {0.4f, 4});  // a wall just right of the summoner
  s = MakeSummoner(200);

  for (int i = 0; i < 60; ++i) s->SummonChild(1, 1);
  bool someLeft = false;
  for (const auto& c : s->Summon) {
    const float x = c->transform()->position().x;
    EXPECT_LE(x + 0.5f, 1.0f + 1e-5f) << "a child half a unit wide stays clear of the wall's face at x 1";
    someLeft = someLeft || x < -0.2f;
  }
  EXPECT_TRUE(someLeft) << "the open side still gets its spread";
}

TEST_F(SummorTest, WithoutATemplateItMakesNothing) {
  Summor* s = MakeSummoner(3);
  s->monster = {};
  s->SummonChild(3, 1);
  s->Auto = true;
  Steps(5);
  EXPECT_TRUE(s->Summon.empty());
  EXPECT_EQ(s->num, 1000);
}

}  // namespace
