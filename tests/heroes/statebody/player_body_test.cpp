// The state-machine hero body itself: the order of its lifecycle under the game manager's switch,
// its set-up values, hits (parried, dodged, taken) with the counters and the agent's rewards, the
// pips and energies, the upgrade multiplier, facing, input from the keys and the move stick or from
// the agent's fields, the HUD binding, and the one-way platform.
#include "enemies/agent/combat_agent.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/world/onewayplatform.h"
#include "heroes/input/joystick.h"
#include "tests/heroes/player_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/hud/uimanagercommon.h"

namespace player_test {
namespace {

// Checks the hero body by bringing a hero into a small scene, changing its fields or the input,
// and reading the results from the hero, the game manager, the HUD and the agent. MakeHero gives a
// created hero that is not yet on the field, BringIn puts it there through the switch, and
// HeroInIdle goes on until it stands in idle. The HUD has to be built before the hero comes in,
// since the hero binds its icons on the way. Input and state changes show after a frame, while
// direct calls such as gethit act at once.
class PlayerBody : public PlayerTest {
 protected:
  // An icon of the HUD tagged `tag` whose parent carries an animator with the states "Default"
  // and "Activate", as the body finds and plays them.
  std::pair<engine::Image*, engine::Animator*> Icon(engine::GameObject* hudObject, const char* name, const char* tag) {
    engine::GameObject* frame = scene->CreateObject(name, hudObject);
    frame->AddComponent<engine::RectTransform>();
    auto* a = frame->AddComponent<engine::Animator>();
    // The two states have no clips. The tests only ask which state is current, so the names are
    // all that matters.
    a->SetController(engine::AnimatorController::FromJson(
        "icon", engine::Json::parse(R"({"layers": [{"name": "Base", "defaultState": "Default",
          "states": [{"name": "Default"}, {"name": "Activate"}]}]})"), "icon"));
    engine::GameObject* image = scene->CreateObject("Icon", frame);
    // The tag sits on the image, while the animator is on its parent. A binding that finds the
    // image by tag must go one level up to play a state.
    image->SetTag(tag);
    image->AddComponent<engine::RectTransform>();
    return std::pair{image->AddComponent<engine::Image>(), a};
  }
  engine::GameObject* Hud() {
    engine::GameObject* hudObject = scene->CreateObject("HUD");
    hudObject->AddComponent<engine::RectTransform>();
    hudObject->AddComponent<engine::Canvas>();
    hudObject->AddComponent<InGameUI>();
    return hudObject;
  }
};

// ------------------------------------------------------------------ lifecycle

// What each hook finds when it runs, recorded by a probe beside the body.
struct Seen {
  bool stateMachine = false;
  std::string state;
  // Starts at -1, a value that neither an untouched hero (0) nor a set-up one (1) has, so a probe
  // that was never filled in cannot pass for either.
  int initialized = -1;
  bool controlable = false;
};

TEST_F(PlayerBody, CreationThenTheSwitchsSetUpAndResetThenStartBeforeTheFirstFrameStep) {
  Player* hero = MakeHero();
  Seen atAwake{hero->StateMachine != nullptr, StateOf(hero), hero->Initialized, hero->Controlable};
  EXPECT_TRUE(atAwake.stateMachine) << "the creation hook made the machine and the states";
  EXPECT_EQ(atAwake.state, "none") << "no state before the start";
  EXPECT_EQ(atAwake.initialized, 0) << "no set-up before the switch asks for it";

  BringIn(hero);  // the switch, in the same call chain as the activation
  EXPECT_EQ(hero->Initialized, 1);
  EXPECT_TRUE(hero->Controlable);
  EXPECT_EQ(StateOf(hero), "none") << "the start waits for the next frame";
  EXPECT_EQ(hero->ability_count, 3) << "the set-up ran once";

  Frame();
  EXPECT_EQ(StateOf(hero), "Ability") << "start: idle, then the entrance, before the first frame step";
  // Type -1 is the entrance. It runs in the ability state like the skills do, so a new hero is in
  // Ability before it first rests in idle.
  EXPECT_EQ(hero->AbilityState->type, -1);
  EXPECT_EQ(hero->ability_count, 3) << "the start's set-up did nothing the second time";
  EXPECT_TRUE(hero->Controlable) << "the start does not undo the switch's reset";
}

TEST_F(PlayerBody, AHeroMadeFromTheRosterIsCreatedInactiveAndComesInThroughTheSwitch) {
  // The game manager's own path: a roster template, created inactive, then play starts.
  gm->character = {engine::AssetRef<engine::Template>("Oriselle")};
  gm->ISTesting = true;
  gm->colliders = {engine::LayerMask{}, engine::LayerMask{}, engine::LayerMask{1 << kGroundLayer}};
  gm->StartGame();
  engine::GameObject* o = gm->Team.empty() ? nullptr : gm->Team[0].Get();
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->activeSelf()) << "benched until play starts";
  auto* hero = o->GetComponent<Player>();
  ASSERT_NE(hero, nullptr);
  // The creation hook waits for the first activation. Until then a benched hero has no state
  // machine, and code that walks over the team must allow for null here.
  EXPECT_EQ(hero->StateMachine, nullptr) << "created inactive: no creation hook yet";
  gm->NewScene();
  EXPECT_NE(hero->StateMachine, nullptr);
  EXPECT_TRUE(hero->Controlable);
  EXPECT_EQ(StateOf(hero), "none");
  Frame();
  EXPECT_EQ(StateOf(hero), "Ability");
  EXPECT_EQ(ClipOf(hero), "OriselleShowUp");
}

