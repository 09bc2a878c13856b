// The state-machine hero's part of the HUD while it is on the field: the skill and ultimate icons
// with their ready animation, the energy fill of its team frame, the ultimate-energy text with its
// colour, and its widget of six resource pips.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "heroes/body/hud_energy.h"
#include "heroes/kit/controlable.h"
#include "heroes/kit/controlable_services.h"
#include "heroes/services/hud.h"
#include "heroes/statebody/player.h"

namespace {
constexpr const char* kResourceWidgetName = "Resource(Clone)";
constexpr int kPipCount = 6;
}  // namespace

bool Player::CanUpdateCombatUI() const { return Controlable && IsCurrentHero(); }

engine::Image* Player::FindFirstTaggedImage(const std::string& tag) { return ::Controlable::FindFirstTaggedImage(tag); }

void Player::BindCombatUI() {
  cdimage = FindFirstTaggedImage("Q");
  abilitycdimage = FindFirstTaggedImage("E");
  EnergyBar = controlable_services::CurrentEnergyBar();
}

void Player::BindCombatUIIfNeeded() {
  if (!EnergyBar || !cdimage || !abilitycdimage) BindCombatUI();
}

void Player::PlaySkillUIAnimation(engine::Image* image, const std::string& stateName) {
  if (!image) return;
  engine::GameObject* parent = image->gameObject()->parent();
  engine::Animator* a = parent ? parent->GetComponent<engine::Animator>() : nullptr;
  if (a) a->Play(stateName);
}

void Player::ShowUltimateReady(bool ready) { PlaySkillUIAnimation(cdimage.Get(), ready ? "Activate" : "Default"); }

// The icon is the HUD's, shared by the whole team: a hero the agent drives, or one benched while
// its last blow plays out, must not tell it that the fielded hero's ultimate is ready or spent.
void Player::ShowUltimateReachedOrSpent(bool reached) {
  if (!CanUpdateCombatUI()) return;
  BindCombatUIIfNeeded();
  ShowUltimateReady(reached);
}

void Player::RefreshSkillIcon() {
  PlaySkillUIAnimation(abilitycdimage.Get(), CanUseSkillEnergy() ? "Activate" : "Default");
}

void Player::EnsureResourceUI() {
  HeroHud* hud = HeroHud::Current();
  if (!hud || !ResourceTemplate || hud->OwnsUIObject(Resource.Get())) return;
  Resource = hud->GetOrCreateCharacterResource(ResourceTemplate.Get(), kResourceWidgetName);
  setResourceUI();
}

// Pip i shows filled below the count, empty from it on. A widget with fewer than six pips (a
// content error) shows what it has.
void Player::setResourceUI() {
  engine::Transform* r = Resource.Get();
  if (!CanUpdateCombatUI() || !r || r->childCount() == 0) return;
  engine::Transform* row = r->GetChild(0);
  const int n = std::min(kPipCount, row->childCount());
  for (int i = 0; i < n; ++i)
    if (auto* pip = row->GetChild(i)->GetComponent<engine::Image>()) pip->SetSprite(i < ability_count ? Resource1.Shared() : Resource2.Shared());
}

std::string Player::UltimateText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%04ld", std::lround(std::clamp(value, -1e9f, 1e9f)));
  return text;
}

void Player::ChangeText(float value) {
  UltimateEnergyText* ui = UltimateEnergyText::Current();
  if (Controlable && IsCurrentHero() && ui) ui->ChangeText(UltimateText(value));
}

void Player::TintCombatIcons() {
  const engine::Color c = getcolorcode(SelfElement, 255);
  if (engine::Image* q = cdimage.Get()) q->color = c;
  if (engine::Image* e = abilitycdimage.Get()) e->color = c;
}

void Player::ShowResource(bool shown) {
  if (engine::Transform* r = Resource.Get()) r->gameObject()->SetActive(shown);
}

// ------------------------------------------------------------------ refresh points

void Player::BindHudAtSetUp() {
  BindCombatUI();
  if (cdimage && abilitycdimage) {
    TintCombatIcons();
    EnsureResourceUI();
    ShowResource(false);
  }
  ShowUltimateReady(false);
}

// Every frame while this hero is the current hero, player-controlled or not. This is the one cap
// of the current hero's team energy.
void Player::RefreshHud() {
  BindCombatUIIfNeeded();
  ChangeText(ult_energy);
  engine::Image* bar = EnergyBar.Get();
  if (energy < kEnergyMax) {
    if (bar) bar->SetFillAmount(energy / kEnergyMax);
  } else {
    if (bar) bar->SetFillAmount(1);
    energy = kEnergyMax;
  }
  ShowHeroEnergyOnHud(gameObject(), energy / kEnergyMax);
  RefreshSkillIcon();
}

void Player::RefreshHudAtSwitchIn() {
  EnsureResourceUI();
  if (Resource) {
    ShowResource(true);
    setResourceUI();
  }
  playerController = controlable_services::TeamFramesObject();
  controlable_services::UpdatePlayer(playerController.Get(), gameObject(), SelfElement);
  BindCombatUI();
  ShowUltimateReady(ult_energy >= kUltimateEnergyMax);
  RefreshSkillIcon();
  TintCombatIcons();
  if (HeroHud* hud = HeroHud::Current()) {
    hud->SetPortrait(portraitIndex);
    hud->SetEbar(ebarIndex);
  }
  if (engine::Image* bar = EnergyBar.Get()) bar->SetFillAmount(std::clamp(energy / kEnergyMax, 0.0f, 1.0f));
  ChangeText(ult_energy);
  if (UltimateEnergyText* text = UltimateEnergyText::Current())
    text->UpdateUltEnergyColor(ult_energy, kUltimateEnergyMax);
}
