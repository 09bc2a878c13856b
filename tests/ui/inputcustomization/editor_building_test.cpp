// The input editor on a small HUD built in the test: the controls it finds (the lower of two dash
// buttons, a skill button inside its "E" group laid out as the group, a button wired to the input
// hub by its handler's name), the names it reads off event triggers, the pause row it lays out,
// and a ready-made editor bound by its child names, dropping the listeners scene data gave it —
// or, incomplete, given up for a built one.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "heroes/input/joystick.h"
#include "heroes/input/mobileactionbutton.h"
#include "tests/game/game_fixture.h"
#include "ui/inputcustomization/inputcustomizationui.h"
#include "ui/inputcustomization/mobilelayoutpreviewitem.h"

namespace game_test {
namespace {

using engine::RectTransform;
using engine::Vec2;
using Action = PlayerKeyBindings::Action;

// Builds small HUDs by hand and checks what the input editor makes of them when it is initialized.
// Call produces a listener known by its method name alone, as scene data would hold it; Wire puts
// such calls on event triggers, and ListenedButton puts one on a button. EditorBuilding supplies
// the HUD, the pause panel and the object makers, and its tests let the editor build its own
// screens. ReadyMadeEditor adds a prepared editor hierarchy, complete or lacking its preview, to
// see whether it is bound or passed over. Controls have to exist before Initialize, because the
// tests read the results straight after it.
engine::PersistentCall Call(const char* method) {
  engine::PersistentCall c;
  c.method = method;
  return c;
}

class EditorBuilding : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    WriteScene("Editor", json::array());
    scene = Load("Editor");
    hud = Make("HUD", nullptr);
    hud->AddComponent<engine::Canvas>();
    hud->AddComponent<engine::CanvasScaler>();
    hud->AddComponent<engine::GraphicRaycaster>();
    pause = Stretched("PausePanel", hud);
  }