TEST_F(PlayerBody, SetUpTakesTheSizeFromTheZScaleAndGivesTheBaseValues) {
  Player* hero = MakeHero(0, [](Player& p, Oriselle&) {
    // Only z differs from x and y, so a result of 1 shows which axis is read. Facing left then
    // writes the scale as (-1, 1, 1), which also replaces the old 2 in x and y.
    p.transform()->SetLocalScale({2, 2, 1});
    // A maximum of zero means that none was given, and set-up then fills in the base value of 80.
    p.MaxHealth = 0;
  });
  BringIn(hero);
  EXPECT_FLOAT_EQ(hero->scale, 1);
  hero->FacetoDirection(-1);
  EXPECT_EQ(hero->transform()->localScale(), (engine::Vec3{-1, 1, 1}));
  EXPECT_FLOAT_EQ(hero->health, 80);
  EXPECT_FLOAT_EQ(hero->required_energy, 30);
  EXPECT_FLOAT_EQ(hero->ATK, 20);
  EXPECT_EQ(hero->Enemy, "enemy");
  EXPECT_EQ(hero->CameraPoint.Get()->name(), "CMP");
  EXPECT_EQ(hero->attackarea[0].Get()->GetComponent<::attackarea>()->enemytag, "enemy");
}

// ------------------------------------------------------------------ hits

