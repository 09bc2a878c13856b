// The game manager's hero team and play start: building the team, starting play in a scene,
// placing the current hero, rebuilding the team, restarting the scene and the training zone's
// once-per-run reload.
#include <memory>

#include "combat/body/globle.h"
#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "game/flow/gamemanager.h"
#include "game/flow/gamemanager_services.h"
#include "game/flow/scenesmanager.h"
#include "heroes/body/heroicons.h"
#include "heroes/body/playerscript.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"

namespace {

bool OnPlayerTeam(const engine::GameObject* o) {
  const Mainbehavier* body = o ? o->GetComponent<Mainbehavier>() : nullptr;
  return body && body->team == Mainbehavier::Team::Player;
}

// A hero made from its roster template, benched at once. Its creation hook runs now, as for any
// hero placed in a scene; its start waits for its first switch-in.
engine::GameObject* CreateBenchedHero(const engine::AssetRef<engine::Template>& tpl) {
  engine::GameObject* hero = engine::Instantiate(tpl);
  if (hero) hero->SetActive(false);
  return hero;
}

// Hands the team frames to a hero coming in, then runs its set-up and switch-in, and puts its
// pictures on the skill buttons.
void HandOver(engine::GameObject* hero) {
  PlayerScript* script = hero ? hero->GetComponent<PlayerScript>() : nullptr;
  if (!script) return;
  script->playerController = gm_services::TeamFramesObject();
  script->Initialize();
  script->reset();
  ShowHeroIconsOnHud(hero);
}

// Tells one loaded scene from any other, a reload of the same file included.
struct SceneIdentity : engine::SceneExtension {
  explicit SceneIdentity(uint64_t v) : value(v) {}
  uint64_t value;
};

uint64_t IdentityOf(engine::Scene* scene) {
  static uint64_t next = 0;
  if (!scene) return 0;
  if (SceneIdentity* id = scene->GetExtension<SceneIdentity>()) return id->value;
  return scene->SetExtension(std::make_unique<SceneIdentity>(++next))->value;
}

}  // namespace

// ------------------------------------------------------------------ building the team

void gamemanager::StartGame() {
  gamestart = false;
  std::vector<engine::GameObject*> tagged = engine::FindGameObjectsWithTag("Player");
  if (useHeroSelectionTeam) {
    // Heroes placed in the scene make way for the committed team.
    for (engine::GameObject* o : tagged)
      if (OnPlayerTeam(o)) {
        o->SetActive(false);
        engine::Destroy(o);
      }
    tagged.clear();
  }
  Team.resize(character.size());
  TakeSceneHeroOrRoster(std::move(tagged));
  RebuildCharacterData();
  CloseTeamList();
  GameplayPanelInputLock::RefreshCursorState();
}

// A hero already standing in the scene plays alone in slot 1; otherwise the whole roster is made.
void gamemanager::TakeSceneHeroOrRoster(std::vector<engine::GameObject*> tagged) {
  for (engine::GameObject* o : tagged)
    if (OnPlayerTeam(o)) {
      if (!Team.empty()) Team[0] = o;  // a roster of no slots has nowhere to put it
      return;
    }
  FillTeamFromRoster();
}

void gamemanager::FillTeamFromRoster() {
  for (size_t i = 0; i < character.size() && i < Team.size(); ++i)
    Team[i] = character[i].Empty() ? nullptr : CreateBenchedHero(character[i]);
}

void gamemanager::RebuildCharacterData() {
  characterdatas.clear();
  for (size_t i = 0; i < character.size(); ++i) {
    characterdata d;
    if (i < Team.size()) d.setcharacter(Team[i].Get());
    characterdatas.push_back(d);
  }
}

bool gamemanager::TryGetCurrentTeamMember(engine::GameObject*& member) {
  member = nullptr;
  if (Team.empty()) return false;
  characterindex = std::clamp(characterindex, 1, static_cast<int>(Team.size()));
  if (engine::GameObject* current = Team[characterindex - 1].Get()) {
    member = current;
    return true;
  }
  for (size_t i = 0; i < Team.size(); ++i)
    if (engine::GameObject* o = Team[i].Get()) {
      member = o;
      characterindex = static_cast<int>(i) + 1;
      return true;
    }
  return false;
}

// ------------------------------------------------------------------ starting play

void gamemanager::NewScene() {
  bossRewardGranted = false;
  if (UI.size() > 2) ActivateUI(2);
  if (UI.size() >= 5) ActivateUI(4);
  engine::GameObject* member = nullptr;
  if (!TryGetCurrentTeamMember(member)) {
    engine::Log::Error(NoTeamMemberError);
    return;
  }
  member->SetActive(true);
  player = member;
  HandOver(member);
  hascamerapoint = false;
  AdoptCameraPoint(member);
  Camera2 = engine::FindWithTag("MainCamera");
  gamestart = true;
  NewGame();
  gm_services::InitializeCamera(GetCameraController());
}