  // Gives the object a RectTransform at once, so position and size can be set here and the editor
  // has a rectangle to lay out.
  GameObject* Make(const char* name, GameObject* parent, Vec2 at = {}, Vec2 size = {100, 100}) {
    GameObject* o = scene->CreateObject(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    return o;
  }
  // Anchors go to the parent's corners and the offsets to zero, which replaces the 100 x 100 size
  // from Make, so the object covers its parent.
  GameObject* Stretched(const char* name, GameObject* parent) {
    GameObject* o = Make(name, parent);
    auto* r = o->GetComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetOffsetMin({0, 0});
    r->SetOffsetMax({0, 0});
    return o;
  }
  // The caption sits on a child object, so tests that read it back look for a Text among the
  // children.
  engine::Button* MakeButton(const char* name, GameObject* parent, const char* label, Vec2 at = {}) {
    GameObject* o = Make(name, parent, at, {360, 96});
    o->AddComponent<engine::Image>();
    auto* b = o->AddComponent<engine::Button>();
    Make("Label", o)->AddComponent<engine::Text>()->SetText(label);
    return b;
  }
  MobileActionButton* MakeActionButton(const char* name, GameObject* parent, Action action, Vec2 at) {
    auto* b = Make(name, parent, at)->AddComponent<MobileActionButton>();
    b->action = action;
    return b;
  }
  // Each inner list becomes one trigger entry with its calls in the given order. An empty outer
  // list still adds the trigger, just without entries.
  static engine::EventTrigger* Wire(GameObject* o, std::initializer_list<std::vector<const char*>> entries) {
    auto* trigger = o->AddComponent<engine::EventTrigger>();
    for (const auto& methods : entries) {
      engine::EventTriggerEntry entry;
      for (const char* m : methods) entry.callback.persistentCalls.push_back(Call(m));
      trigger->triggers.push_back(entry);
    }
    return trigger;
  }
  // Call it after the test has made its controls and pause buttons: the editor goes on the HUD
  // itself and is initialized right here, with no frame in between.
  InputCustomizationUI* EditorOnHud() {
    auto* editor = hud->AddComponent<InputCustomizationUI>();
    editor->Initialize(pause, nullptr);
    return editor;
  }

  engine::Scene* scene = nullptr;
  GameObject* hud = nullptr;
  GameObject* pause = nullptr;
};

TEST_F(EditorBuilding, TheHandlerNameOfAnEventTriggerNamesItsControlAndTheFirstNamedListenerDecides) {
  struct Case {
    std::initializer_list<std::vector<const char*>> entries;
    std::optional<std::string> name;
  };
  // Names that match no control are passed over rather than ending the search: in the case with
  // two entries the jump call yields nothing, and the dash call wins over the attack call because
  // it comes first.
  const Case cases[] = {
      {{{"OnAttackButtonDown"}}, "普通攻击"},
      {{{"OnAbilityButtonUp"}}, "E技能"},
      {{{"OnUltButtonDown"}}, "终结技"},
      {{{"OnDashButtonDown"}}, "闪避"},
      {{{"OnSwitchButtonDown"}}, "切换角色"},
      {{{"OninteractButtonDown"}}, "交互"},
      {{{"OnInteractButtonDown"}}, std::nullopt},  // the hub's handler has a lower-case i
      {{{"OnSpaceButtonDown"}}, std::nullopt},     // a jump wired by name is not laid out
      {{{"OnSpaceButtonDown"}, {"OnDashButtonDown", "OnAttackButtonDown"}}, "闪避"},
      {{}, std::nullopt},
  };
  int n = 0;
  for (const Case& c : cases) {
    engine::EventTrigger* trigger = Wire(Make("Wired", hud), c.entries);
    EXPECT_EQ(InputCustomizationUI::GetEventTriggerActionName(trigger), c.name) << "case " << n++;
  }
}

TEST_F(EditorBuilding, TheLowerDashAButtonInItsGroupAndAWiredButtonAreLaidOutAndTheRowTakesFourPlaces) {
  // The three start out of line on purpose: End is right of Resume, and Pause is 250 higher than
  // both. The places checked below therefore come from the layout, not from these positions.
  MakeButton("End", pause, "退出", {200, -250});
  MakeButton("Pause", pause, "暂停", {0, 0});
  MakeButton("Resume", pause, "继续", {-200, -250});
  GameObject* controls = Stretched("Controls", hud);
  // Two buttons for one action at the same x, at heights 400 and 100; the one at 100 is expected
  // to be laid out and the other left out.
  MakeActionButton("DashHigh", controls, Action::Dash, {300, 400});
  auto* low = MakeActionButton("DashLow", controls, Action::Dash, {300, 100});
  // The skill button sits 20 off the centre of its group, so a layout that moved the button
  // instead of the group would show in the positions below.
  GameObject* group = Make("E", controls, {600, 200});
  GameObject* skill = MakeActionButton("SkillInE", group, Action::Skill, {20, 0})->gameObject();
  GameObject* wired = Make("Wired", controls, {-300, 0});
  Wire(wired, {{"OnAttackButtonDown"}});
  Wire(Make("JumpByName", controls), {{"OnSpaceButtonDown"}});
  GameObject* stick = Make("Stick", controls, {-600, -300});
  stick->AddComponent<Joystick>()->joystickBG = stick->GetComponent<RectTransform>();
  // A control inside the pause menu is the editor's own, never laid out.
  MakeActionButton("InMenu", pause, Action::Interact, {});

  InputCustomizationUI* editor = EditorOnHud();
  // The order is the editor's own, not that of creation: the stick was made last but comes first.
  // DashHigh, JumpByName and InMenu are absent, and the group stands in for the skill button
  // inside it.
  const std::vector<std::pair<GameObject*, const char*>> expected{
      {stick, "移动摇杆"}, {wired, "普通攻击"}, {group, "E技能"}, {low->gameObject(), "闪避"}};
  ASSERT_EQ(editor->mobileControls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(editor->mobileControls[i]->gameObject(), expected[i].first) << i;
    EXPECT_EQ(editor->GetMobileControlName(editor->mobileControls[i].Get()), expected[i].second) << i;
  }
  // The key is built from the path below the HUD, so the group's parent is part of it.
  EXPECT_EQ(editor->GetMobilePrefsKey(group->GetComponent<RectTransform>()), "MobileLayout.Controls/E");

  // The group moves as one: its button goes along.
  const engine::Vec3 skillBefore = skill->transform()->position(), groupBefore = group->transform()->position();
  // Index 2 is the group in the list checked above.
  editor->MoveMobileFromPreview(2, {0.5f, 0.5f});
  const engine::Vec3 groupMove = group->transform()->position() - groupBefore;
  EXPECT_GT(groupMove.Length(), 1.0f);
  // Taking the group's shift away from the button's must leave nothing, up to rounding.
  EXPECT_NEAR((skill->transform()->position() - skillBefore - groupMove).Length(), 0, 1e-3f);
  // The move is stored under the group's key alone; a second entry for the inner button would
  // record the same shift twice.
  EXPECT_TRUE(engine::Settings::HasKey("MobileLayout.Controls/E.x"));
  EXPECT_FALSE(engine::Settings::HasKey("MobileLayout.Controls/E/SkillInE.x"));

  // With all three of the row present the entry button takes the fourth place, at the row's height.
  GameObject* entry = pause->FindChild("InputCustomizationButton");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetComponentInChildren<engine::Text>(true)->text, "自定义按键");
  struct Place {
    const char* name;
    float x;
  };
  // Four places 210 apart and centred on zero: the first is at -1.5 * 210 = -315, the last at 315.
  // Pause comes down from 0 to the -250 the other two already had.
  for (Place p : {Place{"End", -315}, Place{"Pause", -105}, Place{"Resume", 105}, Place{"InputCustomizationButton", 315}}) {
    const auto* r = pause->FindChild(p.name)->GetComponent<RectTransform>();
    EXPECT_EQ(r->anchoredPosition(), Vec2(p.x, -250)) << p.name;
  }
  // The copy opens the editor and nothing else: Resume's own listeners did not come along.
  auto* resumeButton = pause->FindChild("Resume")->GetComponent<engine::Button>();
  int resumed = 0;
  resumeButton->onClick.AddListener([&resumed] { ++resumed; });
  entry->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_EQ(resumed, 0);
}