TEST_F(PlayerBody, AnIncomingHitIsParriedDodgedOrTaken) {
  struct Case {
    const char* name;
    std::function<void(Player*)> pose;
    float meter;
    const char* outcome;  // "parry", "dodge" or "hit"
  };
  const Case cases[] = {
      {"attacking with exactly one charge", [](Player* h) { h->attacking = true; }, 10, "parry"},
      {"attacking at 9.9", [](Player* h) { h->attacking = true; }, 9.9f, "hit"},
      {"standing with a full meter", [](Player*) {}, 60, "hit"},
      {"invincible while attacking", [](Player* h) { h->attacking = h->isInvincible = true; }, 60, "dodge"},
      {"dashing", [](Player*) { Tap(KeyCode::LeftShift); }, 60, "dodge"},
      {"in the ward-off with the meter", [](Player* h) { h->AbilityState->type = 5; }, 10, "parry"},
      {"in the ward-off without it", [](Player* h) {
         h->AbilityState->type = 5;
         h->isInvincible = true;
       }, 5, "dodge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    SetUp();
    Player* hero = HeroInIdle();
    auto* agent = hero->gameObject()->AddComponent<CombatAgent>();
    agent->SetEnabled(false);  // only its reward hooks
    hero->isagent = true;
    Mainbehavier* goblin = MakeOpponent("Goblin", 3);
    c.pose(hero);
    // Set after the pose, because the dash pose runs frames, and the hit must meet exactly this
    // meter value.
    hub->ParryTime = c.meter;
    const float before = hero->health;
    hero->gethit(HitFrom(goblin, 40));
    const std::string outcome = c.outcome;
    EXPECT_FLOAT_EQ(before - hero->health, outcome == "hit" ? 40 : 0);
    EXPECT_NEAR(hub->ParryTime, outcome == "parry" ? c.meter - 10 : c.meter, 1e-4);
    // A parry counts as an avoided hit just as a dodge does, and earns the agent the same 0.1.
    // Only the parry costs meter and leaves the attacker with a stiffness of 2.
    EXPECT_FLOAT_EQ(gm->avoidhitcount, outcome == "hit" ? 0 : 1);
    EXPECT_FLOAT_EQ(gm->gethitcount, outcome == "hit" ? 1 : 0);
    EXPECT_FLOAT_EQ(goblin->stiffness, outcome == "parry" ? 2 : 0);
    EXPECT_NEAR(agent->CumulativeReward, outcome == "hit" ? -0.1f : 0.1f, 1e-6);
    EXPECT_EQ(EventCount("parry"), outcome == "parry" ? 1 : 0);
    if (outcome == "parry") {
      EXPECT_EQ(hero->AbilityState->type, 5);
    }
    if (outcome == "hit") {
      // A taken hit leaves the hero with no current state until the next frame, so code that reads
      // the state in between must allow for that.
      EXPECT_EQ(StateOf(hero), "none");
      Frame();
      EXPECT_EQ(StateOf(hero), "Idle") << "back in idle in the next frame";
    }
  }
}

// ------------------------------------------------------------------ pips, energies, upgrades

TEST_F(PlayerBody, PipsStayWithinZeroAndSix) {
  struct Case {
    int have, add;
    bool ok;
    int after;
  };
  // A cost that cannot be paid in full is refused and changes nothing: 1 - 2 stays at 1. A gain
  // over the limit still succeeds and is cut: 5 + 3 gives 6.
  for (const Case c : {Case{1, -2, false, 1}, Case{5, 3, true, 6}, Case{2, -2, true, 0}, Case{0, 4, true, 4}}) {
    SCOPED_TRACE(std::to_string(c.have) + " + " + std::to_string(c.add));
    Player* hero = MakeHero();
    hero->ability_count = c.have;
    EXPECT_EQ(hero->Add_Resource(c.add), c.ok);
    EXPECT_EQ(hero->ability_count, c.after);
    // The world is not reset between these cases, so each hero is switched off before the next one
    // is made.
    hero->gameObject()->SetActive(false);
  }
}

TEST_F(PlayerBody, PassiveRecoveryAndSpendingKeepTheEnergyInRange) {
  Player* hero = MakeHero();
  // Recovery is time multiplied by rate: 10 * 2 = 20. The later 100 * 1 would make 120 and stops
  // at 100, and spending 130 from there stops at 0.
  hero->RecoverPassiveEnergy(10, 2);
  EXPECT_FLOAT_EQ(hero->energy, 20);
  hero->RecoverPassiveEnergy(-1, 2);
  EXPECT_FLOAT_EQ(hero->energy, 20) << "no time, no recovery";
  hero->RecoverPassiveEnergy(100, 1);
  EXPECT_FLOAT_EQ(hero->energy, 100);
  hero->SpendSkillEnergy(-5);
  EXPECT_FLOAT_EQ(hero->energy, 100) << "a negative cost spends nothing";
  hero->SpendSkillEnergy(130);
  EXPECT_FLOAT_EQ(hero->energy, 0);
}

TEST_F(PlayerBody, TheDamageMultiplierFollowsTheChargeTierAndTheUltimateBuff) {
  struct Case {
    int level, tier;
    bool buff;
    float multiplier;
  };
  // The two bonuses multiply: tier 3 with the buff is 1.6 * 1.25 = 2.0, and tier 2 is 1.4 * 1.25 =
  // 1.75. At level 0 neither counts, and a tier of 9 is treated as 3.
  const Case cases[] = {{0, 3, true, 1}, {3, 0, false, 1}, {3, 1, false, 1.2f}, {3, 3, false, 1.6f},
                        {3, 9, false, 1.6f}, {5, 0, true, 1.25f}, {5, 3, true, 2.0f}, {5, 3, false, 1.6f}, {6, 2, true, 1.75f}};
  Player* hero = MakeHero();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.tier));
    hero->Level = c.level;
    hero->SetChargedAttackTier(c.tier);
    // One hero serves all the cases, so the buff of the case before has to be ended first.
    hero->ultimateDamageBuffEndTime = 0;
    if (c.buff) hero->StartUltimateDamageBuff();
    EXPECT_NEAR(hero->UpgradeDamageMultiplier(), c.multiplier, 1e-5);
  }
}

