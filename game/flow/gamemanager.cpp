// The game manager's creation, start-up hooks, per-frame and per-step work and small accessors.
// Team building and play start are in gamemanager_team.cpp, switching and death in
// gamemanager_switch.cpp, pause, time scale and cutscene mode in gamemanager_pause.cpp, the battle
// summary in gamemanager_summary.cpp.
#include "game/flow/gamemanager.h"

#include "combat/body/globle.h"
#include "combat/feel/attacksense.h"
#include "engine/anim/playable_director.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/flow/gamemanager_services.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/gameplaypanelvisibilitylock.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(gamemanager);
// The state that combat and the heroes share with the game is this scene's manager's.
VEL_INSTALL_SERVICE(GameState, []() -> GameState* { return gamemanager::instance.Get(); });

VEL_STARTUP_HOOK(BeforeSceneLoad, gamemanager::ResetPlayModeState);
VEL_STARTUP_HOOK(AfterSceneLoad, gamemanager::RestorePlayModeStateAfterSceneLoad);

gamemanager::gamemanager() : character(3), UI(3) {}

void gamemanager::Reflect(engine::TypeBuilder<gamemanager>& t) {
  t.Field("HeroSelectUI", &gamemanager::HeroSelectUI)
      .Field("passstory", &gamemanager::passstory)
      .Field("Inventory", &gamemanager::Inventory)
      .Field("Money", &gamemanager::Money)
      .Field("characterdatas", &gamemanager::characterdatas)
      .Field("EP", &gamemanager::EP)
      .Field("character", &gamemanager::character)
      .Field("Team", &gamemanager::Team)
      .Field("UI", &gamemanager::UI)
      .Field("ElementReaction", &gamemanager::ElementReaction)
      .Field("Particle", &gamemanager::Particle)
      .Field("sounds", &gamemanager::sounds)
      .Field("Deadcharacter", &gamemanager::Deadcharacter)
      .Field("cameraposition", &gamemanager::cameraposition)
      .Field("player", &gamemanager::player)
      .Field("Camera2", &gamemanager::Camera2)
      .Field("_camera", &gamemanager::_camera)
      .Field("gamestart", &gamemanager::gamestart)
      .Field("hascamerapoint", &gamemanager::hascamerapoint)
      .Field("characterindex", &gamemanager::characterindex)
      .Field("cd", &gamemanager::cd)
      .Field("changecharacterable", &gamemanager::changecharacterable)
      .Field("ice", &gamemanager::ice)
      .Field("camerapoint", &gamemanager::camerapoint)
      .Field("px", &gamemanager::px)
      .Field("py", &gamemanager::py)
      .Field("colliders", &gamemanager::colliders)
      .Field("startposition", &gamemanager::startposition)
      .Field("elementsprite", &gamemanager::elementsprite)
      .Field("MousePosition", &gamemanager::MousePosition)
      .Field("gethitcount", &gamemanager::gethitcount)
      .Field("damagedeal", &gamemanager::damagedeal)
      .Field("timecost", &gamemanager::timecost)
      .Field("avoidhitcount", &gamemanager::avoidhitcount)
      .Field("gameStatus", &gamemanager::gameStatus)
      .Field("ISTesting", &gamemanager::ISTesting)
      .Field("gameMode", &gamemanager::gameMode)
      .Field("currentPlayable", &gamemanager::currentPlayable)
      .Field("BattleSummaryTemplate", &gamemanager::BattleSummaryTemplate)
      .Field("BattleSummary", &gamemanager::BattleSummary)
      .Field("ClipDuration", &gamemanager::ClipDuration)
      .Field("refreshscene", &gamemanager::refreshscene)
      .Field("bossRewardGranted", &gamemanager::bossRewardGranted)
      .Field("useHeroSelectionTeam", &gamemanager::useHeroSelectionTeam)
      .Field("PlayerDataTemplate", &gamemanager::PlayerDataTemplate)
      .Field("PlayerData", &gamemanager::PlayerData);
  t.Method("StartGame", &gamemanager::StartGame)
      .Method("NewScene", &gamemanager::NewScene)
      .Method("NewGame", &gamemanager::NewGame)
      .Method("respawnPlayer", &gamemanager::respawnPlayer)
      .Method("Restart", &gamemanager::Restart)
      .Method("adjustplayer", &gamemanager::adjustplayer)
      .Method("changecharacter", &gamemanager::changecharacter)
      .Method("OpenTeamList", &gamemanager::OpenTeamList)
      .Method("CloseTeamList", &gamemanager::CloseTeamList)
      .Method("SetCharacterIndex", &gamemanager::SetCharacterIndex)
      .Method("PauseGame", &gamemanager::PauseGame)
      .Method("ResumeGame", &gamemanager::ResumeGame)
      .Method("ShowBattleSummary", &gamemanager::ShowBattleSummary)
      .Method("EnterCG", &gamemanager::EnterCG)
      .Method("FinishCG", &gamemanager::FinishCG)
      .Method("StartCutScene", &gamemanager::StartCutScene)
      .Method("StopCutScene", &gamemanager::StopCutScene)
      .Method("ResumeTimeLine", &gamemanager::ResumeTimeLine)
      .Method("SkipTimeLine", &gamemanager::SkipTimeLine);
}