// The ready-made editor, with a scene-data listener on every button it binds.
struct ReadyMade {
  // Holds both the entry button and the editor's root, and receives the InputCustomizationUI
  // component.
  GameObject* container;
  GameObject* root;
  GameObject* modes;
  GameObject* keys;
  GameObject* layout;
  // Null when built without a preview.
  GameObject* preview;
};

class ReadyMadeEditor : public EditorBuilding {
 protected:
  // The added call is a marker: a count of 0 afterwards means the editor bound the button and
  // dropped it, a count of 1 that the button was left alone.
  engine::Button* ListenedButton(const char* name, GameObject* parent) {
    engine::Button* b = MakeButton(name, parent, name);
    b->onClick.persistentCalls.push_back(Call("SomethingFromSceneData"));
    return b;
  }
  // The object names are the contract here, since binding goes by child name. BackButton occurs
  // under three panels, so it has to be looked up within its own panel.
  ReadyMade Build(bool withPreview) {
    ReadyMade m{};
    m.container = Make(InputCustomizationUI::TemplateContainerName, pause);
    m.root = Make("InputCustomization", m.container);
    ListenedButton("InputCustomizationButton", m.container);
    m.modes = Make("DeviceSelection", m.root);
    m.keys = Make("ComputerKeyEditor", m.root);
    m.layout = Make("MobileLayoutEditor", m.root);
    for (const char* b : {"ComputerButton", "MobileButton", "BackButton"}) ListenedButton(b, m.modes);
    // Just two of the editable actions get a key button, to show that the absent ones do not stop
    // the binding.
    for (const char* b : {"Key_Jump", "Key_Dash", "ResetButton", "BackButton"}) ListenedButton(b, m.keys);
    for (const char* b : {"SmallerButton", "LargerButton", "ResetCurrentButton", "ResetAllButton", "BackButton"})
      ListenedButton(b, m.layout);
    Make("SelectionText", m.layout)->AddComponent<engine::Text>();
    if (withPreview) {
      m.preview = Make("MobileScreenPreview", m.layout, {0, 0}, {1080, 330});
      ListenedButton("Preview_0", m.preview);
    }
    return m;
  }
  // The named child must exist directly under the parent, as the result is used without a check.
  static engine::Button* ButtonOf(GameObject* parent, const char* name) {
    return parent->FindChild(name)->GetComponent<engine::Button>();
  }
};