// ------------------------------------------------------------------ input

TEST_F(PlayerBody, TheStickDecidesTheIntentWhileItIsHeld) {
  Player* hero = HeroInIdle();
  auto* stick = scene->CreateObject("Stick")->AddComponent<Joystick>();
  Joystick::instance = stick;
  // The key pulls right while the stick pulls left. HM adds them, 1 - 1 = 0, but HM2 takes the
  // stick alone, so the hero still means to go left.
  Hold(KeyCode::D);
  stick->pressed = true;
  stick->inputVector = {-1, 0};
  Frame();
  EXPECT_FLOAT_EQ(hero->HM2, -1) << "the stick's digital value";
  EXPECT_FLOAT_EQ(hero->HM, 0) << "keys plus stick";
}

TEST_F(PlayerBody, WithoutPlayerControlTheAgentsFieldsDriveTheHero) {
  Player* hero = MakeHero();
  gm->player = hero->gameObject();  // the current hero, without the switch's reset
  Frame();
  // The entrance plays first, and its clip end has to be delivered by hand before the hero can
  // reach idle.
  hero->AnimationTriggerEvent(Trigger::StopAttacking);
  Frames(2);
  ASSERT_FALSE(hero->Controlable);
  Hold(KeyCode::Mouse0);
  Frame();
  EXPECT_EQ(StateOf(hero), "Idle") << "the keys do nothing";
  Release(KeyCode::Mouse0);
  hero->HM2 = hero->HM = 1;
  Frames(2);
  EXPECT_EQ(StateOf(hero), "Walk");
  EXPECT_FLOAT_EQ(hero->HM2, 1) << "not overwritten by the keys";
  hero->ml_leftclick = true;
  Frame();
  EXPECT_EQ(StateOf(hero), "Attack");
  // The test lowers the attack field itself, so the next frame carries only the dash request.
  hero->ml_leftclick = false;
  hero->ml_rightclick = true;
  Frame();
  EXPECT_EQ(StateOf(hero), "Dash");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "no slow motion for a hero nobody plays by hand";
}

TEST_F(PlayerBody, HoldingJumpJumpsAgainAsSoonAsTheHeroHasLanded) {
  Player* hero = HeroInIdle();
  Hold(KeyCode::W);
  Frames(2);
  ASSERT_TRUE(hero->jumping);
  int jumps = 0;
  // The first jump is already under way, so it is not counted. Only a change from grounded to
  // jumping counts, over 240 frames, about four seconds.
  bool wasJumping = true;
  for (int i = 0; i < 240; ++i) {
    Frame();
    if (hero->jumping && !wasJumping) ++jumps;
    wasJumping = hero->jumping;
  }
  EXPECT_GE(jumps, 2) << "jump after jump while the key stays down";
}

