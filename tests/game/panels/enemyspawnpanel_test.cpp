// The training zone's enemy spawner: the enemy buttons rebuilt on every opening, the selection, the
// built health field, spawning the chosen enemy at the chosen health (kept over the enemy's own
// start-up) where the Part's placement rule puts it, refusals that keep the panel open, and a
// second spawn adding a second enemy.
#include <cmath>
#include <limits>

#include "combat/feedback/healthbar.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/panels/enemyspawnpanel.h"
#include "tests/game/game_fixture.h"

// An enemy whose own start-up sets its health, as real enemies do.
class SpawnTestEnemy : public Mainbehavier {
  VEL_COMPONENT(SpawnTestEnemy, Mainbehavier)

 public:
  // The base start-up runs first, then 60 goes into both health fields. Any value given to a fresh
  // enemy before its first frame is therefore overwritten, so a test that reads another number two
  // frames later proves the panel applied its value again.
  void Start() override {
    Mainbehavier::Start();
    health = 60;
    MaxHealth = 60;
  }
  static void Reflect(engine::TypeBuilder<SpawnTestEnemy>&) {}
};
// The template JSON written in SetUp names this type by string, so the registration has to be in
// place before a slime template is loaded.
VEL_REGISTER_COMPONENT(SpawnTestEnemy);

namespace game_test {
namespace {

using engine::RectTransform;

// MakePanel builds the panel objects and stores them in the public pointers, which the tests then
// drive and read. SetUp must have written the templates first, since MakePanel loads them by name.
// The pointers are raw, so after a world reset both the scene and the panel have to be made again
// before they are used.
class SpawnWorld : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    // A slime with a health bar below it, and a crate with no body at all.
    WriteFile("templates/SpTestSlime.json",
              {{"name", "SpTestSlime"},
               {"tag", "enemy"},
               {"components", json::array({{{"type", "SpawnTestEnemy"}, {"team", "Enemy"}, {"health", 60}}})},
               {"children", json::array({{{"name", "Bar"}, {"components", json::array({{{"type", "HealthBar"}}})}}})}});
    // Without a Mainbehavier the crate is invisible to Spawned, which searches for bodies. A test
    // has to keep the pointer returned by the spawn call instead.
    WriteFile("templates/SpTestCrate.json", {{"name", "SpTestCrate"}});
    scene = engine::World::Get().CreateScene("SpawnTest");
  }

  GameObject* Rect(const std::string& name, GameObject* parent, engine::Vec2 size = {100, 100}) {
    GameObject* o = scene->CreateObject(name, parent);
    o->AddComponent<RectTransform>()->SetSizeDelta(size);
    return o;
  }
  engine::Button* MakeButton(const std::string& name, GameObject* parent) {
    GameObject* o = Rect(name, parent);
    o->AddComponent<engine::Image>();
    return o->AddComponent<engine::Button>();
  }