TEST_F(ReadyMadeEditor, ItIsBoundByItsChildNamesWithTheSceneListenersDroppedAndMissingKeysSkipped) {
  GameObject* controls = Stretched("Controls", hud);
  // One control on the HUD, matching the single Preview_0 proxy, so one preview item is expected.
  MakeActionButton("Attack", controls, Action::Attack, {300, 100});
  ReadyMade m = Build(true);
  // Here the component sits on the ready-made container, not on the HUD as in EditorOnHud.
  auto* editor = m.container->AddComponent<InputCustomizationUI>();
  editor->Initialize(pause, nullptr);

  EXPECT_EQ(editor->root.Get(), m.root);
  EXPECT_FALSE(m.root->activeSelf());
  // The bound root lies one level down, inside the container; a built one would be a direct child
  // of the pause panel.
  EXPECT_EQ(pause->FindChild("InputCustomization"), nullptr) << "nothing is built";
  for (GameObject* parent : {m.container, m.modes, m.keys, m.layout, m.preview})
    for (const auto& child : parent->children())
      if (auto* b = child->GetComponent<engine::Button>()) {
        EXPECT_EQ(b->onClick.GetPersistentEventCount(), 0u) << child->name() << " keeps a scene listener";
      }
  EXPECT_EQ(editor->keyTexts.size(), 2u) << "only the actions with a Key_ button";
  EXPECT_EQ(editor->keyTexts.at(Action::Jump)->text, "W");
  ASSERT_EQ(editor->mobilePreviewItems.size(), 1u);
  EXPECT_EQ(editor->mobilePreviewItems[0]->gameObject(), m.preview->FindChild("Preview_0")) << "the proxy is reused";
  EXPECT_EQ(m.preview->FindChild("Preview_0")->GetComponentInChildren<engine::Text>(true)->text, "普通攻击");

  // With the scene listeners gone, each press from here on works only through a listener the
  // editor added itself, so the walk through the screens proves the binding.
  ButtonOf(m.container, "InputCustomizationButton")->Press();
  EXPECT_TRUE(m.modes->activeSelf());
  ButtonOf(m.modes, "ComputerButton")->Press();
  EXPECT_TRUE(m.keys->activeSelf());
  EXPECT_FALSE(m.modes->activeSelf());
  ButtonOf(m.keys, "Key_Jump")->Press();
  EXPECT_EQ(editor->keyTexts.at(Action::Jump)->text, InputCustomizationUI::CaptureText);
  // Goes through the input system, unlike the button presses around it: the waiting capture takes
  // the key for Jump.
  Press(engine::KeyCode::K);
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Jump), engine::KeyCode::K);
  EXPECT_EQ(editor->keyTexts.at(Action::Jump)->text, "K");
  ButtonOf(m.keys, "ResetButton")->Press();
  EXPECT_EQ(editor->keyTexts.at(Action::Jump)->text, "W");
  ButtonOf(m.keys, "BackButton")->Press();
  EXPECT_TRUE(m.modes->activeSelf());
  ButtonOf(m.modes, "BackButton")->Press();
  EXPECT_FALSE(editor->IsOpen());
}

TEST_F(ReadyMadeEditor, WithoutItsPreviewAreaItIsNotUsedAndTheEditorIsBuilt) {
  // Source of the entry button, which is copied from Resume when the editor is built.
  MakeButton("Resume", pause, "继续", {0, -250});
  ReadyMade m = Build(false);
  auto* editor = m.container->AddComponent<InputCustomizationUI>();
  editor->Initialize(pause, nullptr);
  ASSERT_NE(editor->root.Get(), nullptr);
  // Both roots have the same name, so the pointer and the parent tell the built one from the
  // rejected one.
  EXPECT_NE(editor->root.Get(), m.root);
  EXPECT_EQ(editor->root->parent(), pause);
  EXPECT_EQ(editor->root->name(), "InputCustomization");
  // A built key screen covers every editable action, where the ready-made one had two.
  EXPECT_EQ(editor->keyTexts.size(), PlayerKeyBindings::EditableActions.size());
  EXPECT_NE(pause->FindChild("InputCustomizationButton"), nullptr) << "the entry button is copied from Resume";
  EXPECT_EQ(ButtonOf(m.modes, "ComputerButton")->onClick.GetPersistentEventCount(), 1u) << "left as it was";
  // No touch control was made in this test, so the layout screen has nothing to select and says
  // so.
  EXPECT_EQ(editor->mobileSelectionText->text, InputCustomizationUI::NoMobileControlText);
}

}  // namespace
}  // namespace game_test