// ------------------------------------------------------------------ the HUD

TEST_F(PlayerBody, TheHudShowsIconsPipsEnergyAndTheUltimateText) {
  // Everything the hero binds to is in the scene before she comes in. The tag E marks the skill
  // icon and Q the ultimate icon.
  engine::GameObject* hudObject = Hud();
  auto [skill, skillAnim] = Icon(hudObject, "SkillIcon", "E");
  auto [ult, ultAnim] = Icon(hudObject, "UltIcon", "Q");
  engine::GameObject* uiObject = scene->CreateObject("BossHealthUI");
  auto* ui = uiObject->AddComponent<UIManagerCommon>();
  engine::GameObject* textObject = scene->CreateObject("UltimateEnergy", uiObject);
  textObject->AddComponent<engine::RectTransform>();
  ui->InventoryText = textObject->AddComponent<engine::Text>();

  Player* hero = HeroInIdle(0, [](Player& p, Oriselle&) {
    p.ResourceTemplate = engine::AssetRef<engine::Template>("OriselleResource");
    p.Resource1 = engine::AssetRef<engine::Sprite>("oriselle/pip_full");
    p.Resource2 = engine::AssetRef<engine::Sprite>("oriselle/pip_empty");
    p.SelfElement = Mainbehavier::Element::风;
  });
  EXPECT_EQ(hero->abilitycdimage.Get(), skill);
  EXPECT_EQ(hero->cdimage.Get(), ult);
  EXPECT_EQ(skill->color, Mainbehavier::getcolorcode(Mainbehavier::Element::风, 255)) << "tinted with her element";
  ASSERT_NE(hero->Resource.Get(), nullptr) << "her pip widget under the HUD";
  EXPECT_EQ(hero->Resource->gameObject()->name(), "Resource(Clone)");
  EXPECT_TRUE(hero->Resource->gameObject()->activeSelf()) << "shown while she is on the field";
  // The first child of the widget holds the pips in order, counted from 0. Three pips fill places
  // 0 to 2, and two more fill 3 and 4.
  engine::Transform* row = hero->Resource->GetChild(0);
  auto pip = [&](int i) { return row->GetChild(i)->GetComponent<engine::Image>()->sprite(); };
  EXPECT_EQ(pip(2), hero->Resource1.Get());
  EXPECT_EQ(pip(3), hero->Resource2.Get()) << "three filled, three empty";
  hero->Add_Resource(2);
  EXPECT_EQ(pip(4), hero->Resource1.Get());

  hero->ult_energy = 120;
  hero->energy = 45;
  Frame();
  EXPECT_EQ(ui->InventoryText.Get()->text, "0120");
  EXPECT_EQ(skillAnim->GetCurrentStateName(0), "Activate") << "45 energy pays for a skill";
  // The field can be set above the limit. It is the hero's frame step that brings it back to 100,
  // so the value is wrong until a frame has run.
  hero->energy = 130;
  Frame();
  EXPECT_FLOAT_EQ(hero->energy, 100) << "the current hero's energy caps at 100";
  hero->ult_energy = 2990;
  // Step 1 is set so that a plain attack start, without the extra gain of the fifth step, brings
  // 2990 to 3000.
  hero->attackcount = 1;
  Tap(KeyCode::Mouse0);
  EXPECT_EQ(ultAnim->GetCurrentStateName(0), "Activate") << "3000 reached: the ultimate is ready";
  EXPECT_EQ(ui->InventoryText.Get()->text, "3000");

  hero->returntoIdle();
  EXPECT_FALSE(hero->Resource->gameObject()->activeSelf()) << "hidden when she leaves";
}

