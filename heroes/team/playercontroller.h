// The hero-team frames on the HUD: one character frame per team slot, each painting its hero's
// health fill, energy fill (in that hero's energy-bar style), portrait and element tint, and the
// large health bar of the active hero. The active hero always sits in the last frame; the frames
// before it show the team members after it in team order, wrapping around, so a player reads the
// next hero to come in right beside the one on the field. The active hero drives the energy fill of
// its own frame (the bar the hero bodies bind); the controller remembers every benched hero's last
// energy ratio and sprite and paints them itself.
//
// Scene content: under the controller's object a child "CharFrameBackground" (or the
// `charFrameBackground` set in scene data) whose children named "CharFrame…" are the frames; each
// frame holds, at any depth, "HBar" (image: health fill), "EnergyBar" (image: energy fill) and
// "Portrait" (the portrait's root). An image on the controller's own object is tinted with the
// active hero's element colour.
//
// Lifecycle: creation disables an older controller (it is not destroyed), makes this one
// `instance`, takes the large bar and binds the frames (rebound only when the background's child
// count changes). Start shows the game manager's current hero. Each frame the large bar follows
// the current hero; after all frame work the frames are refreshed (reordered when the active hero
// or the team changed).
//
// Missing parts are skipped without a message: no background means no frames (reports then only
// update the stored ratios and the large bar); reports for none are ignored.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "combat/body/buffs.h"
#include "combat/body/mainbehavier.h"
#include "combat/services/team_frames.h"
#include "engine/core/scene.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
}  // namespace engine
class HealthBar;
class HeroInfo;

// The fighting bodies report their health through TeamFrames.
class PlayerController : public engine::Component, public TeamFrames {
  VEL_COMPONENT(PlayerController, engine::Component)

 public:
  static constexpr const char* BackgroundName = "CharFrameBackground";
  static constexpr const char* FramePrefix = "CharFrame";
  static constexpr const char* PortraitObjectName = "HeroInfoPortrait";

  // One frame of the team, bound from the scene.
  struct CharacterFrameBinding {
    engine::Ref<engine::GameObject> root;  // active only while the frame shows a hero
    engine::Ref<engine::Image> healthFill;
    engine::Ref<engine::Image> energyFill;
    engine::Ref<engine::RectTransform> portraitRoot;
    engine::Ref<engine::Image> portrait;  // found or made on first use
    engine::Ref<engine::GameObject> hero;  // the hero shown now, or none
  };

  static inline engine::Ref<PlayerController> instance;

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<engine::GameObject> HealthBar;  // carries the active hero's large health bar
  engine::Ref<engine::GameObject> Player;     // the hero the large bar shows
  std::vector<Buffs> CurrentBuff;
  engine::Ref<engine::GameObject> Image;
  engine::Ref<engine::GameObject> Background;
  engine::Ref<engine::Image> portraitImage;
  engine::Ref<::HealthBar> healthbar;
  float health = 0;
  float portraitScale = 1.35f;
  float portraitYOffset = 8;
  engine::Ref<engine::RectTransform> charFrameBackground;
  std::vector<CharacterFrameBinding> characterFrames;
  std::map<int64_t, float> characterEnergyRatios;  // by hero instance id
  std::map<int64_t, std::shared_ptr<engine::Sprite>> characterEnergySprites;
  engine::Ref<engine::GameObject> mappedCurrentPlayer;

  // ---------------------------------------------------------------- reports
  // A hero came in (its element tints the HUD).
  void UpdatePlayer(engine::GameObject* p, Mainbehavier::Element e);
  void ReportCharacterEnergy(engine::GameObject* hero, float ratio);
  void ReportCharacterEnergySprite(engine::GameObject* hero, std::shared_ptr<engine::Sprite> sprite);
  void ReportCharacterHealth(engine::GameObject* hero) override;
  // Keeps the active frame's bar (ratio and sprite) as `hero`'s, before a switch.
  void CaptureCurrentEnergy(engine::GameObject* hero);
  void UpdateCharacterFrame(engine::GameObject* hero);
  void RefreshTeamFrames(bool forceOrder);
  // The energy fill of the last frame (the active hero's); none without frames.
  [[nodiscard]] engine::Image* GetCurrentEnergyBar() const;
  void AddBuff() {}

  // ---------------------------------------------------------------- internals, public for tests
  void BindCharacterFrames();
  void RefreshCurrentHealthBar();
  void UpdatePortrait(engine::GameObject* hero);
  [[nodiscard]] bool FrameOrderMatchesCurrentTeam() const;
  void RebuildFrameOrder();
  // N entries: the current hero last, the members after it in team order before it, wrapping.
  // Into a list kept by the controller: the order is checked every frame.
  [[nodiscard]] const std::vector<engine::GameObject*>& BuildDisplayOrder() const;
  void UpdateFrame(CharacterFrameBinding& frame);
  void UpdateFramePortrait(CharacterFrameBinding& frame, engine::GameObject* hero);
  [[nodiscard]] float StoredRatio(engine::GameObject* hero) const;
  // The health fill of a hero's frame: full for a hero not yet set up (its set-up fills it).
  [[nodiscard]] static float FrameHealthRatio(const Mainbehavier& body);

  [[nodiscard]] static const HeroInfo* GetHeroInfo(engine::GameObject* hero);
  [[nodiscard]] static float GetDefaultEnergyRatio(engine::GameObject* hero);
  [[nodiscard]] static std::shared_ptr<engine::Sprite> GetDefaultEnergySprite(engine::GameObject* hero);
  [[nodiscard]] static engine::Image* FindNamedImage(engine::Transform* root, const std::string& objectName);
  [[nodiscard]] static engine::Transform* FindChildRecursive(engine::Transform* root, const std::string& childName);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<PlayerController>& t);

 private:
  [[nodiscard]] engine::GameObject* CurrentHero() const;
  void EnsureStoredDefaults(engine::GameObject* hero);

  int boundChildCount_ = -1;  // the background's child count when the frames were bound
  mutable std::vector<engine::GameObject*> displayOrder_;  // BuildDisplayOrder's list
};
