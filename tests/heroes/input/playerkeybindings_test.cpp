// Key bindings: the stored form on disk (defaults, validation, the one-time Jump migration, what is
// flushed), rebinding with its swap rule, resetting, the display names, and the gameplay gate over
// keys and touch under pause and under a held panel lock.
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/heroes/input_fixture.h"

using engine::KeyCode;
using engine::Settings;
using Action = PlayerKeyBindings::Action;

namespace {

std::map<Action, KeyCode> CurrentTable() {
  std::map<Action, KeyCode> t;
  for (Action a : PlayerKeyBindings::EditableActions) t[a] = PlayerKeyBindings::GetKeyCode(a);
  return t;
}

std::map<Action, KeyCode> DefaultTable() {
  return {{Action::MoveLeft, KeyCode::A},      {Action::MoveRight, KeyCode::D},
          {Action::Jump, KeyCode::W},          {Action::MoveDown, KeyCode::S},
          {Action::Attack, KeyCode::Mouse0},   {Action::Skill, KeyCode::E},
          {Action::Ultimate, KeyCode::Q},      {Action::Dash, KeyCode::LeftShift},
          {Action::Interact, KeyCode::F},      {Action::SwitchNext, KeyCode::Space},
          {Action::SwitchPrevious, KeyCode::C}};
}

std::map<Action, KeyCode> DefaultsWith(std::initializer_list<std::pair<Action, KeyCode>> changes) {
  std::map<Action, KeyCode> t = DefaultTable();
  for (auto [a, k] : changes) t[a] = k;
  return t;
}

// Every action is bound to a key, and no two actions share one.
void ExpectEveryActionBoundOnce() {
  std::set<KeyCode> keys;
  for (Action a : PlayerKeyBindings::EditableActions) {
    EXPECT_NE(PlayerKeyBindings::GetKeyCode(a), KeyCode::None) << PlayerKeyBindings::PrefsKey(a);
    keys.insert(PlayerKeyBindings::GetKeyCode(a));
  }
  EXPECT_EQ(keys.size(), PlayerKeyBindings::EditableActions.size());
}

// ------------------------------------------------------------------ stored form

struct StoredCase {
  const char* name;
  nlohmann::json fileBefore;               // settings.json as an earlier run left it (null: none)
  std::map<Action, KeyCode> expected;      // the table after loading
  nlohmann::json fileAfter;                // the stored bindings on disk after loading
  friend void PrintTo(const StoredCase& c, std::ostream* o) { *o << c.name; }
};

class StoredFormTest : public HeroInputTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredFormTest, LoadingReadsValidatesAndMigratesTheStoredBindings) {
  const StoredCase& c = GetParam();
  const std::filesystem::path run = dataDir / "earlier-run";
  std::filesystem::create_directories(run);
  if (!c.fileBefore.is_null()) std::ofstream(run / Settings::kFileName) << c.fileBefore.dump();
  ASSERT_EQ(Settings::ResetForTests(run.string()), "");

  PlayerKeyBindings::Load();
  EXPECT_EQ(CurrentTable(), c.expected);