  // The panel with its list, a template button with a label, the spawn and close buttons and the
  // status line; no health field (the panel builds it) unless the test adds one.
  EnemySpawnPanel* MakePanel(const std::vector<std::string>& enemies,
                             const std::function<void(EnemySpawnPanel*)>& before = nullptr) {
    GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    GameObject* owner = Rect("Spawner", canvas, {1920, 1080});
    // The owner stays inactive while the component is added and its fields are filled. Activating
    // it earlier would let the panel start up with no root, list or buttons linked.
    owner->SetActive(false);
    // The half scale is deliberate: the first test checks that the panel has put its own object
    // back to 1.
    owner->transform()->SetLocalScale({0.5f, 0.5f, 1});
    root = Rect("Panel", owner, {1200, 800});
    list = Rect("List", root, {400, 600});
    templateButton = MakeButton("EnemyButton", list);
    Rect("Label", templateButton->gameObject())->AddComponent<engine::Text>();
    spawn = MakeButton("Spawn", root);
    close = MakeButton("Close", root);
    status = Rect("Status", root)->AddComponent<engine::Text>();
    panel = owner->AddComponent<EnemySpawnPanel>();
    panel->panelRoot = root;
    // An empty name becomes an empty reference that keeps its slot, so indices given to
    // SelectEnemy count it. For {"", "SpTestSlime", "SpTestCrate"} the slime is 1 and the crate is
    // 2.
    for (const std::string& e : enemies)
      panel->enemyTemplates.push_back(e.empty() ? engine::AssetRef<engine::Template>()
                                                : engine::AssetRef<engine::Template>(engine::Template::LoadAsset(e), e));
    panel->enemyListContent = list->transform();
    panel->enemyButtonTemplate = templateButton;
    panel->spawnButton = spawn;
    panel->closeButton = close;
    panel->selectionText = status;
    // The callback runs when everything is linked but nothing is active yet, so objects it adds
    // are already there when the panel starts looking for them. The member `root` is set by then
    // and can serve as a parent.
    if (before) before(panel);
    owner->SetActive(true);
    Frame();
    return panel;
  }
  // Inactive children are left out, which keeps the hidden template button from the result. The
  // order is the sibling order, so comparisons also check the order of the buttons.
  std::vector<std::string> ButtonNames() const {
    std::vector<std::string> names;
    for (const auto& c : list->children())
      if (c->activeSelf()) names.push_back(c->name());
    return names;
  }
  // The name must match exactly, so a spawned copy whose name gained a suffix would not be
  // counted.
  static std::vector<GameObject*> Spawned(const std::string& name) {
    std::vector<GameObject*> out;
    for (auto* body : engine::FindObjectsOfType<Mainbehavier>(true))
      if (body->gameObject()->name() == name) out.push_back(body->gameObject());
    return out;
  }

  engine::Scene* scene = nullptr;
  GameObject* root = nullptr;
  GameObject* list = nullptr;
  engine::Button* templateButton = nullptr;
  engine::Button* spawn = nullptr;
  engine::Button* close = nullptr;
  engine::Text* status = nullptr;
  EnemySpawnPanel* panel = nullptr;
};

TEST_F(SpawnWorld, TheBuiltFieldSpawnsTheChosenEnemyAtAThousandKeptOverItsOwnStartUp) {
  MakePanel({"SpTestCrate", "SpTestSlime"});
  EXPECT_EQ(panel->transform()->localScale().x, 1) << "the component's own object at scale 1";
  // No callback was passed to MakePanel, so the scene offers no health field and this one must
  // come from the panel itself.
  engine::InputField* field = panel->maxHealthInput.Get();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->gameObject()->name(), "最大血量输入");
  EXPECT_EQ(field->text(), "1000");
  EXPECT_EQ(field->characterLimit, 9);
  EXPECT_EQ(field->EffectiveValidation(), engine::InputCharacterValidation::Integer);
  EXPECT_FALSE(field->Accepts("10", ".")) << "the built field takes whole numbers only";
  ASSERT_NE(root->FindChild("最大血量标签"), nullptr);
  ASSERT_NE(root->FindChild("最大血量输入/Text Area/Placeholder"), nullptr);
  EXPECT_EQ(root->FindChild("最大血量输入/Text Area/Placeholder")->GetComponent<engine::Text>()->fontStyle,
            engine::FontStyle::Italic);
  EXPECT_NE(root->FindChild("最大血量输入/Text Area")->GetComponent<engine::RectMask2D>(), nullptr);

  panel->OpenPanel();
  EXPECT_EQ(ButtonNames(), (std::vector<std::string>{"怪物_SpTestCrate", "怪物_SpTestSlime"}));
  EXPECT_EQ(list->FindChild("怪物_SpTestSlime")->GetComponentInChildren<engine::Text>(true)->text, "SpTestSlime");
  EXPECT_EQ(status->text, "请选择要生成的怪物");
  EXPECT_FALSE(spawn->interactable());
  // Pressing the listed button tests its click wiring as well; the other tests call SelectEnemy
  // directly.
  list->FindChild("怪物_SpTestSlime")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(status->text, "已选择：SpTestSlime");
  EXPECT_TRUE(spawn->interactable());
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 1);

  spawn->Press();
  const std::vector<GameObject*> slimes = Spawned("SpTestSlime");
  ASSERT_EQ(slimes.size(), 1u) << "exactly the template's name";
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0) << "gameplay input is given back";
  Frames(2);  // the slime starts (setting 60) and then the value is applied again
  const auto* body = slimes[0]->GetComponent<Mainbehavier>();
  EXPECT_EQ(body->health, 1000);
  EXPECT_EQ(body->MaxHealth, 1000);
  const auto* bar = slimes[0]->GetComponentInChildren<HealthBar>(true);
  // The bar is checked as well as the body, because a bar left at the slime's own 60 would
  // disagree with a body at 1000.
  EXPECT_EQ(bar->max, 1000);
  EXPECT_EQ(bar->current, 1000);
}

