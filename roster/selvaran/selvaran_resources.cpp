// Selvaran's resources: team energy (frozen while transformed), ultimate energy from its hits, the
// momentum gauge and its pips, Guanzhi stacks and Mingdeng wishes; and the HUD it draws: the pips,
// the slider, the energy bar and its style, the ultimate text and both buttons.
#include <algorithm>

#include "combat/body/attackdata.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"
#include "ui/hud/ingameui.h"

namespace {

constexpr float kTeamEnergyMaximum = 100;
constexpr float kUltGainPerDamage = 0.2f;
constexpr float kUltGainPerDamageTransformed = 0.03f;
constexpr int kTransformedEbar = 5;
constexpr int kNormalEbar = 0;
constexpr const char* kResourceWidgetName = "Resource3(Clone)";

}  // namespace

// ------------------------------------------------------------------ team and ultimate energy

void Selvaran::ChangeEnergy(float amount) {
  if (isTransformed) return;
  Controlable* body = maincode.Get();
  if (!body) return;
  body->ChangeEnergy(amount, kTeamEnergyMaximum);
  gamemanager* gm = gamemanager::instance.Get();
  if (gm && gm->player.Get() == gameObject()) SetSkillButton(body->energy >= requiredSkillEnergy);
}

// The skill button follows the energy of the hero on the field, also while a panel holds the input.
void Selvaran::SetSkillButton(bool ready) {
  Controlable* body = maincode.Get();
  if (body) Controlable::PlayCombatButtonAnimation(body->abilitycdimage.Get(), ready);
}

// The base's energy change shows the ultimate button by the bar alone; during a transformation by
// the ultimate the bar is spent yet the ultimate is ready, so the kit draws its own readiness again.
void Selvaran::OnHit(const Attackdata& a) {
  ChangeEnergy(0.1f);
  ChangeUltEnergy(a.selfdamage * (isTransformed ? kUltGainPerDamageTransformed : kUltGainPerDamage));
  UpdateUltButtonUI(true);
}

// ------------------------------------------------------------------ the momentum gauge and pips

void Selvaran::changeTransformEnergy(float amount) {
  const float v = transformEnergy + amount;
  if (v < 0) {
    transformEnergy = 0;
  } else if (v >= kGaugeFull) {
    // A full gauge is a pip; what goes past the full mark is lost.
    if (transformCounter < maxTransformCounter) {
      ++transformCounter;
      setResourceUI();
    }
    transformEnergy = 0;
  } else {
    transformEnergy = v;
  }
  setResourceSliderUI();
}

void Selvaran::IncreaseTransformCounter() {
  if (transformCounter >= maxTransformCounter) return;
  ++transformCounter;
  setResourceUI();
}

bool Selvaran::HasSwordMomentum(int amount) const { return transformCounter >= std::max(amount, 0); }

bool Selvaran::ConsumeSwordMomentum(int amount, bool allowGuanzhi) {
  if (amount <= 0) return true;
  if (allowGuanzhi && guanzhiStacks > 0) {
    --guanzhiStacks;  // one stack pays the whole amount
    return true;
  }
  if (transformCounter < amount) return false;
  transformCounter -= amount;
  Controlable* body = maincode.Get();
  if (body && body->HasUpgrade(2)) guanzhiStacks = std::min(guanzhiStacks + amount, GuanzhiStackMaximum());
  if (body && body->HasUpgrade(5)) SpawnUpgradeTrackingBlades(amount);
  setResourceUI();
  return true;
}

bool Selvaran::CanUseFeiguang() const { return transformCounter > 0 || guanzhiStacks > 0; }

int Selvaran::GuanzhiStackMaximum() const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(2) ? kGuanzhiUpgradedMaximum : 1;
}

void Selvaran::AddGuanzhi(int amount) {
  if (amount <= 0) return;
  guanzhiStacks = std::clamp(guanzhiStacks + amount, 0, GuanzhiStackMaximum());
}

void Selvaran::AddMingdengWish(int amount) {
  const Controlable* body = maincode.Get();
  if (amount <= 0 || !body || !body->HasUpgrade(6)) return;
  mingdengWishStacks = std::clamp(mingdengWishStacks + amount, 0, kMingdengMaximum);
}

