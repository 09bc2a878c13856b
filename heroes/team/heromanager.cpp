/*
 * Lets the player fill a team slot by slot from heroInfos, then publishes the pick as two static
 * lists matched by index: templates and hero definitions. Start fills Team and wires the buttons,
 * a slot click replaces one entry and redraws it, and the start button checks the pick, commits it
 * and asks the scenes service to begin. The static lookups read the committed copy, so later
 * clicks do not change their answers until the next commit.
 */
#include "heroes/team/heromanager.h"

#include "combat/data/heroinfo.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "heroes/services/challenge.h"
#include "heroes/services/team_state.h"

VEL_REGISTER_COMPONENT(HeroManager);

VEL_STARTUP_HOOK(BeforeSceneLoad, HeroManager::ResetSelectionState);

void HeroManager::Reflect(engine::TypeBuilder<HeroManager>& t) {
  t.Field("UIFramePrefrab", &HeroManager::UIFramePrefrab)
      .Field("UIFrames", &HeroManager::UIFrames)
      .Field("heroInfos", &HeroManager::heroInfos)
      .Field("startButton", &HeroManager::startButton)
      .Field("Team", &HeroManager::Team)
      .Field("messageLabel", &HeroManager::messageLabel);
  t.Method("CommitSelection", &HeroManager::CommitSelection)
      .Method("CycleSlot", &HeroManager::CycleSlot)
      .Method("ClosePanel", &HeroManager::ClosePanel);
}

namespace {

bool SameTemplate(const engine::AssetRef<engine::Template>& a, const engine::AssetRef<engine::Template>& b) {
  // Templates are compared by name. Two empty references do not count as the same, so empty slots
  // are not taken for duplicates.
  return !a.Empty() && !b.Empty() && a.Name() == b.Name();
}

// The name a template's copies are made from: "X(Clone)" and " X " both read as "X".
std::string BaseName(std::string name) {
  // Seven is the length of "(Clone)". Only the first occurrence is removed, so "X(Clone)(Clone)"
  // becomes "X(Clone)".
  if (const size_t at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
  const size_t first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = name.find_last_not_of(" \t\r\n");
  return name.substr(first, last - first + 1);
}

// The slot's portrait image: the frame's child 1, its child 0.
engine::Image* SlotImage(engine::GameObject* frame) {
  if (!frame || frame->children().size() < 2) return nullptr;
  engine::GameObject* holder = frame->children()[1].get();
  return holder->children().empty() ? nullptr : holder->children()[0]->GetComponent<engine::Image>();
}

}  // namespace

void HeroManager::ResetSelectionState() {
  instance = nullptr;
  selectedTeam.reset();
  selectedHeroInfos.reset();
}

void HeroManager::Awake() {
  if (HeroManager* first = instance.Get(); first && first != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
}

void HeroManager::Start() {
  // A picker that lost in Awake must not rewire the buttons or reset the label that the first one
  // uses.
  if (instance.Get() != this) return;
  if (!messageLabel)
    if (engine::GameObject* o = gameObject()->FindDescendant(MessageLabelName)) messageLabel = o->GetComponent<engine::Text>();
  ShowMessage("");
  // The challenge list's button is cleared before startButton is wired, so if both are the same
  // button the new listener survives.
  if (ChallengeList* list = ChallengeList::Current())
    if (engine::Button* b = list->StartButton()) b->onClick.RemoveAllListeners();
  if (engine::Button* b = startButton.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { StartChallenge(); });
  }
  // Whatever Team held before is dropped; the slots are refilled from the head of heroInfos.
  Team.assign(UIFrames.size(), {});
  for (size_t i = 0; i < UIFrames.size(); ++i) {
    // A list shorter than the frames leaves the extra slots empty; such a team is refused at start.
    if (i < heroInfos.size())
      if (const HeroInfo* info = heroInfos[i].Get()) Team[i] = info->hero;
    ShowSlot(static_cast<int>(i));
    if (engine::GameObject* frame = UIFrames[i].Get())
      if (auto* button = frame->GetComponent<engine::Button>()) {
        button->onClick.RemoveAllListeners();
        // The listener needs its own copy of the index, since the loop variable is gone when a
        // click arrives.
        const int slot = static_cast<int>(i);
        button->onClick.AddListener([this, slot] { CycleSlot(slot); });
      }
  }
}

int HeroManager::InfoIndexOf(const engine::AssetRef<engine::Template>& hero) const {
  // Empty entries are skipped and the first match wins. An empty hero matches nothing and gives
  // -1.
  for (size_t i = 0; i < heroInfos.size(); ++i)
    if (const HeroInfo* info = heroInfos[i].Get(); info && SameTemplate(info->hero, hero)) return static_cast<int>(i);
  return -1;
}

void HeroManager::ShowSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(UIFrames.size())) return;
  engine::GameObject* frame = UIFrames[slot].Get();
  // Only the bounds of UIFrames were tested, so Team must be at least as long; Start sizes it that
  // way before its first call here.
  const int at = InfoIndexOf(Team[slot]);
  const HeroInfo* info = at >= 0 ? heroInfos[at].Get() : nullptr;
  if (engine::GameObject* label = frame ? frame->FindChild(SlotNameLabelName) : nullptr)
    if (auto* name = label->GetComponent<engine::Text>()) name->SetText(info ? info->ShownName() : std::string());
  engine::Image* image = SlotImage(frame);
  if (!image) return;
  image->gameObject()->SetActive(info != nullptr);
  if (info) image->SetSprite(info->sprite);
}