  // What reaches the disk is what the next run reads: forget memory and read the file back.
  ASSERT_EQ(Settings::ResetForTests(run.string()), "");
  std::ifstream in(run / Settings::kFileName);
  ASSERT_TRUE(in.good()) << "loading flushed nothing";
  nlohmann::json onDisk = nlohmann::json::parse(in);
  nlohmann::json bindings = nlohmann::json::object();
  for (auto it = onDisk.begin(); it != onDisk.end(); ++it)
    if (it.key().rfind(PlayerKeyBindings::PrefsPrefix, 0) == 0) bindings[it.key()] = it.value();
  EXPECT_EQ(bindings, c.fileAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFormTest,
    ::testing::Values(
        // A first launch yields the defaults and stores only the revision.
        StoredCase{"FirstLaunch", nullptr, DefaultTable(), {{"KeyBinding.DefaultsRevision", 1}}},
        // Revision 0 with Jump on Space: Jump moves to W once, SwitchNext keeps Space.
        StoredCase{"MigratesSpaceJump",
                   {{"KeyBinding.Jump", 32}},
                   DefaultTable(),
                   {{"KeyBinding.Jump", 119}, {"KeyBinding.DefaultsRevision", 1}}},
        // Once migrated, a Jump the player put on Space stays there.
        StoredCase{"KeepsSpaceJumpAfterMigration",
                   {{"KeyBinding.Jump", 32}, {"KeyBinding.DefaultsRevision", 1}},
                   DefaultsWith({{Action::Jump, KeyCode::Space}}),
                   {{"KeyBinding.Jump", 32}, {"KeyBinding.DefaultsRevision", 1}}},
        // A stored code that is no key falls back to the action's default; nothing is rewritten.
        StoredCase{"UndefinedCodeFallsBack",
                   {{"KeyBinding.Attack", 5000}, {"KeyBinding.Dash", 303}, {"KeyBinding.DefaultsRevision", 1}},
                   DefaultsWith({{Action::Dash, KeyCode::RightShift}}),
                   {{"KeyBinding.Attack", 5000}, {"KeyBinding.Dash", 303}, {"KeyBinding.DefaultsRevision", 1}}},
        // A value of the wrong kind reads as missing.
        StoredCase{"NonIntegerFallsBack",
                   {{"KeyBinding.Skill", "e"}, {"KeyBinding.Ultimate", 1.5}, {"KeyBinding.DefaultsRevision", 1}},
                   DefaultTable(),
                   {{"KeyBinding.Skill", "e"}, {"KeyBinding.Ultimate", 1.5}, {"KeyBinding.DefaultsRevision", 1}}}),
    [](const ::testing::TestParamInfo<StoredCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------ rebinding

TEST_F(HeroInputTest, RebindingSwapsWithTheActionThatHeldTheKeyAndStoresBoth) {
  PlayerKeyBindings::SetKey(Action::Attack, KeyCode::E);
  EXPECT_EQ(CurrentTable(), DefaultsWith({{Action::Attack, KeyCode::E}, {Action::Skill, KeyCode::Mouse0}}));

  // The store was flushed: a fresh read of the folder gives both new bindings.
  ASSERT_EQ(Settings::ResetForTests(dataDir.string()), "");
  EXPECT_EQ(Settings::GetInt("KeyBinding.Attack", -1), 101);
  EXPECT_EQ(Settings::GetInt("KeyBinding.Skill", -1), 323);
  PlayerKeyBindings::Load();
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Skill), KeyCode::Mouse0);
}

TEST_F(HeroInputTest, RebindingNeverLeavesAnActionUnbound) {
  // A run of rebinds onto free keys, held keys and the action's own key.
  const std::vector<std::pair<Action, KeyCode>> steps = {
      {Action::Jump, KeyCode::Space},     {Action::SwitchNext, KeyCode::W}, {Action::Dash, KeyCode::Mouse1},
      {Action::Skill, KeyCode::Mouse1},   {Action::Skill, KeyCode::Mouse1}, {Action::MoveLeft, KeyCode::D},
      {Action::Interact, KeyCode::Return}, {Action::SwitchPrevious, KeyCode::Return}};
  for (auto [action, key] : steps) {
    PlayerKeyBindings::SetKey(action, key);
    EXPECT_EQ(PlayerKeyBindings::GetKeyCode(action), key);
    ExpectEveryActionBoundOnce();
  }
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::MoveRight), KeyCode::A);
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Dash), KeyCode::E);
}

TEST_F(HeroInputTest, RebindingToNoneOrEscapeChangesAndStoresNothing) {
  for (KeyCode ignored : {KeyCode::None, KeyCode::Escape}) {
    for (Action a : PlayerKeyBindings::EditableActions) PlayerKeyBindings::SetKey(a, ignored);
    EXPECT_EQ(CurrentTable(), DefaultTable());
    for (Action a : PlayerKeyBindings::EditableActions) EXPECT_FALSE(Settings::HasKey(PlayerKeyBindings::PrefsKey(a)));
  }
}