// Resets the switching state and puts the current hero at the manager's own position, or at the
// spawn point a door stored for this scene (once).
void gamemanager::NewGame() {
  changecharacterable = true;
  characterindex = 1;
  // The hero on the field keeps its own slot: were slot 1 empty, "slot 1" would name a hero that is
  // not there and a switch or a death would be booked against the wrong slot.
  for (size_t i = 0; i < Team.size(); ++i)
    if (player && Team[i] == player) characterindex = static_cast<int>(i) + 1;
  gameMode = GameMode::Normal;
  Globle::globles = 0;
  engine::Time::SetTimeScale(1);
  if (gamestart && player) {
    engine::Vec3 target = transform()->position();
    if (VecterValue* point = startposition.Get(); point && point->isValued) {
      target = {point->InitialValue.x, point->InitialValue.y, 0};
      point->isValued = false;
    }
    setPlayerPosition(target);
  }
  GameplayPanelInputLock::RefreshCursorState();
}

void gamemanager::setPlayerPosition(engine::Vec3 p) {
  engine::GameObject* hero = player.Get();
  if (!hero) return;
  hero->transform()->SetPosition(p);
  if (auto* body = hero->GetComponent<engine::Rigidbody2D>()) {
    body->SetPosition({p.x, p.y});
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
  }
  gm_services::SnapCamera(GetCameraController());
}

void gamemanager::AdoptCameraPoint(engine::GameObject* hero) {
  PlayerScript* script = hero ? hero->GetComponent<PlayerScript>() : nullptr;
  engine::GameObject* point = script ? script->CameraPoint.Get() : nullptr;
  if (!point) return;
  camerapoint = point;
  hascamerapoint = true;
}

// ------------------------------------------------------------------ rebuilding and restarting

// Throws the team away and makes it again from the roster, then plays slot 1.
void gamemanager::respawnPlayer() {
  characterindex = 1;
  for (auto& slot : Team) {
    if (engine::GameObject* o = slot.Get()) {
      o->SetParent(nullptr, true);
      engine::Destroy(o);
    }
    slot = nullptr;
  }
  Team.resize(character.size());
  FillTeamFromRoster();
  Deadcharacter.clear();
  RebuildCharacterData();
  engine::GameObject* first = Slot(1);
  if (!first) return;
  first->SetActive(true);
  player = first;
  HandOver(first);
  hascamerapoint = false;
  AdoptCameraPoint(first);
  Camera2 = engine::FindWithTag("MainCamera");
  FindMouseCamera();
  gamestart = true;
  NewGame();
  if (engine::GameObject* camObject = GetUI(2)) gm_services::InitializeCamera(gm_services::CameraControllerOn(camObject));
}

// Reloads the active scene; its fresh manager builds a fresh team. Nothing waits for the load, but
// a restart asked for again before it completes (a second fallen team, a menu button pressed twice)
// starts no second load. Nor does a restart while the scene service is taking the player elsewhere
// (a challenge just paid for): the scene is being left, and a reload of it would replace that load
// and keep the player where the payment was made.
void gamemanager::Restart() {
  if (const ScenesManager* scenes = ScenesManager::Instance.Get(); scenes && scenes->loading()) {
    engine::Log::Info("gamemanager: restart skipped, a scene change is under way");
    return;
  }
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  // Still this scene and the reload not done: it is under way. (A load that replaced it has changed
  // the scene, and then a restart reloads the new one.)
  if (pendingReload_ && !pendingReload_->isDone() && IdentityOf(scene) == reloadFromScene_) return;
  ResumeGame();
  GameplayPanelInputLock::ForceResetForPlayMode();
  PlayerInput::ClearPressedInput();
  engine::Time::SetTimeScale(1);
  refreshscene = false;
  if (!scene || !engine::SceneManager::SceneExists(scene->name())) return;  // a scene made in code
  reloadFromScene_ = IdentityOf(scene);
  pendingReload_ = scene->buildIndex() >= 0 ? engine::SceneManager::LoadSceneAsync(scene->buildIndex())
                                            : engine::SceneManager::LoadSceneAsync(scene->name());  // outside the build order
}

// A launch straight into the training zone reloads it once, a frame later, if nothing else has
// replaced this manager or the scene meanwhile.
engine::Routine gamemanager::ReloadInitialSimulationScene() {
  const uint64_t scene = IdentityOf(engine::SceneManager::GetActiveScene());
  co_await engine::NextFrame();
  co_await engine::EndOfFrame();
  if (instance.Get() == this && IdentityOf(engine::SceneManager::GetActiveScene()) == scene) Restart();
}
