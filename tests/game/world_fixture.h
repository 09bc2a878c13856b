// A code-built town square for the dialogue and interaction tests: input with the default key
// bindings, a game manager with a hero of the player's team standing at the origin (a dynamic body
// without gravity, moved by the tests), the speech bubble, the world-dialogue runner, the cutscene
// dialogue box on the manager's UI entry 8, and a HUD whose entry 1 of MobileControllers is the
// touch interact button.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text_asset.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/dialogue/dialoguecontroller.h"
#include "game/dialogue/uimanage.h"
#include "game/flow/gamemanager.h"
#include "game/world/textsign.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerkeybindings.h"
#include "ui/hud/ingameui.h"

namespace world_test {

using engine::GameObject;
using engine::KeyCode;
using engine::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;

class TownSquare : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = std::filesystem::temp_directory_path() /
              ("vellorin-world-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
    engine::Time::SetFixedDeltaTime(0.02f);
    ASSERT_EQ(engine::Settings::ResetForTests(dataDir.string()), "");
    PlayerKeyBindings::Load();
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    engine::GameEvents::ClearRecent();
    scene = engine::World::Get().CreateScene("town-square");

    GameObject* g = scene->CreateObject("GameManager");
    g->SetTag("GameController");
    gm = g->AddComponent<gamemanager>();
    gm->UI.resize(9);

    hero = scene->CreateObject("Hero");
    hero->SetActive(false);
    hero->SetTag("Player");
    auto* body = hero->AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0);
    hero->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 2});
    auto* heroBody = hero->AddComponent<Mainbehavier>();
    heroBody->team = Mainbehavier::Team::Player;
    heroBody->health = 100;
    hero->SetActive(true);

    GameObject* b = scene->CreateObject("Bubble");
    b->SetActive(false);
    b->AddComponent<engine::RectTransform>();
    bubble = b->AddComponent<TextSign>();
    GameObject* image = scene->CreateObject("Image", b);
    bubbleText = scene->CreateObject("Text", b)->AddComponent<engine::Text>();
    bubble->Image = image;
    bubble->text = bubbleText;
    b->SetActive(true);

    runner = scene->CreateObject("Dialogue")->AddComponent<DialogueController>();

    GameObject* boxObject = scene->CreateObject("CutsceneBox");
    boxObject->SetActive(false);
    box = boxObject->AddComponent<UImanage>();
    box->dialogueBox = scene->CreateObject("Box", boxObject);
    box->characterNameText = scene->CreateObject("Name", boxObject)->AddComponent<engine::Text>();
    box->DialogueLineText = scene->CreateObject("Line", boxObject)->AddComponent<engine::Text>();
    box->spacebar = scene->CreateObject("Space", boxObject);
    box->dialogueBox->SetActive(false);
    box->spacebar->SetActive(false);
    boxObject->SetActive(true);
    gm->UI[8] = boxObject;

    GameObject* hudObject = scene->CreateObject("HUD");
    hudObject->SetActive(false);
    hud = hudObject->AddComponent<InGameUI>();
    GameObject* mobile = scene->CreateObject("Mobile", hudObject);
    interactButton = scene->CreateObject("InteractButton", mobile);
    interactButton->SetActive(false);
    hud->MobileControllers = {mobile, interactButton};
    hudObject->SetActive(true);

    Frame();  // everything starts; the body's set-up gives it gravity, which these tests do without
    hero->GetComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    gm->player = hero;
    gm->Team = {hero};
  }
  void TearDown() override {
    engine::World::Get().Reset();
    GameplayPanelInputLock::ResetPlayModeState();
    engine::Time::SetTimeScale(1);
    engine::DataFolder::ClearPath();
    std::filesystem::remove_all(dataDir);
  }

  static void Frame() { engine::World::Get().Frame(kFrame); }
  static void Frames(int n) { engine::World::Get().RunFrames(n, kFrame); }
  // Presses and releases a key over two frames; the press is seen in the first.
  static void Press(KeyCode k) {
    engine::Input::QueueKey(k, true);
    Frame();
    engine::Input::QueueKey(k, false);
    Frame();
  }
  // Moves the hero (its body too) and runs a frame of two physics steps so contacts are raised.
  void PutHero(Vec3 at) {
    hero->transform()->SetPosition(at);
    hero->GetComponent<engine::Rigidbody2D>()->SetPosition(at.xy());
    Frames(2);
  }
  // A trigger box at `at` for a zone component.
  GameObject* Zone(const std::string& name, Vec3 at, engine::Vec2 size = {2, 3}) {
    GameObject* o = scene->CreateObject(name);
    o->transform()->SetPosition(at);
    auto* c = o->AddComponent<engine::BoxCollider2D>();
    c->SetSize(size);
    c->SetIsTrigger(true);
    return o;
  }
  static std::shared_ptr<engine::TextAsset> File(const std::string& text) { return engine::TextAsset::Create("test", text); }
  static engine::AssetRef<engine::TextAsset> FileRef(const std::string& text) {
    return engine::AssetRef<engine::TextAsset>(File(text), "test");
  }
  // The bubble's whole line, typed to the end.
  std::string Typed() {
    Frames(40);
    return bubbleText->text;
  }
  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == name) out.push_back(e);
    return out;
  }

  std::filesystem::path dataDir;
  engine::Scene* scene = nullptr;
  gamemanager* gm = nullptr;
  GameObject* hero = nullptr;
  TextSign* bubble = nullptr;
  engine::Text* bubbleText = nullptr;
  DialogueController* runner = nullptr;
  UImanage* box = nullptr;
  InGameUI* hud = nullptr;
  GameObject* interactButton = nullptr;
};

}  // namespace world_test
