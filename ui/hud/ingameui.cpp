#include "ui/hud/ingameui.h"

#include <algorithm>

#include "combat/audio/audiomanager.h"
#include "combat/body/mainbehavier.h"
#include "combat/data/heroinfo.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/store/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/panels/modalpanelcontroller.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"
#include "heroes/team/playercontroller.h"
#include "ui/hud/pixelationsetting.h"
#include "ui/inputcustomization/inputcustomizationui.h"


VEL_REGISTER_COMPONENT(InGameUI);
VEL_INSTALL_SERVICE(HeroHud, []() -> HeroHud* { return InGameUI::instance.Get(); });
VEL_INSTALL_SERVICE(WorldHud, []() -> WorldHud* { return InGameUI::instance.Get(); });

VEL_STARTUP_HOOK(AfterSceneLoad, InGameUI::RestorePlayModeUIState);

void InGameUI::Reflect(engine::TypeBuilder<InGameUI>& t) {
  t.Field("UIList", &InGameUI::UIList)
      .Field("Portrait", &InGameUI::Portrait)
      .Field("EBarimage", &InGameUI::EBarimage)
      .Field("Ebar", &InGameUI::Ebar)
      .Field("MobileControllers", &InGameUI::MobileControllers)
      .Field("ButtonSize", &InGameUI::ButtonSize)
      .Field("scaler", &InGameUI::scaler)
      .Field("UISizeSlider", &InGameUI::UISizeSlider)
      .Field("VolumeSlider", &InGameUI::VolumeSlider)
      .Field("PixelationToggleLabel", &InGameUI::PixelationToggleLabel)
      .Field("pausePanel", &InGameUI::pausePanel)
      .Field("inputCustomization", &InGameUI::inputCustomization);
  t.Method("SetPortrait", &InGameUI::SetPortrait)
      .Method("SetEbar", &InGameUI::SetEbar)
      .Method("InteractButton", &InGameUI::InteractButton)
      .Method("CloseInteractButton", &InGameUI::CloseInteractButton)
      .Method("OpenPauseMenu", &InGameUI::OpenPauseMenu)
      .Method("ClosePauseMenu", &InGameUI::ClosePauseMenu)
      .Method("SetButtonSize", &InGameUI::SetButtonSize)
      .Method("SetMasterVolume", &InGameUI::SetMasterVolume)
      .Method("TogglePixelation", &InGameUI::TogglePixelation)
      .Method("OpenTeamList", &InGameUI::OpenTeamList)
      .Method("QuitGame", &InGameUI::QuitGame);
}

