// The controller families beside the mode-driven body, from content: Sarokh's multi-cast fire
// skill and its own ultimate, ZhuJue's rebound stance and sword-blade enchantment (its blades fire
// beside the body's blow from one clip event), Peloria's aimed arrows, decoy and arrow rain.
#include <string>
#include <vector>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/render/particle_system.h"
#include "roster/controllers/peloria.h"
#include "roster/controllers/sarokh.h"
#include "roster/controllers/summons.h"
#include "roster/controllers/zhujue.h"
#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

constexpr float kATK = 20;

class ControllerTest : public ModeBodyTest {
 protected:
  玩家主要代码* Field(const std::string& hero, float heroX = -2.5f, float dummyX = 0) {
    dummy = Dummy("Dummy", dummyX);
    Play({hero}, heroX);
    Frames(40);
    return Body();
  }
  template <class T>
  [[nodiscard]] static T* Controller() {
    GameObject* o = Slot(1);
    return o ? o->GetComponent<T>() : nullptr;
  }
  static std::vector<json> On(const std::vector<json>& hits, const std::string& target) {
    std::vector<json> out;
    for (const auto& h : hits)
      if (h["target"] == target) out.push_back(h);
    return out;
  }
  Enemy* dummy = nullptr;
};

// ------------------------------------------------------------------ Sarokh

// Three fire casts in a row, each ready at once, then the skill's cooldown; the casts burn (火)
// and play the flame.
TEST_F(ControllerTest, SarokhCastsThreeTimesThenCoolsDown) {
  玩家主要代码* body = Field("Sarokh");
  auto* sarokh = Controller<Sarokh>();
  std::vector<int> casts;
  for (int i = 0; i < 3; ++i) {
    Hold(KeyCode::E, 3);
    casts.push_back(body->anim->GetInteger("abilitycount"));
    if (i < 2) {
      EXPECT_FLOAT_EQ(body->abilitycooldownnow, 0);
    }
    EXPECT_FALSE(Manager()->changecharacterable) << "switching waits for the cast";
    Frames(40);
  }
  EXPECT_EQ(casts, (std::vector<int>{1, 2, 3}));
  EXPECT_GT(body->abilitycooldownnow, 0.5f);
  EXPECT_EQ(sarokh->abilitycount, 1);
  EXPECT_TRUE(Manager()->changecharacterable) << "given back by the clips' end";
  const auto hits = On(HitsBy("Sarokh(Clone)"), "Dummy");
  ASSERT_GE(hits.size(), 3u);
  for (const auto& h : hits) EXPECT_EQ(h["element"], "火");
  EXPECT_NE(sarokh->flame.Get(), nullptr);
}

// Its own ultimate: invincible, no dashing, switching locked, the ultimate's cooldown started.
TEST_F(ControllerTest, SarokhsOwnUltimate) {
  玩家主要代码* body = Field("Sarokh");
  Hold(KeyCode::Q, 3);
  EXPECT_TRUE(body->isInvincible);
  EXPECT_FALSE(body->DashAble);
  EXPECT_FALSE(Manager()->changecharacterable);
  EXPECT_GT(body->Skillcooldownnow, 0.9f);
  Seconds(2);
  EXPECT_GE(On(HitsBy("Sarokh(Clone)"), "Dummy").size(), 3u) << "the ultimate's blows";
  EXPECT_FALSE(body->isInvincible);
  EXPECT_TRUE(Manager()->changecharacterable);
}

// ------------------------------------------------------------------ ZhuJue

// The rebound stance ends when the Skill key is let go, when 2.5 s are up, or at the physics step
// after a hit lands on it (invincible meanwhile, switching locked); each end plays the release.
TEST_F(ControllerTest, ZhuJuesReboundStanceEndsOnReleaseTimeOrAHit) {
  enum class End { Release, Time, Hit };
  for (const End end : {End::Release, End::Time, End::Hit}) {
    SCOPED_TRACE(static_cast<int>(end));
    TearDown();
    SetUp();
    玩家主要代码* body = Field("ZhuJue");
    auto* zhujue = Controller<ZhuJue>();
    Down(KeyCode::E);
    Frames(3);
    ASSERT_EQ(zhujue->abilitycount, 1) << "in the stance";
    EXPECT_TRUE(body->isInvincible);
    EXPECT_FALSE(Manager()->changecharacterable);
    int frames = 0;
    if (end == End::Release) Up(KeyCode::E);
    if (end == End::Hit) {
      Frames(10);
      Attackdata blow;
      blow.setdata(15, 1, 0, -1, false, Mainbehavier::hitmode::q轻击, Mainbehavier::Element::无,
                   Mainbehavier::AttackType::Normal);
      blow.Source = dummy;
      body->gethit(blow);
    }
    while (zhujue->abilitycount == 1 && frames < 300) {
      Frame();
      ++frames;
    }
    Up(KeyCode::E);
    EXPECT_EQ(zhujue->abilitycount, 0);
    EXPECT_EQ(body->anim->GetInteger("abilitycount"), 1) << "the release clip";
    EXPECT_FALSE(body->isInvincible);
    EXPECT_GT(body->abilitycooldownnow, 0.9f);
    if (end == End::Time) EXPECT_NEAR(frames, 150, 6) << "2.5 s";
    else EXPECT_LE(frames, 4);
    Frames(30);
    EXPECT_FALSE(On(HitsBy("ZhuJue(Clone)"), "Dummy").empty()) << "the release strikes";
  }
}