// ------------------------------------------------------------------ start-up hooks

// Before the first scene of a run: the training zone may be reloaded once again, at normal speed.
void gamemanager::ResetPlayModeState() {
  startupReloadHandled = false;
  engine::Time::SetTimeScale(1);
}

// After the first scene is built and awake, before anything in it starts: the scene's manager is
// adopted even when it sits on an inactive object, and play begins unpaused with no panel holding
// the input and nothing pressed.
void gamemanager::RestorePlayModeStateAfterSceneLoad() {
  GameplayPanelInputLock::ForceResetForPlayMode();
  if (!instance) instance = engine::FindObjectOfType<gamemanager>(true);
  if (gamemanager* gm = instance.Get()) gm->gameStatus = false;
  PlayerInput::ClearPressedInput();
  engine::Time::SetTimeScale(1);
  GameplayPanelInputLock::RefreshCursorState();
}

// ------------------------------------------------------------------ creation

void gamemanager::Awake() {
  gamemanager* older = instance.Get();
  if (older && older != this) {
    AdoptTeamFrom(older);
    // Out of sight before it goes: its destruction waits for the end of the phase, and until then
    // every body that looks for the scene's game controller by tag (a hero set up as play starts
    // here) would find the older manager first and be left reporting its fall to nobody.
    if (older->gameObject() != gameObject()) {
      older->gameObject()->SetActive(false);
      engine::Destroy(older->gameObject());
    }
  }
  instance = this;
  // A committed team always replaces the roster of scene data.
  if (!useHeroSelectionTeam) AdoptCommittedTeam();

  if (gameObject()->parent()) gameObject()->SetParent(nullptr, true);
  engine::DontDestroyOnLoad(gameObject());
  gameMode = GameMode::Normal;
  engine::Time::SetTargetFrameRate(60);
  EnsurePausedTimeScaleGuard();
  CreateSceneCopies();
  Team.assign(character.size(), engine::Ref<engine::GameObject>());
}

// The newest manager carries the team on: the committed team first, else the older manager's
// roster when it names any hero. An older roster of empty slots (a menu's manager) never replaces
// the heroes this scene names.
void gamemanager::AdoptTeamFrom(const gamemanager* older) {
  if (AdoptCommittedTeam()) return;
  for (const auto& hero : older->character)
    if (!hero.Empty()) {
      character = older->character;
      return;
    }
}

bool gamemanager::AdoptCommittedTeam() {
  std::vector<engine::AssetRef<engine::Template>> team;
  if (!gm_services::TryGetSelectedTeam(team)) return false;
  character = std::move(team);
  useHeroSelectionTeam = true;
  return true;
}