bool HeroManager::IsInTeam(const engine::AssetRef<engine::Template>& hero) const {
  for (const auto& member : Team)
    if (SameTemplate(member, hero)) return true;
  return false;
}

void HeroManager::CycleSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(Team.size())) return;
  const int c = InfoIndexOf(Team[slot]);
  // Without a known hero there is no position to step from. Getting past this also proves
  // heroInfos is not empty, so the modulo below never divides by zero.
  if (c < 0) return;
  const int n = static_cast<int>(heroInfos.size());
  // With 3 infos and the slot at index 2, k = 1 to 4 tries 0, 1, 2, 0. The slot's own hero counts
  // as in the team, so when every other hero is taken the loop ends with nothing changed.
  for (int k = 1; k <= n + 1; ++k) {
    const HeroInfo* candidate = heroInfos[(c + k) % n].Get();
    if (!candidate || candidate->hero.Empty() || IsInTeam(candidate->hero)) continue;
    Team[slot] = candidate->hero;
    ShowSlot(slot);
    ShowMessage("");
    return;
  }
}

void HeroManager::CommitSelection() {
  if (Team.empty()) {
    selectedTeam.reset();
    selectedHeroInfos.reset();
    return;
  }
  selectedTeam = Team;
  // Sized like Team so that index i means the same slot in both lists; a hero without a definition
  // leaves its entry empty.
  std::vector<engine::AssetRef<HeroInfo>> infos(Team.size());
  for (size_t i = 0; i < Team.size(); ++i)
    if (const int at = InfoIndexOf(Team[i]); at >= 0) infos[i] = heroInfos[at];
  selectedHeroInfos = std::move(infos);
}

std::string HeroManager::SelectionProblem() const {
  if (Team.empty()) return IncompleteTeamMessage;
  for (size_t i = 0; i < Team.size(); ++i) {
    // A reference that does not resolve counts as a missing hero, just like an empty one. Each
    // slot is compared only with those before it, so each pair is met once.
    if (Team[i].Empty() || !Team[i].Get()) return IncompleteTeamMessage;
    for (size_t j = 0; j < i; ++j)
      if (SameTemplate(Team[i], Team[j])) return DuplicateHeroMessage;
  }
  return "";
}

bool HeroManager::StartChallenge() {
  if (const std::string problem = SelectionProblem(); !problem.empty()) {
    engine::Log::Write(engine::LogLevel::Warning, "HeroManager: the team cannot start: " + problem);
    ShowMessage(problem);
    return false;
  }
  ChallengeList* list = ChallengeList::Current();
  ChallengeStart* scenes = ChallengeStart::Current();
  // Tested before the commit, so a missing service leaves the previously committed team in place.
  if (!list || !scenes) return false;
  // The commit comes first so that whatever the begin call starts can already read the team. It
  // stays in place if the challenge is then refused.
  CommitSelection();
  if (scenes->TryBeginChallenge(list->PickedSceneName(), list->PickedBossName())) return true;
  ShowMessage(scenes->LastChallengeError().value_or(""));
  return false;
}

void HeroManager::ClosePanel() {
  if (!gameObject()->children().empty()) gameObject()->children().front()->SetActive(false);
  ShowMessage("");
}

void HeroManager::ShowMessage(const std::string& text) {
  if (engine::Text* label = messageLabel.Get()) label->SetText(text);
}

bool HeroManager::TryGetSelectedTeam(std::vector<engine::AssetRef<engine::Template>>& team) {
  // The output is emptied even when the answer is false.
  team.clear();
  if (!selectedTeam || selectedTeam->empty()) return false;
  team = *selectedTeam;
  return true;
}

bool HeroManager::TryGetSelectedHeroInfo(const engine::GameObject* runtimeHero, std::shared_ptr<HeroInfo>& info) {
  info = nullptr;
  if (!runtimeHero || !selectedHeroInfos) return false;
  const auto& infos = *selectedHeroInfos;
  // The live roster is tried first: the hero at roster index i takes definition i, which relies on
  // the roster keeping the committed order. A match whose definition is empty answers false
  // without trying the names.
  if (TeamState* gm = TeamState::Current(); gm && !gm->Team.empty()) {
    const size_t n = std::min(gm->Team.size(), infos.size());
    for (size_t i = 0; i < n; ++i)
      if (gm->Team[i].Get() == runtimeHero) {
        info = infos[i].Shared();
        return info != nullptr;
      }
  }
  if (!selectedTeam) return false;
  // For a hero not found in the roster the object's name decides: "X(Clone)" is looked up as "X",
  // and the first slot with that template name wins.
  const std::string name = BaseName(runtimeHero->name());
  const size_t n = std::min(selectedTeam->size(), infos.size());
  for (size_t i = 0; i < n; ++i)
    if ((*selectedTeam)[i].Name() == name) {
      info = infos[i].Shared();
      return info != nullptr;
    }
  return false;
}
