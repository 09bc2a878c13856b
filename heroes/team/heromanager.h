// The team picker shown before a stage or boss challenge: one slot per frame of the picker panel,
// each showing a hero from a fixed list of hero definitions. Clicking a slot cycles it to the next
// hero not already in the team; the start button commits the pick into static storage (it outlives
// scene loads, not the run) and begins the challenge chosen in the challenge list. The game manager
// of the loaded scene adopts the committed team as its roster; the team frames look up each hero's
// definition through it.
//
// Each slot shows its hero's portrait (the frame's child 1 → child 0) and, on the frame's child
// named "HeroName", the hero's name as the player knows it (its definition's display name).
//
// A pick with an empty slot (fewer heroes than slots) or with one hero twice is refused: nothing is
// committed, nothing loads, and the picker's message label says why. A challenge the scenes service
// refuses (not enough currency) shows that service's message there too.
//
// Lifecycle: the first picker created wins (later ones destroy their own object); a start-up hook
// before the first scene load forgets the instance and any committed team. Start wires the buttons
// and fills the slots with the first heroes of the list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class HeroInfo;

class HeroManager : public engine::Component {
  VEL_COMPONENT(HeroManager, engine::Component)

 public:
  static constexpr const char* MessageLabelName = "PickerMessage";
  static constexpr const char* SlotNameLabelName = "HeroName";
  static constexpr const char* IncompleteTeamMessage = "队伍未满：每个位置都需要一名英雄";
  static constexpr const char* DuplicateHeroMessage = "同一名英雄不能重复上阵";

  // ---------------------------------------------------------------- fields, in declaration order
  engine::AssetRef<engine::Template> UIFramePrefrab;
  std::vector<engine::Ref<engine::GameObject>> UIFrames;  // child 1 → child 0 carries the portrait
  std::vector<engine::AssetRef<HeroInfo>> heroInfos;       // in cycling order
  engine::Ref<engine::Button> startButton;
  std::vector<engine::AssetRef<engine::Template>> Team;    // the current pick, one per slot
  engine::Ref<engine::Text> messageLabel;  // where a refused start says why; found by name when unset

  static inline engine::Ref<HeroManager> instance;
  static inline std::optional<std::vector<engine::AssetRef<engine::Template>>> selectedTeam;
  static inline std::optional<std::vector<engine::AssetRef<HeroInfo>>> selectedHeroInfos;

  void CommitSelection();
  // Why the current pick cannot start (empty when it can).
  [[nodiscard]] std::string SelectionProblem() const;
  // The start button: a sound pick is committed and its challenge begun; any other is refused with
  // a message on screen.
  bool StartChallenge();
  // The click on slot `slot`: the next hero of the list not already in the team.
  void CycleSlot(int slot);
  [[nodiscard]] bool IsInTeam(const engine::AssetRef<engine::Template>& hero) const;
  // The picker's back button: the picker panel (the object's first child) hides.
  void ClosePanel();

  static bool TryGetSelectedTeam(std::vector<engine::AssetRef<engine::Template>>& team);
  static bool TryGetSelectedHeroInfo(const engine::GameObject* runtimeHero, std::shared_ptr<HeroInfo>& info);
  static void ResetSelectionState();

  void Awake() override;
  void Start() override;
  void OnEnable() override {}

  static void Reflect(engine::TypeBuilder<HeroManager>& t);

 private:
  void ShowSlot(int slot);
  void ShowMessage(const std::string& text);
  [[nodiscard]] int InfoIndexOf(const engine::AssetRef<engine::Template>& hero) const;
};