TEST_F(HeroInputTest, ResetDefaultsRestoresAndStoresEveryBinding) {
  PlayerKeyBindings::SetKey(Action::Attack, KeyCode::E);
  PlayerKeyBindings::SetKey(Action::Jump, KeyCode::Space);
  Settings::SetInt(PlayerKeyBindings::DefaultsRevisionKey, 0);
  PlayerKeyBindings::ResetDefaults();
  EXPECT_EQ(CurrentTable(), DefaultTable());

  ASSERT_EQ(Settings::ResetForTests(dataDir.string()), "");
  for (Action a : PlayerKeyBindings::EditableActions)
    EXPECT_EQ(Settings::GetInt(PlayerKeyBindings::PrefsKey(a), -1), static_cast<int>(PlayerKeyBindings::DefaultKey(a)))
        << PlayerKeyBindings::PrefsKey(a);
  EXPECT_EQ(Settings::GetInt(PlayerKeyBindings::DefaultsRevisionKey, 0), 1);
}

// ------------------------------------------------------------------ names

TEST(PlayerKeyBindingsNames, ActionsAndKeysShowTheGamesNames) {
  const std::vector<std::pair<Action, std::string>> actions = {
      {Action::MoveLeft, "向左移动"}, {Action::MoveRight, "向右移动"}, {Action::Jump, "跳跃"},
      {Action::MoveDown, "向下/落下"}, {Action::Attack, "普通攻击"},   {Action::Skill, "E技能"},
      {Action::Ultimate, "终结技"},   {Action::Dash, "冲刺"},         {Action::Interact, "交互"},
      {Action::SwitchNext, "下一角色"}, {Action::SwitchPrevious, "上一角色"}, {static_cast<Action>(42), "42"}};
  for (const auto& [a, name] : actions) EXPECT_EQ(PlayerKeyBindings::GetActionName(a), name);

  const std::vector<std::pair<KeyCode, std::string>> keys = {
      {KeyCode::Return, "回车"},     {KeyCode::Space, "空格"},        {KeyCode::RightShift, "右Shift"},
      {KeyCode::LeftShift, "左Shift"}, {KeyCode::Mouse0, "鼠标左键"}, {KeyCode::Mouse1, "鼠标右键"},
      {KeyCode::A, engine::KeyCodeName(KeyCode::A)}, {KeyCode::F12, engine::KeyCodeName(KeyCode::F12)},
      {static_cast<KeyCode>(5000), "5000"}};
  for (const auto& [k, name] : keys) EXPECT_EQ(PlayerKeyBindings::GetKeyName(k), name);
  EXPECT_FALSE(engine::KeyCodeName(KeyCode::A).empty());

  EXPECT_EQ(PlayerKeyBindings::PrefsKey(Action::SwitchPrevious), "KeyBinding.SwitchPrevious");
}

// ------------------------------------------------------------------ the gate

// What a hero would read of one action in one frame.
struct ActionReading {
  bool held, down;
  bool operator==(const ActionReading&) const = default;
};
ActionReading Read(Action a) { return {PlayerKeyBindings::GetKey(a), PlayerKeyBindings::GetKeyDown(a)}; }

struct GateCase {
  const char* name;
  bool paused;
  bool locked;
  bool open;  // what every query reports
  friend void PrintTo(const GateCase& c, std::ostream* o) { *o << c.name; }
};

class GateTest : public HeroInputTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, KeysTouchAndAxesPassOnlyAnOpenGate) {
  const GateCase& c = GetParam();
  gamemanager* gm = AddGameManager();
  PlayerInput* hub = AddHub();
  Frame();

  gm->gameStatus = c.paused;
  if (c.locked) GameplayPanelInputLock::Acquire();
  EXPECT_EQ(PlayerKeyBindings::GameplayInputAllowed(), c.open);