// The ultimate icon is the HUD's, shared by the team. Her ultimate filling up (an attack start at
// 2990) or being spent lights it or puts it out only while she may update the HUD: not while the
// agent drives her as the current hero, nor while she is benched and her last blow plays out. What
// the icon shows then is the fielded hero's.
TEST_F(PlayerBody, OnlyAHeroThatMayUpdateTheHudLightsOrPutsOutTheUltimateIcon) {
  struct Case {
    const char* name;
    bool agentDriven;  // the current hero, not player-controlled
    bool benched;      // switched out, another hero on the field
    bool mayUpdate;
  };
  const Case cases[] = {{"player-controlled on the field", false, false, true},
                        {"driven by the agent", true, false, false},
                        {"benched, finishing her combo", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    engine::GameObject* hudObject = Hud();
    auto [ult, ultAnim] = Icon(hudObject, "UltIcon", "Q");
    Icon(hudObject, "SkillIcon", "E");
    Player* hero = HeroInIdle();
    ASSERT_EQ(hero->cdimage.Get(), ult);
    if (c.agentDriven) hero->Controlable = false;
    if (c.benched) {
      hero->returntoIdle();
      // Leaving the field is not enough for this case: another object also has to become the
      // current hero, as after a real switch.
      gm->player = scene->CreateObject("FieldedHero");
    }

    // Reached: the icon showed the fielded hero's ultimate as not ready.
    ultAnim->Play("Default");
    hero->ult_energy = 2990;
    // Called directly because the keys do not drive a hero that is benched or run by the agent.
    // The energy reaches 3000 in all three cases, and only the icon differs.
    hero->StartAttacking();
    EXPECT_FLOAT_EQ(hero->ult_energy, 3000);
    EXPECT_EQ(ultAnim->GetCurrentStateName(0), c.mayUpdate ? "Activate" : "Default") << "reaching 3000";

    // Spent: the icon showed the fielded hero's ultimate as ready.
    ultAnim->Play("Activate");
    // Type 3 is the ultimate. Spending it puts the icon out only for the hero that may update the
    // HUD.
    hero->StartAbility(3);
    EXPECT_EQ(ultAnim->GetCurrentStateName(0), c.mayUpdate ? "Default" : "Activate") << "spending it";
  }
}

TEST_F(PlayerBody, TheUltimateTextIsAWholeNumberOfAtLeastFourDigits) {
  EXPECT_EQ(Player::UltimateText(0), "0000");
  // Short numbers are padded with zeros to four digits. Longer ones are shown whole, never cut.
  EXPECT_EQ(Player::UltimateText(120), "0120");
  EXPECT_EQ(Player::UltimateText(3000), "3000");
  EXPECT_EQ(Player::UltimateText(12345), "12345");
}

// ------------------------------------------------------------------ one-way platforms

TEST_F(PlayerBody, StandingOnAOneWayPlatformAndDroppingThroughIt) {
  engine::GameObject* ledge = scene->CreateObject("Ledge");
  ledge->SetTag("OneWay");
  // The ledge is on the ground layer so that the hero can land on it like on the floor.
  ledge->SetLayer(kGroundLayer);
  ledge->transform()->SetPosition({30, 3, 0});
  ledge->AddComponent<engine::BoxCollider2D>()->SetSize({6, 0.5f});
  auto* platform = ledge->AddComponent<OneWayPlatform>();
  Player* hero = HeroInIdle(30);
  // The ledge is 0.5 high around y = 3, so its top is at 3.25. The hero starts above that and has
  // 40 frames to fall and settle.
  hero->rb.Get()->SetPosition({30, 4});
  Frames(40);
  ASSERT_EQ(hero->OneWayPlatform.Get(), ledge) << "standing on it";
  // The link goes both ways: the hero knows the ledge it stands on, and the platform knows which
  // hero to let through.
  EXPECT_EQ(platform->player.Get(), hero->gameObject());
  Hold(KeyCode::S);
  Frame();
  EXPECT_GT(platform->pendingDrops(), 0) << "down asks to drop through";
}

}  // namespace
}  // namespace player_test