// While the enchantment lasts, each swing's clip event reaches both the body (its blow) and the
// controller (a blade at half damage, flying straight and piercing, with an element drawn anew
// every physics step); after 10 s the swings fire nothing.
TEST_F(ControllerTest, ZhuJuesBladesFlyBesideItsBlowsForTenSeconds) {
  玩家主要代码* body = Field("ZhuJue", -2.5f, 6);
  auto* zhujue = Controller<ZhuJue>();
  zhujue->Enchantment();
  std::vector<Mainbehavier::Element> seen;
  for (int i = 0; i < 40; ++i) {
    Frame();
    seen.push_back(body->currentElement);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 3) << "the element changes";
  body->StartAttacking();
  zhujue->StartAttacking();
  auto blades = engine::FindObjectsOfType<射弹移动轨迹>();
  ASSERT_EQ(blades.size(), 1u);
  EXPECT_EQ(blades[0]->tags, "MagicBullet");
  EXPECT_FLOAT_EQ(blades[0]->damage, kATK * 0.5f);
  Frames(30);
  const auto hits = On(HitsBy("ZhuJueBlade(Clone)"), "Dummy");
  ASSERT_EQ(hits.size(), 1u) << "the blade flew to the dummy 8 units away";
  EXPECT_FLOAT_EQ(hits[0]["damage"].get<float>(), kATK * 0.5f);

  // One clip event, both components: the blow and the blade come from the attack clip.
  for (射弹移动轨迹* b : engine::FindObjectsOfType<射弹移动轨迹>()) engine::Destroy(b->gameObject());
  Seconds(1);
  body->gameObject()->SendMessage("StartAttacking");
  EXPECT_EQ(engine::FindObjectsOfType<射弹移动轨迹>().size(), 1u) << "a new blade beside the blow";

  Seconds(10);
  for (射弹移动轨迹* b : engine::FindObjectsOfType<射弹移动轨迹>()) engine::Destroy(b->gameObject());
  Frame();
  body->gameObject()->SendMessage("StartAttacking");
  EXPECT_TRUE(engine::FindObjectsOfType<射弹移动轨迹>().empty()) << "the enchantment is over";
  EXPECT_EQ(body->currentElement, Mainbehavier::Element::无);
}

// ------------------------------------------------------------------ Peloria

// With the key J held the arrow flies at the nearest enemy; on a desktop without it, toward the
// mouse's world point; the key counts only while gameplay input is open.
TEST_F(ControllerTest, PeloriaAimsAtTheNearestEnemyOrAtTheMouse) {
  玩家主要代码* body = Field("Peloria", -4, 2);
  auto* peloria = Controller<Peloria>();
  Down(KeyCode::J);
  Frame();
  peloria->Shooting();
  auto* arrow = engine::FindObjectsOfType<射弹移动轨迹>().at(0);
  EXPECT_EQ(arrow->tags, "Arrow");
  EXPECT_NEAR(arrow->angle, body->directionfacetotarget(dummy->gameObject()), 0.01f);
  engine::Destroy(arrow->gameObject());
  Frame();

  Manager()->MousePosition = {-4, 10, 0};  // straight above the hero
  Manager()->PauseGame();
  Frame();
  peloria->Shooting();
  arrow = engine::FindObjectsOfType<射弹移动轨迹>().at(0);
  EXPECT_NEAR(arrow->angle, body->directionfacetoPosition(Manager()->MousePosition), 0.01f)
      << "J is not read while the game is paused";
  Manager()->ResumeGame();
  Up(KeyCode::J);
}

// The decoy: thrown ahead and up, carrying the thrower's tag; it explodes with fire (strength 10,
// heavy) when its time is up, or at once when it is killed, and only once.
TEST_F(ControllerTest, PelorisDecoyExplodesWhenItsTimeIsUpOrItIsKilled) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "time up");
    TearDown();
    SetUp();
    Field("Peloria", -2, 0.5f);
    auto* peloria = Controller<Peloria>();
    peloria->ThrowFuzzlet();
    auto decoys = engine::FindObjectsOfType<Fuzzlet>();
    ASSERT_EQ(decoys.size(), 1u);
    Fuzzlet* decoy = decoys[0];
    EXPECT_EQ(decoy->gameObject()->tag(), "Player");
    EXPECT_FLOAT_EQ(decoy->direction, 1);
    EXPECT_GT(decoy->GetComponent<engine::Rigidbody2D>()->velocity().y, 0);
    Frames(30);
    if (killed) decoy->maincode->health = 0;
    int frames = 0;
    while (!engine::FindObjectsOfType<Fuzzlet>().empty() && frames < 600) {
      Frame();
      ++frames;
    }
    if (killed) EXPECT_LE(frames, 2);
    else EXPECT_NEAR(frames + 30, 60 * 4, 8) << "its 4 s";
    Frames(20);
    const auto blasts = On(HitsBy("PeloriaBlast(Clone)"), "Dummy");
    ASSERT_EQ(blasts.size(), 1u) << "one explosion";
    EXPECT_EQ(blasts[0]["element"], "火");
  }
}

TEST_F(ControllerTest, PelorisArrowRainFallsOnTheEnemyAhead) {
  Field("Peloria", -4, 1);
  Controller<Peloria>()->ArrowCascade();
  Seconds(2);
  const auto hits = On(HitsBy("PeloriaRainArrow(Clone)"), "Dummy");
  EXPECT_GE(hits.size(), 5u);
}

// A summon in a scene with no game manager (or one with fewer than three reaction effects) starts
// without failing, its missing effects left empty.
TEST_F(ControllerTest, ASummonWithoutAGameManagerStartsQuietly) {
  GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("PeloriaFuzzlet"));
  ASSERT_NE(o, nullptr);
  Frames(2);
  auto* decoy = o->GetComponent<Fuzzlet>();
  EXPECT_EQ(decoy->Gamemanager.Get(), nullptr);
  EXPECT_TRUE(decoy->ElementR[0].Empty());
}

}  // namespace
}  // namespace modebody_test