  // Keys: D and W go down in this frame; the touch attack button is pressed before it.
  hub->SetTouch(Action::Attack, 7, true);
  engine::Input::QueueKey(KeyCode::D, true);
  engine::Input::QueueKey(KeyCode::W, true);
  Frame();
  EXPECT_EQ(Read(Action::MoveRight), (ActionReading{c.open, c.open}));
  EXPECT_EQ(Read(Action::Jump), (ActionReading{c.open, c.open}));
  EXPECT_EQ(Read(Action::Attack), (ActionReading{c.open, c.open}));
  EXPECT_EQ(PlayerKeyBindings::GetHorizontal(), c.open ? 1.0f : 0.0f);
  EXPECT_EQ(PlayerKeyBindings::GetVertical(), c.open ? 1.0f : 0.0f);
  EXPECT_EQ(hub->attackPressed, c.open);
  for (Action a : PlayerKeyBindings::EditableActions) EXPECT_EQ(PlayerKeyBindings::IsActionAllowed(a), c.open);

  // Releases are reported only through an open gate.
  engine::Input::QueueKey(KeyCode::D, false);
  Frame();
  EXPECT_EQ(PlayerKeyBindings::GetKeyUp(Action::MoveRight), c.open);
}

INSTANTIATE_TEST_SUITE_P(Cases, GateTest,
                         ::testing::Values(GateCase{"Open", false, false, true},
                                           GateCase{"Paused", true, false, false},
                                           GateCase{"PanelLockHeld", false, true, false},
                                           GateCase{"PausedAndLocked", true, true, false}),
                         [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

TEST_F(HeroInputTest, TheGateReopensWhenTheLastHolderLeaves) {
  AddGameManager();
  GameplayPanelInputLock::Acquire();
  GameplayPanelInputLock::Acquire();
  engine::Input::QueueKey(KeyCode::A, true);
  Frame();
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::MoveLeft));
  GameplayPanelInputLock::Release();
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::MoveLeft));
  GameplayPanelInputLock::Release();
  EXPECT_TRUE(PlayerKeyBindings::GetKey(Action::MoveLeft));
  EXPECT_EQ(PlayerKeyBindings::GetHorizontal(), -1.0f);
}

TEST_F(HeroInputTest, BothDirectionsHeldCancelOut) {
  engine::Input::QueueKey(KeyCode::A, true);
  engine::Input::QueueKey(KeyCode::D, true);
  engine::Input::QueueKey(KeyCode::S, true);
  Frame();
  EXPECT_EQ(PlayerKeyBindings::GetHorizontal(), 0.0f);
  EXPECT_EQ(PlayerKeyBindings::GetVertical(), -1.0f);
}

TEST_F(HeroInputTest, AReboundActionFollowsItsNewKey) {
  PlayerKeyBindings::SetKey(Action::Jump, KeyCode::Space);
  PressKey(KeyCode::W);
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Jump));
  EXPECT_TRUE(PlayerKeyBindings::GetKey(Action::SwitchNext));  // took W in the swap
  PressKey(KeyCode::Space);
  EXPECT_TRUE(PlayerKeyBindings::GetKeyDown(Action::Jump));
}

TEST_F(HeroInputTest, AMobilePlatformReadsTouchOnlyAndDesktopReadsBoth) {
  PlayerInput* hub = AddHub();
  Frame();
  engine::Input::QueueKey(KeyCode::E, true);
  engine::Input::QueueKey(KeyCode::Mouse0, true);
  Frame();
  EXPECT_TRUE(PlayerKeyBindings::GetKey(Action::Skill));
  EXPECT_TRUE(PlayerKeyBindings::GetKey(Action::Attack));

  engine::Input::SetPlatform(engine::PlatformKind::Mobile);
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Skill));
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Attack));
  hub->SetTouch(Action::Skill, 1, true);
  EXPECT_TRUE(PlayerKeyBindings::GetKey(Action::Skill));
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Attack));

  // Without a hub only keys count, and on mobile nothing does.
  engine::Destroy(hub->gameObject());
  Frame();
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Skill));
  engine::Input::SetPlatform(engine::PlatformKind::Desktop);
  EXPECT_TRUE(PlayerKeyBindings::GetKey(Action::Skill));
}

}  // namespace