bool Selvaran::ShouldUseMingdengFinisher() {
  const Controlable* body = maincode.Get();
  if (!body || !body->HasUpgrade(6) || mingdengWishStacks < kMingdengFinisherCost) return false;
  mingdengWishStacks -= kMingdengFinisherCost;
  return true;
}

std::tuple<int, int, bool, float, std::string> Selvaran::GetTransformInfo() const {
  const char* mode = !isTransformed ? "未变身" : isInAirMode ? "高空模式" : "地面模式";
  return {transformCounter, maxTransformCounter, isTransformed, std::max(0.0f, transformDuration - transformTimer), mode};
}

// ------------------------------------------------------------------ the HUD

// Child 1 of the widget holds the six pips: filled below the momentum, empty from it on.
void Selvaran::setResourceUI() {
  if (!CanUpdateCombatUI()) return;
  engine::Transform* widget = Resource.Get();
  if (!widget || widget->childCount() < 2) return;
  engine::Transform* pips = widget->GetChild(1);
  for (int i = 0; i < pips->childCount(); ++i)
    if (auto* image = pips->GetChild(i)->gameObject()->GetComponent<engine::Image>())
      image->SetSprite((i < transformCounter ? Resource1 : Resource2).Shared());
}

// The slider shows the gauge, and the time left while transformed.
void Selvaran::setResourceSliderUI() {
  engine::Slider* slider = ResourceSlider.Get();
  if (!CanUpdateCombatUI() || !slider) return;
  if (isTransformed && !endingTransformation) slider->SetValue((transformDuration - transformTimer) / transformDuration);
  else slider->SetValue(transformEnergy / kGaugeFull);
}

void Selvaran::DrawTransformTimer() {
  if (!CanUpdateCombatUI()) return;
  if (Controlable* body = maincode.Get())
    if (engine::Image* bar = body->EnergyBar.Get()) bar->SetFillAmount((transformDuration - transformTimer) / transformDuration);
  setResourceSliderUI();
}

void Selvaran::UpdateUltButtonUI(bool force) {
  if (!CanUpdateCombatUI()) return;
  const bool ready = isTransformed ? transformedByUlt && !endingTransformation : ult_energy >= ultTransformEnergyCost;
  if (!force && ready == ultUIReady) return;
  ultUIReady = ready;
  Controlable* body = maincode.Get();
  engine::Image* button = body ? body->cdimage.Get() : nullptr;
  if (!button || !button->gameObject()->parent()) return;
  Controlable::PlayCombatButtonAnimation(button, ready);
}

// What the HUD shows when this hero comes in.
void Selvaran::DrawSwitchInHud() {
  InGameUI* hud = InGameUI::instance.Get();
  Controlable* body = maincode.Get();
  if (!isClone && hud && !hud->OwnsUIObject(Resource.Get()))
    if (engine::Template* widget = ResourceTemplate.Get()) Resource = hud->GetOrCreateCharacterResource(widget, kResourceWidgetName);
  if (engine::Transform* widget = Resource.Get()) {
    widget->gameObject()->SetActive(true);
    if (widget->childCount() > 2) ResourceSlider = widget->GetChild(2)->gameObject()->GetComponent<engine::Slider>();
    if (body) body->Resource = Resource;
    setResourceUI();
    setResourceSliderUI();
  }
  const bool transformedHud = isTransformed && !endingTransformation;
  if (hud) {
    hud->SetEbar(transformedHud ? kTransformedEbar : kNormalEbar);
    if (portraitIndex >= 0) hud->SetPortrait(portraitIndex);
  }
  if (body)
    if (engine::Image* bar = body->EnergyBar.Get()) {
      const float fill = transformedHud ? (transformDuration - transformTimer) / transformDuration : body->energy / kTeamEnergyMaximum;
      bar->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
    }
  ChangeText(ult_energy);
  UpdateUltButtonUI(true);
  if (body) SetSkillButton(body->energy >= requiredSkillEnergy);
}