TEST_F(SpawnWorld, TheHealthTextMustBeAFiniteNumberAboveZero) {
  struct Case {
    const char* text;
    bool valid;
    float value;
  };
  // "1e39" is a well-formed number but exceeds the largest float, about 3.4e38, so it is refused
  // like "inf". Spaces around a number are accepted, while trailing letters, a decimal comma and
  // blank text are not.
  const Case cases[] = {
      {"1000", true, 1000}, {"2.5", true, 2.5f},  {" 12 ", true, 12}, {"+7", true, 7},   {"", false, 0},
      {"0", false, 0},      {"-5", false, 0},     {"inf", false, 0},  {"1e39", false, 0}, {"nan", false, 0},
      {"12abc", false, 0},  {"1,5", false, 0},    {"   ", false, 0},
  };
  for (const Case& c : cases) {
    // The starting -1 matches no expected value, so a valid case passes only if ParseHealth really
    // writes its result. After a refusal the content of `value` is not checked.
    float value = -1;
    EXPECT_EQ(EnemySpawnPanel::ParseHealth(c.text, value), c.valid) << '"' << c.text << '"';
    if (c.valid) {
      EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
  }
}

TEST_F(SpawnWorld, ASceneFieldWithADecimalSpawnsAtThatHealthAndABadValueKeepsThePanelOpen) {
  engine::InputField* sceneField = nullptr;
  MakePanel({"SpTestSlime"}, [&](EnemySpawnPanel* p) {
    // The name is the one the first test expects on the built field. Sharing it is what makes the
    // panel adopt this object and build neither a second field nor its label.
    GameObject* f = Rect("最大血量输入", root);
    sceneField = f->AddComponent<engine::InputField>();
    sceneField->contentType = engine::InputContentType::DecimalNumber;
    p->panelRoot = root;
  });
  EXPECT_EQ(panel->maxHealthInput.Get(), sceneField) << "found by name, not built";
  EXPECT_EQ(root->FindChild("最大血量标签"), nullptr);

  panel->OpenPanel();
  panel->SelectEnemy(0);
  sceneField->SetText("-3");
  EXPECT_EQ(panel->SpawnSelectedEnemy(), nullptr);
  EXPECT_EQ(status->text, "最大血量必须是大于 0 的数字");
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_TRUE(Spawned("SpTestSlime").empty());

  // The enemy is not selected again here, so this also shows that the refused attempt left the
  // selection in place.
  sceneField->SetText("2.5");
  GameObject* slime = panel->SpawnSelectedEnemy();
  ASSERT_NE(slime, nullptr);
  Frames(2);
  EXPECT_FLOAT_EQ(slime->GetComponent<Mainbehavier>()->health, 2.5f);
}

TEST_F(SpawnWorld, ASpawnGoesToTheSpawnPointElseSixRightOfTheHeroElseTheOrigin) {
  struct Case {
    const char* what;
    bool point, hero;
    engine::Vec3 want;
  };
  // The first case has both a spawn point and a hero, which proves that the point wins. In the
  // second the hero stands at (3, -1), and six to the right gives (9, -1).
  for (const Case& c : {Case{"spawn point", true, true, {-4, 2, 0}}, Case{"beside the hero", false, true, {9, -1, 0}},
                        Case{"nothing to go by", false, false, {0, 0, 0}}}) {
    SCOPED_TRACE(c.what);
    // The reset ends the previous case's objects, including the scene made in SetUp, so `scene`
    // must be set again before anything is created in it.
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("SpawnTest");
    if (c.hero) {
      gamemanager* gm = LoadTeamScene("SpArena", {{"character", {"GmHeroA"}}});
      gm->player->transform()->SetPosition({3, -1, 0});
      // Loading the arena changes the active scene. The panel is then built there, in the same
      // scene as the hero.
      scene = engine::SceneManager::GetActiveScene();
    }
    MakePanel({"SpTestSlime"}, [&](EnemySpawnPanel* p) {
      if (!c.point) return;
      GameObject* point = scene->CreateObject("SpawnPoint");
      point->transform()->SetPosition({-4, 2, 0});
      p->spawnPoint = point->transform();
    });
    panel->OpenPanel();
    panel->SelectEnemy(0);
    GameObject* slime = panel->SpawnSelectedEnemy();
    ASSERT_NE(slime, nullptr);
    // No frame has passed since the spawn, so this is where the enemy was put and not where its
    // own behaviour moved it.
    const engine::Vec3 at = slime->transform()->position();
    EXPECT_NEAR(at.x, c.want.x, 1e-4f);
    EXPECT_NEAR(at.y, c.want.y, 1e-4f);
  }
}

TEST_F(SpawnWorld, EveryOpeningRebuildsTheListAndASecondSpawnAddsASecondEnemy) {
  MakePanel({"", "SpTestSlime", "SpTestCrate"});
  panel->OpenPanel();
  EXPECT_EQ(ButtonNames(), (std::vector<std::string>{"怪物_SpTestSlime", "怪物_SpTestCrate"}));
  EXPECT_FALSE(templateButton->gameObject()->activeSelf()) << "the template is never a button itself";
  // Index 0 lies inside the list but holds nothing, while 7 lies beyond its three entries. Both
  // must leave the selection at -1 and not at a stale or unusable index.
  panel->SelectEnemy(0);  // an empty entry
  EXPECT_EQ(panel->selectedIndex, -1);
  EXPECT_FALSE(spawn->interactable());
  panel->SelectEnemy(7);
  EXPECT_EQ(panel->selectedIndex, -1);

  panel->SelectEnemy(1);
  panel->maxHealthInput->SetText("300");
  panel->SpawnSelectedEnemy();
  Frames(20);
  panel->OpenPanel();
  EXPECT_EQ(panel->selectedIndex, -1) << "the selection is cleared";
  EXPECT_FALSE(spawn->interactable());
  EXPECT_EQ(panel->maxHealthInput->text(), "300") << "the field keeps its text";
  // Buttons from the first opening may stay in the list until the frame ends, so the count is
  // taken one frame later.
  Frame();
  EXPECT_EQ(ButtonNames().size(), 2u) << "rebuilt, not added to";
  panel->SelectEnemy(1);
  panel->SpawnSelectedEnemy();
  Frames(2);
  const std::vector<GameObject*> slimes = Spawned("SpTestSlime");
  ASSERT_EQ(slimes.size(), 2u) << "both stand";
  // The second slime gets 300 from the text kept in the field, as nothing was typed for it. The
  // first must still have its 300 after the second spawn.
  for (GameObject* s : slimes) EXPECT_EQ(s->GetComponent<Mainbehavier>()->health, 300);

  // A crate has no body: it spawns, with nothing applied.
  panel->OpenPanel();
  panel->SelectEnemy(2);
  GameObject* crate = panel->SpawnSelectedEnemy();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->name(), "SpTestCrate");
  // Destroyed in its first frame: the second application finds nothing, and nothing breaks.
  engine::Destroy(crate);
  // Two frames cover both the crate's removal and the moment when the health would be applied
  // again.
  Frames(2);
}

TEST_F(SpawnWorld, AListOfOnlyEmptyEntriesAsksToChooseAndAnEmptyListAsksTheAuthor) {
  MakePanel({"", ""});
  panel->OpenPanel();
  EXPECT_TRUE(ButtonNames().empty());
  EXPECT_EQ(status->text, "请选择要生成的怪物");
  // The second half reuses the same panel with its list truly empty, which must give a different
  // message from a list of empty entries.
  panel->ClosePanel();
  panel->enemyTemplates.clear();
  Frames(20);
  panel->OpenPanel();
  // Only the field's name is searched for, so the rest of the message can be reworded without
  // breaking the test.
  EXPECT_NE(status->text.find("enemyTemplates"), std::string::npos) << status->text;
}

}  // namespace
}  // namespace game_test