// The battle summary starts hidden; the save-data copy loads the save file as it wakes.
void gamemanager::CreateSceneCopies() {
  if (engine::Template* summary = BattleSummaryTemplate.Get()) {
    engine::InstantiateParams p;
    p.active = false;
    BattleSummary = engine::Instantiate(summary, p);
  }
  if (engine::Template* data = PlayerDataTemplate.Get()) PlayerData = engine::Instantiate(data);
}

// ------------------------------------------------------------------ lifecycle

void gamemanager::Start() {
  StartGame();
  if (ISTesting) NewScene();
  if (startupReloadHandled) return;
  startupReloadHandled = true;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (scene && scene->name() == TrainingZoneScene) StartRoutine(ReloadInitialSimulationScene());
}

void gamemanager::Update() {
  if (gameStatus || GameplayPanelInputLock::IsLocked()) return;
  UpdateTeamPassiveEnergyRecovery();
  if (cd > 0) cd -= engine::Time::deltaTime();
  if (changecharacterable) ReadSwitchControls();
}

void gamemanager::FixedUpdate() {
  const float step = engine::Time::fixedDeltaTime();
  if (gamemanager* gm = instance.Get()) gm->timecost += step;

  if (engine::Camera* cam = _camera.Get()) {
    if (PlayerKeyBindings::GetKey(PlayerKeyBindings::Action::Attack)) {
      const engine::Vec2 mouse = engine::Input::mousePositionBottomUp();
      MousePosition = cam->ScreenToWorldPoint({mouse.x, mouse.y, cam->nearClipPlane});
    }
  } else {
    FindMouseCamera();
  }

  if (Globle::globles >= 0) Globle::globles -= step;

  engine::GameObject* hero = player.Get();
  if (!gamestart || !hero) return;
  engine::GameObject* point = hascamerapoint ? camerapoint.Get() : nullptr;
  const engine::Vec3 p = (point ? point : hero)->transform()->position();
  px = p.x;
  py = p.y - 2;
}

// The camera that turns the mouse into a world point: the one tagged "Camera", or the scene's main
// camera (tagged "MainCamera") when no camera carries that tag, as in scenes with a single camera.
void gamemanager::FindMouseCamera() {
  engine::GameObject* tagged = engine::FindWithTag("Camera");
  engine::Camera* cam = tagged ? tagged->GetComponent<engine::Camera>() : nullptr;
  if (!cam) cam = engine::Camera::main();
  if (cam) _camera = cam;
}

void gamemanager::OnApplicationFocus(bool focused) { GameplayPanelInputLock::SetApplicationFocus(focused); }

// ------------------------------------------------------------------ accessors and small services

engine::GameObject* gamemanager::GetUI(int index) const {
  if (index < 0 || index >= static_cast<int>(UI.size())) return nullptr;
  return UI[index].Get();
}

Cameramain* gamemanager::GetCameraController() const { return gm_services::CameraControllerOn(GetUI(2)); }

void gamemanager::UpdateCharacterUI(engine::GameObject* member) { gm_services::UpdateFrame(member); }

void gamemanager::RefreshCharacterUI() { gm_services::RefreshFrames(); }

void gamemanager::OpenTeamList() {
  engine::GameObject* list = UI.size() > 10 ? GetUI(10) : nullptr;
  if (!list) return;
  GameplayPanelVisibilityLock::AttachTo(list);
  list->SetActive(true);
}

void gamemanager::CloseTeamList() {
  if (engine::GameObject* list = UI.size() > 10 ? GetUI(10) : nullptr) list->SetActive(false);
}

void gamemanager::SetCharacterIndex(int n) { characterindex = n < 8 ? n : 1; }

void gamemanager::ActivateUI(int index) const {
  if (engine::GameObject* o = GetUI(index)) o->SetActive(true);
}