namespace {

// "Exists" for a scene reference: set and not on its way out.
engine::GameObject* Live(const engine::Ref<engine::GameObject>& r) {
  engine::GameObject* o = r.Get();
  return o && !o->destroyed() ? o : nullptr;
}

// The pause panel sits two levels above the UI-size slider.
engine::GameObject* PausePanelAbove(const engine::Slider* slider) {
  engine::GameObject* parent = slider ? slider->gameObject()->parent() : nullptr;
  return parent ? parent->parent() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ creation

void InGameUI::Awake() {
  engine::GameObject* self = gameObject();
  if (self->parent()) self->SetParent(nullptr, true);
  InGameUI* older = instance.Get();
  if (older && older != this) TakeOverFrom(older);
  instance = this;
  engine::DontDestroyOnLoad(self);
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->SetEnabled(true);
  const engine::Vec3 s = transform()->localScale();
  if (s.x * s.x + s.y * s.y + s.z * s.z < 1e-10f) transform()->SetLocalScale({1, 1, 1});
  scaler = GetComponent<engine::CanvasScaler>();

  engine::Slider* size = UISizeSlider.Get();
  if (!size) return;  // a HUD without the pause menu's settings
  const float lo = size->minValue(), hi = size->maxValue();
  const float stored = engine::Settings::GetFloat(UISizePrefsKey, (lo + hi) / 2);
  size->SetValueWithoutNotify(std::clamp(stored, std::min(lo, hi), std::max(lo, hi)));
  ApplyButtonSize(false);
  pausePanel = PausePanelAbove(size);
  BindPauseMenuButtons();
  InitializeVolumeControl();
  InitializePixelationControl();
  InitializeInputCustomization();
}

// The editor's labels take the style of the settings' first label; a ready-made editor under the
// pause menu is used, else one is added to the HUD and builds itself.
void InGameUI::InitializeInputCustomization() {
  engine::GameObject* settings = UISizeSlider ? UISizeSlider->gameObject()->parent() : nullptr;
  const engine::Text* font = settings ? settings->GetComponentInChildren<engine::Text>(true) : nullptr;
  engine::GameObject* panel = pausePanel.Get();
  if (!panel) return;
  inputCustomization = panel->GetComponentInChildren<InputCustomizationUI>(true);
  if (!inputCustomization) inputCustomization = gameObject()->AddComponent<InputCustomizationUI>();
  inputCustomization->Initialize(panel, font);
}

// ------------------------------------------------------------------ the pause menu's settings

void InGameUI::ApplyButtonSize(bool save) {
  engine::Slider* size = UISizeSlider.Get();
  engine::CanvasScaler* s = scaler.Get();
  if (!size || !s) return;
  const float v = size->value();
  ButtonSize = 2000 - 10 * v;
  s->referenceResolution = {ButtonSize, s->referenceResolution.y};
  engine::Settings::SetFloat(UISizePrefsKey, v);
  if (save) engine::Settings::Save();
  ApplyUISizeToTouchControls();
}

// The touch controls have a canvas of their own (the one that carries the input hub). They take the
// HUD's reference resolution, so the UI size makes them larger too, and the touch layout is laid out
// against the same canvas units as the HUD parts it leaves room for (the team frames, the top band).
void InGameUI::ApplyUISizeToTouchControls() const {
  const engine::CanvasScaler* own = scaler.Get();
  PlayerInput* hub = PlayerInput::instance.Get();
  auto* touch = hub ? hub->GetComponent<engine::CanvasScaler>() : nullptr;
  if (!own || !touch || touch == own) return;
  if (touch->referenceResolution == own->referenceResolution && touch->matchWidthOrHeight == own->matchWidthOrHeight)
    return;
  touch->referenceResolution = own->referenceResolution;
  touch->matchWidthOrHeight = own->matchWidthOrHeight;
}

void InGameUI::BindPauseMenuButtons() {
  engine::GameObject* panel = pausePanel.Get();
  engine::GameObject* resume = panel ? panel->FindChild("Resume") : nullptr;
  auto* button = resume ? resume->GetComponent<engine::Button>() : nullptr;
  if (!button) return;
  // Bound exactly once, however often the menu is set up.
  if (resumeToken_) button->onClick.RemoveListener(resumeToken_);
  resumeToken_ = button->onClick.AddListener([this] { ClosePauseMenu(); });
}

void InGameUI::InitializeVolumeControl() {
  if (!VolumeSlider && pausePanel)
    if (engine::GameObject* holder = pausePanel->FindChild("VolumeSlider"))
      VolumeSlider = holder->GetComponentInChildren<engine::Slider>(true);
  engine::Slider* slider = VolumeSlider.Get();
  if (!slider) return;
  slider->onValueChanged = {};  // the listeners of scene data are dropped
  slider->SetMinValue(0);
  slider->SetMaxValue(1);
  slider->SetWholeNumbers(false);
  const float v = std::clamp(engine::Settings::GetFloat(AudioManager::MasterVolumePrefsKey, 1), 0.0f, 1.0f);
  slider->SetValueWithoutNotify(v);
  slider->onValueChanged.AddListener([this](float value) { SetMasterVolume(value); });
  AudioManager::SetMasterVolume(v, false);
}

void InGameUI::SetMasterVolume(float value) { AudioManager::SetMasterVolume(value, true); }

void InGameUI::InitializePixelationControl() {
  if (!PixelationToggleLabel && pausePanel)
    if (engine::GameObject* holder = pausePanel->FindChild("PixelationToggle"))
      PixelationToggleLabel = holder->GetComponentInChildren<engine::Text>(true);
  RefreshPixelationLabel(pixelation_setting::IsEnabled());
}

void InGameUI::TogglePixelation() {
  const bool enabled = pixelation_setting::IsEnabled();
  pixelation_setting::SetEnabled(!enabled);
  RefreshPixelationLabel(!enabled);
}

void InGameUI::RefreshPixelationLabel(bool enabled) {
  if (engine::Text* label = PixelationToggleLabel.Get()) label->SetText(enabled ? PixelationOnText : PixelationOffText);
}

void InGameUI::QuitGame() {
  engine::Settings::SaveIfChanged();
  engine::Application::Quit();
}

// The newest HUD wins: the older one stops at once and goes with its widgets.
void InGameUI::TakeOverFrom(InGameUI* older) {
  older->SetEnabled(false);
  engine::GameObject* o = older->gameObject();
  if (o == gameObject()) return;
  o->SetActive(false);
  engine::Destroy(o);
}

void InGameUI::RestorePlayModeUIState() {
  InGameUI* hud = engine::FindObjectOfType<InGameUI>(true);
  if (!hud) return;
  instance = hud;
  if (!hud->pausePanel && hud->UISizeSlider) hud->pausePanel = PausePanelAbove(hud->UISizeSlider.Get());
  if (engine::GameObject* panel = hud->pausePanel.Get()) panel->SetActive(false);
}

// ------------------------------------------------------------------ portraits and the energy bar

void InGameUI::SetPortrait(int index) {
  for (size_t i = 0; i < Portrait.size(); ++i) {
    engine::GameObject* p = Portrait[i].Get();
    if (!p) continue;
    p->SetActive(false);
    if (static_cast<int>(i) == index) {
      p->SetActive(true);
      ShowHeroName(p);
    }
  }
}

// The hero on the field is the one whose portrait is asked for (bodies and kits call SetPortrait as
// they come in). Its name comes from its hero definition, so the label never shows a template's
// name, and a portrait slot that two heroes share names whichever is on the field.
void InGameUI::ShowHeroName(engine::GameObject* portrait) const {
  engine::GameObject* labelObject = portrait->FindChild(PortraitNameLabel);
  auto* label = labelObject ? labelObject->GetComponent<engine::Text>() : nullptr;
  const gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  const auto* body = hero ? hero->GetComponent<Mainbehavier>() : nullptr;
  const HeroInfo* info = body ? body->Info.Get() : nullptr;
  if (label && info) label->SetText(info->ShownName());
}

void InGameUI::SetEbar(int index) {
  engine::Image* bar = Ebar.Get();
  std::shared_ptr<engine::Sprite> sprite = GetEbarSprite(index);
  if (!bar || index < 0 || index >= static_cast<int>(EBarimage.size())) return;
  bar->SetSprite(sprite);
  gamemanager* gm = gamemanager::instance.Get();
  if (PlayerController* frames = PlayerController::instance.Get(); frames && gm)
    frames->ReportCharacterEnergySprite(gm->player.Get(), sprite);
}

std::shared_ptr<engine::Sprite> InGameUI::GetEbarSprite(int index) const {
  if (index < 0 || index >= static_cast<int>(EBarimage.size())) return nullptr;
  return EBarimage[index].Shared();
}

bool InGameUI::OwnsUIObject(const engine::Transform* candidate) const {
  if (!candidate || candidate->destroyed()) return false;
  return candidate->gameObject()->IsChildOf(gameObject());
}

// ------------------------------------------------------------------ resource widgets

engine::Transform* InGameUI::GetOrCreateCharacterResource(const engine::GameObject* widgetTemplate,
                                                          std::string instanceName) {
  if (!widgetTemplate) return nullptr;
  if (instanceName.empty()) instanceName = widgetTemplate->name() + "(Clone)";
  if (engine::GameObject* found = FindWidget(instanceName)) return found->transform();
  return CreateWidget(widgetTemplate, instanceName);
}

engine::Transform* InGameUI::GetOrCreateCharacterResource(const engine::Transform* widgetTemplate,
                                                          std::string instanceName) {
  return widgetTemplate ? GetOrCreateCharacterResource(widgetTemplate->gameObject(), std::move(instanceName)) : nullptr;
}

// A widget template from content goes by its asset name, as every copy made from it does.
engine::Transform* InGameUI::GetOrCreateCharacterResource(const engine::Template* widgetTemplate,
                                                          std::string instanceName) {
  if (!widgetTemplate || !widgetTemplate->root()) return nullptr;
  if (instanceName.empty()) instanceName = widgetTemplate->name() + "(Clone)";
  return GetOrCreateCharacterResource(widgetTemplate->root(), std::move(instanceName));
}

// ------------------------------------------------------------------ the skill buttons

namespace {

engine::Image* FirstTaggedImage(const char* tag) {
  for (engine::GameObject* o : engine::FindGameObjectsWithTag(tag))
    if (auto* image = o->GetComponent<engine::Image>()) return image;
  return nullptr;
}

// A button without a picture keeps its frame and its ready animation; only the image goes, so no
// other hero's picture and no blank square stands in for a move this hero lacks.
void ShowIcon(engine::Image* image, const engine::AssetRef<engine::Sprite>& sprite) {
  if (!image) return;
  const bool shown = static_cast<bool>(sprite);
  image->SetEnabled(shown);
  if (shown) image->SetSprite(sprite);
}

}  // namespace

void InGameUI::ShowSkillIcons(const engine::AssetRef<engine::Sprite>& skill, const engine::AssetRef<engine::Sprite>& ultimate) {
  ShowIcon(FirstTaggedImage("E"), skill);
  ShowIcon(FirstTaggedImage("Q"), ultimate);
}

// Depth first in sibling order, inactive widgets included; the HUD's own object never matches.
engine::GameObject* InGameUI::FindWidget(const std::string& name) const { return gameObject()->FindDescendant(name); }

// The copy keeps the template's pose relative to the HUD and the template's active state.
engine::Transform* InGameUI::CreateWidget(const engine::GameObject* original, const std::string& name) {
  engine::InstantiateParams p;
  p.parent = gameObject();
  p.worldPositionStays = true;
  p.name = name;
  engine::GameObject* copy = engine::Instantiate(original, p);
  return copy ? copy->transform() : nullptr;
}

// ------------------------------------------------------------------ the interact button

void InGameUI::InteractButton() {
  if (PlayerInput* hub = PlayerInput::instance.Get()) hub->attackPressed = false;
  if (engine::GameObject* button = MobileControllers.size() > 1 ? Live(MobileControllers[1]) : nullptr)
    button->SetActive(true);
}

void InGameUI::CloseInteractButton() {
  if (MobileControllers.empty() || !Live(MobileControllers[0])) return;
  if (PlayerInput* hub = PlayerInput::instance.Get()) hub->interactPressed = false;
  if (engine::GameObject* button = MobileControllers.size() > 1 ? Live(MobileControllers[1]) : nullptr)
    button->SetActive(false);
}

// ------------------------------------------------------------------ the top-left band

bool InGameUI::TopBand(engine::Rect& band) const {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const auto take = [&](const engine::GameObject* o) {
    const auto* r = o && o->activeInHierarchy() ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!r) return;
    for (const engine::Vec3& c : r->GetWorldCorners()) {  // a screen canvas lays out in screen points
      if (!any) x0 = x1 = c.x, y0 = y1 = c.y;
      x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
      any = true;
    }
  };
  const engine::GameObject* hud = gameObject();
  for (const char* path : {"Portraits", "HeroHealthBar", "EnergyBar", "Skills", "SwitchButton"})
    take(hud->FindChild(path));
  for (const auto& p : Portrait)
    if (const engine::GameObject* shown = Live(p)) take(shown->FindChild("Name"));
  if (any) band = engine::Rect::MinMax(x0, y0, x1, y1);
  return any;
}

// ------------------------------------------------------------------ the pause menu

void InGameUI::Update() {
  ApplyUISizeToTouchControls();  // a scene's touch controls may come up after the HUD
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (ModalPanelController::ClosedOnEscapeThisFrame()) return;  // the press closed a panel already
  engine::GameObject* panel = pausePanel.Get();
  if (!panel || !gamemanager::instance) return;
  if (InputCustomizationUI* editor = inputCustomization.Get(); editor && editor->IsOpen()) {
    editor->HandleEscape();
    return;
  }
  if (panel->activeSelf()) ClosePauseMenu();
  else if (!gamemanager::IsGameplayPaused() && !GameplayPanelInputLock::IsLocked()) OpenPauseMenu();
}

void InGameUI::OpenPauseMenu() {
  engine::GameObject* panel = pausePanel.Get();
  gamemanager* gm = gamemanager::instance.Get();
  if (!panel || !gm) return;
  panel->SetActive(true);
  panel->SetAsLastSibling();
  gm->PauseGame();
}

void InGameUI::ClosePauseMenu() {
  engine::GameObject* panel = pausePanel.Get();
  gamemanager* gm = gamemanager::instance.Get();
  if (!panel || !gm) return;
  if (InputCustomizationUI* editor = inputCustomization.Get(); editor && editor->IsOpen()) editor->Close();
  panel->SetActive(false);
  gm->ResumeGame();
}
