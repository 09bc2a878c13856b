/*
 * Paints the team HUD: a large health bar for the hero in play and a row of frames for the team.
 * Update and LateUpdate pull state from the team service and the hero bodies, while the Report
 * methods push changes in between. Energy ratios and sprites are stored per hero, so a benched
 * hero's frame can be drawn from its last known values. The last frame belongs to the current
 * hero, and its energy fill is normally read into that store, not painted from it. Reordering
 * moves heroes between frames, so that reading must come before it.
 */
#include "heroes/team/playercontroller.h"

#include <algorithm>

#include "combat/data/heroinfo.h"
#include "combat/feedback/healthbar.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "heroes/kit/controlable.h"
#include "heroes/modebody/playermaincode.h"
#include "heroes/services/hud.h"
#include "heroes/services/team_state.h"
#include "heroes/statebody/player.h"
#include "heroes/team/heromanager.h"

VEL_REGISTER_COMPONENT(PlayerController);
VEL_INSTALL_SERVICE(TeamFrames, []() -> TeamFrames* { return PlayerController::instance.Get(); });

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
  t.Field("HealthBar", &PlayerController::HealthBar)
      .Field("Player", &PlayerController::Player)
      .Field("CurrentBuff", &PlayerController::CurrentBuff)
      .Field("Image", &PlayerController::Image)
      .Field("Background", &PlayerController::Background)
      .Field("portraitImage", &PlayerController::portraitImage)
      .Field("healthbar", &PlayerController::healthbar)
      .Field("health", &PlayerController::health)
      .Field("portraitScale", &PlayerController::portraitScale)
      .Field("portraitYOffset", &PlayerController::portraitYOffset)
      .Field("charFrameBackground", &PlayerController::charFrameBackground)
      .Field("mappedCurrentPlayer", &PlayerController::mappedCurrentPlayer);
  t.Method("ReportCharacterHealth", &PlayerController::ReportCharacterHealth)
      .Method("CaptureCurrentEnergy", &PlayerController::CaptureCurrentEnergy)
      .Method("UpdateCharacterFrame", &PlayerController::UpdateCharacterFrame)
      .Method("AddBuff", &PlayerController::AddBuff);
}

namespace {

// Keyed by instance, so two copies of one template keep separate energy, and the maps hold no
// reference to the hero itself.
int64_t Key(const engine::GameObject* hero) { return hero->GetInstanceID(); }

Mainbehavier* BodyOf(engine::GameObject* hero) { return hero ? hero->GetComponent<Mainbehavier>() : nullptr; }

}  // namespace

// A benched hero that was never fielded has not been set up: its health and maximum still read 0
// (or whatever its data left there). Its set-up always starts it at its maximum, so that is what
// its frame shows until then.
float PlayerController::FrameHealthRatio(const Mainbehavier& body) {
  if (body.Initialized == 0) return 1;
  // The maximum is tested first because it is the divisor. Health of 150 with a maximum of 100 is
  // held at 1.
  return body.MaxHealth <= 0 ? 0.0f : std::clamp(body.health / body.MaxHealth, 0.0f, 1.0f);
}

// ------------------------------------------------------------------ lifecycle

void PlayerController::Awake() {
  PlayerController* older = instance.Get();
  // The newest panel takes over and the older one is only disabled, the reverse of HeroManager,
  // where the first instance stays.
  if (older && older != this) older->SetEnabled(false);
  instance = this;
  // ::HealthBar is the component type; the plain name is this class's field, the object that
  // carries it.
  healthbar = HealthBar ? HealthBar->GetComponent<::HealthBar>() : nullptr;
  BindCharacterFrames();
}

void PlayerController::Start() {
  TeamState* gm = TeamState::Current();
  if (!gm) return;  // a HUD shown without a game (a menu scene) has no hero to show
  Player = gm->player.Get();
  if (Mainbehavier* body = BodyOf(Player.Get())) UpdatePlayer(Player.Get(), body->SelfElement);
}

void PlayerController::Update() { RefreshCurrentHealthBar(); }

void PlayerController::LateUpdate() {
  // Repeated after Update so that health changed between the two still reaches the bar in this
  // frame.
  RefreshCurrentHealthBar();
  RefreshTeamFrames(false);
}

engine::GameObject* PlayerController::CurrentHero() const {
  TeamState* gm = TeamState::Current();
  return gm ? gm->player.Get() : nullptr;
}

// ------------------------------------------------------------------ binding

void PlayerController::BindCharacterFrames() {
  // A background that is already assigned is kept; the search by name only fills an empty field.
  if (!charFrameBackground) {
    engine::GameObject* child = gameObject()->FindChild(BackgroundName);
    charFrameBackground = child ? child->GetComponent<engine::RectTransform>() : nullptr;
  }
  engine::RectTransform* background = charFrameBackground.Get();
  if (!background) return;
  const int children = background->transform()->childCount();
  // Bound once, and again only when the background's children change in number. (Comparing with
  // the frames alone would rebind on every call, dropping the frames' heroes, whenever the
  // background also holds a child that is not a frame.)
  if (!characterFrames.empty() && boundChildCount_ == children) return;
  boundChildCount_ = children;
  // The new bindings start without heroes, so the next order check finds a mismatch as soon as
  // there is a hero to show, and the frames are filled again.
  characterFrames.clear();
  for (int i = 0; i < children; ++i) {
    engine::Transform* child = background->transform()->GetChild(i);
    // rfind from position 0 can match only at the start, so this is a prefix test. Other children
    // are skipped here but still count in boundChildCount_.
    if (child->gameObject()->name().rfind(FramePrefix, 0) != 0) continue;
    CharacterFrameBinding frame;
    frame.root = child->gameObject();
    // A part that is not found leaves its reference empty, so code that paints a frame has to test
    // each part before using it.
    frame.healthFill = FindNamedImage(child, "HBar");
    frame.energyFill = FindNamedImage(child, "EnergyBar");
    if (engine::Transform* p = FindChildRecursive(child, "Portrait"))
      frame.portraitRoot = p->GetComponent<engine::RectTransform>();
    characterFrames.push_back(std::move(frame));
  }
}

engine::Transform* PlayerController::FindChildRecursive(engine::Transform* root, const std::string& childName) {
  // The search covers root itself and then goes depth first, so of several objects with one name
  // the first in child order wins.
  if (!root) return nullptr;
  if (root->gameObject()->name() == childName) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (engine::Transform* found = FindChildRecursive(root->GetChild(i), childName)) return found;
  return nullptr;
}

engine::Image* PlayerController::FindNamedImage(engine::Transform* root, const std::string& objectName) {
  engine::Transform* t = FindChildRecursive(root, objectName);
  return t ? t->GetComponent<engine::Image>() : nullptr;
}

// ------------------------------------------------------------------ order

const std::vector<engine::GameObject*>& PlayerController::BuildDisplayOrder() const {
  const size_t n = characterFrames.size();
  // The result lives in a member buffer that the next call overwrites, so a caller must not hold
  // the reference across code that may ask again.
  std::vector<engine::GameObject*>& order = displayOrder_;
  order.assign(n, nullptr);
  if (n == 0) return order;
  TeamState* gm = TeamState::Current();
  engine::GameObject* current = gm ? gm->player.Get() : nullptr;
  // The current hero gets the last frame even when it is not in the roster.
  order[n - 1] = current;
  if (!gm || gm->Team.empty()) return order;
  const int size = static_cast<int>(gm->Team.size());
  // Stays 0 when the current hero is not in the roster, so the walk below then begins at member 1.
  int i = 0;
  for (int k = 0; k < size; ++k)
    if (gm->Team[k].Get() == current) {
      i = k;
      break;
    }
  // The rest of the team is laid out backwards from the frame next to the last. With 4 frames and
  // team A, B, C, D where B is current, C goes to 2, D to 1 and A to 0, giving A, D, C, B. With
  // too few frames the members furthest round the team are left out; with too many the front
  // frames stay null.
  int free = static_cast<int>(n) - 2;
  for (int j = 1; j <= size && free >= 0; ++j) {
    engine::GameObject* member = gm->Team[(i + j) % size].Get();
    if (!member || member == current) continue;
    order[free--] = member;
  }
  return order;
}

bool PlayerController::FrameOrderMatchesCurrentTeam() const {
  if (!TeamState::Current() || characterFrames.empty()) return false;
  const std::vector<engine::GameObject*>& order = BuildDisplayOrder();
  for (size_t k = 0; k < characterFrames.size(); ++k)
    if (characterFrames[k].hero.Get() != order[k]) return false;
  return true;
}

void PlayerController::EnsureStoredDefaults(engine::GameObject* hero) {
  // Only missing entries are filled, so energy captured or reported earlier survives a reorder. A
  // sprite that cannot be found yet is not stored, and the next rebuild asks for it again.
  if (!characterEnergyRatios.contains(Key(hero))) characterEnergyRatios[Key(hero)] = GetDefaultEnergyRatio(hero);
  if (!characterEnergySprites.contains(Key(hero)))
    if (std::shared_ptr<engine::Sprite> s = GetDefaultEnergySprite(hero)) characterEnergySprites[Key(hero)] = s;
}

float PlayerController::StoredRatio(engine::GameObject* hero) const {
  auto it = characterEnergyRatios.find(Key(hero));
  // Captured ratios are stored as the image gave them, so the range is enforced here on reading.
  return std::clamp(it != characterEnergyRatios.end() ? it->second : GetDefaultEnergyRatio(hero), 0.0f, 1.0f);
}

void PlayerController::RebuildFrameOrder() {
  TeamState* gm = TeamState::Current();
  if (!gm || characterFrames.empty()) return;
  // A copy: showing a frame can run code that asks for the order again.
  const std::vector<engine::GameObject*> order = BuildDisplayOrder();
  for (size_t k = 0; k < characterFrames.size(); ++k) {
    CharacterFrameBinding& frame = characterFrames[k];
    engine::GameObject* hero = k < order.size() ? order[k] : nullptr;
    // Set even when null, so that a frame left without a hero stops matching its former one; the
    // frame is hidden as well.
    frame.hero = hero;
    if (engine::GameObject* root = frame.root.Get()) root->SetActive(hero != nullptr);
    if (!hero) continue;
    EnsureStoredDefaults(hero);
    // The frame may have shown another hero until now. This is also the one place where the
    // current hero's fill is painted from the store, since UpdateFrame leaves it alone.
    if (engine::Image* fill = frame.energyFill.Get()) {
      fill->SetFillAmount(StoredRatio(hero));
      if (auto it = characterEnergySprites.find(Key(hero)); it != characterEnergySprites.end() && it->second)
        fill->SetSprite(it->second);
    }
  }
  // Remembers whose energy the last frame now shows; RefreshTeamFrames captures only while this is
  // still the hero in play.
  mappedCurrentPlayer = gm->player.Get();
}

void PlayerController::RefreshTeamFrames(bool forceOrder) {
  BindCharacterFrames();
  TeamState* gm = TeamState::Current();
  if (characterFrames.empty() || !gm) return;
  engine::GameObject* current = gm->player.Get();
  // Capture comes before any reorder and only while the last frame still belongs to this hero.
  // Just after a switch from A to B that frame still carries A's energy, and reading it then would
  // store A's ratio under B.
  if (mappedCurrentPlayer && mappedCurrentPlayer.Get() == current) CaptureCurrentEnergy(current);
  // A switch of hero shows in the mapped player; the order check also catches a roster that
  // changed around the same current hero.
  if (forceOrder || current != mappedCurrentPlayer.Get() || !FrameOrderMatchesCurrentTeam()) RebuildFrameOrder();
  for (CharacterFrameBinding& frame : characterFrames) UpdateFrame(frame);
}

// ------------------------------------------------------------------ painting

void PlayerController::CaptureCurrentEnergy(engine::GameObject* hero) {
  if (!hero || characterFrames.empty()) return;
  engine::Image* fill = characterFrames.back().energyFill.Get();
  if (!fill) return;
  characterEnergyRatios[Key(hero)] = fill->fillAmount();
  // An image without a sprite leaves the sprite stored earlier in place.
  if (fill->sprite()) characterEnergySprites[Key(hero)] = fill->spriteShared();
}

void PlayerController::UpdateFrame(CharacterFrameBinding& frame) {
  engine::GameObject* hero = frame.hero.Get();
  Mainbehavier* body = BodyOf(hero);
  // A frame without a hero, or whose hero has no Mainbehavier, keeps what it shows.
  if (!body) return;
  if (engine::Image* fill = frame.healthFill.Get()) {
    fill->SetFillAmount(FrameHealthRatio(*body));
    fill->color.a = 1;
  }
  engine::Image* energy = frame.energyFill.Get();
  // The current hero's fill is the image that GetCurrentEnergyBar() hands out and
  // CaptureCurrentEnergy reads back. Painting the stored ratio here would overwrite a newer value
  // written to it.
  if (energy && hero != CurrentHero()) {
    energy->SetFillAmount(StoredRatio(hero));
    std::shared_ptr<engine::Sprite> sprite;
    if (auto it = characterEnergySprites.find(Key(hero)); it != characterEnergySprites.end()) sprite = it->second;
    if (!sprite) sprite = GetDefaultEnergySprite(hero);
    if (sprite) energy->SetSprite(sprite);
  }
  if (energy) energy->color.a = 1;
  if (engine::GameObject* root = frame.root.Get())
    if (auto* tint = root->GetComponent<engine::Image>()) tint->color = Mainbehavier::getcolorcode(body->SelfElement, 255);
  UpdateFramePortrait(frame, hero);
}

void PlayerController::UpdateFramePortrait(CharacterFrameBinding& frame, engine::GameObject* hero) {
  const HeroInfo* info = GetHeroInfo(hero);
  engine::RectTransform* root = frame.portraitRoot.Get();
  // Without a definition, a sprite or a place to put it, the frame keeps the portrait it has.
  if (!info || !info->sprite.Get() || !root) return;
  engine::GameObject* rootObject = root->gameObject();
  // Looked up by name before one is created: a rebind drops the reference, and without the search
  // each rebind would add another portrait object.
  if (!frame.portrait) {
    if (engine::GameObject* existing = rootObject->FindChild(PortraitObjectName))
      frame.portrait = existing->GetComponent<engine::Image>();
  }
  if (!frame.portrait) {
    engine::GameObject* o = rootObject->scene() ? rootObject->scene()->CreateObject(PortraitObjectName, rootObject)
                                                : nullptr;
    if (!o) return;
    o->SetLayer(rootObject->layer());
    auto* rt = o->AddComponent<engine::RectTransform>();
    // Corner anchors with zero offsets stretch the portrait over its whole parent.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    auto* image = o->AddComponent<engine::Image>();
    image->raycastTarget = false;
    frame.portrait = image;
  }
  engine::Image* portrait = frame.portrait.Get();
  portrait->SetSprite(info->sprite);
  portrait->color = engine::Color{1, 1, 1, 1};
  portrait->preserveAspect = true;
  engine::GameObject* po = portrait->gameObject();
  po->transform()->SetLocalScale({portraitScale, portraitScale, portraitScale});
  if (auto* rt = po->GetComponent<engine::RectTransform>())
    rt->SetAnchoredPosition({rt->anchoredPosition().x, portraitYOffset});
  po->SetActive(true);
  po->SetAsLastSibling();
  // Hides the portrait's siblings on every paint, so one that other code switched on disappears
  // again at the next refresh.
  for (const auto& child : rootObject->children())
    if (child.get() != po) child->SetActive(false);
}

void PlayerController::UpdatePortrait(engine::GameObject* hero) {
  if (characterFrames.empty()) return;  // no frames: nothing to paint into
  CharacterFrameBinding& last = characterFrames.back();
  last.hero = hero;
  UpdateFramePortrait(last, hero);
}

// ------------------------------------------------------------------ the large bar and reports

void PlayerController::UpdatePlayer(engine::GameObject* p, Mainbehavier::Element e) {
  Player = p;
  if (auto* tint = GetComponent<engine::Image>()) tint->color = Mainbehavier::getcolorcode(e, 255);
  healthbar = HealthBar ? HealthBar->GetComponent<::HealthBar>() : nullptr;
  if (::HealthBar* bar = healthbar.Get())
    if (Mainbehavier* body = BodyOf(p)) {
      bar->gameObject()->SetActive(true);
      // The maximum goes first and the current value second, so the hero's real health is what the
      // bar is left with.
      bar->setMaxHealth(body->MaxHealth);
      bar->setHealth(body->health);
    }
  UpdatePortrait(p);
  // Forced, so the frames are laid out again even when the mapped player and the order already
  // match.
  RefreshTeamFrames(true);
}

void PlayerController::RefreshCurrentHealthBar() {
  // While a team service exists it alone decides which hero is shown; the Player field is the
  // source only without one, and otherwise just follows.
  engine::GameObject* hero = TeamState::Current() ? CurrentHero() : Player.Get();
  ::HealthBar* bar = healthbar.Get();
  if (!hero || !bar) return;
  Player = hero;
  if (Mainbehavier* body = BodyOf(hero)) {
    health = body->health;
    bar->setHealth(health);
  }
}

void PlayerController::ReportCharacterEnergy(engine::GameObject* hero, float ratio) {
  if (!hero) return;
  // A benched hero's frame shows the new ratio at once. For the current hero the next capture
  // replaces it with the fill of the last frame, unless a rebuild paints it there first.
  characterEnergyRatios[Key(hero)] = std::clamp(ratio, 0.0f, 1.0f);
  UpdateCharacterFrame(hero);
}

void PlayerController::ReportCharacterEnergySprite(engine::GameObject* hero, std::shared_ptr<engine::Sprite> sprite) {
  // A null sprite is ignored, so it cannot wipe out the stored one.
  if (!hero || !sprite) return;
  characterEnergySprites[Key(hero)] = std::move(sprite);
  UpdateCharacterFrame(hero);
}

void PlayerController::UpdateCharacterFrame(engine::GameObject* hero) {
  if (!hero) return;
  BindCharacterFrames();
  // The order is brought up to date before the search, or the hero could be looked for in a frame
  // it no longer holds. A hero without a frame changes nothing.
  if (CurrentHero() != mappedCurrentPlayer.Get() || !FrameOrderMatchesCurrentTeam()) RebuildFrameOrder();
  for (CharacterFrameBinding& frame : characterFrames)
    if (frame.hero.Get() == hero) {
      UpdateFrame(frame);
      return;
    }
}

void PlayerController::ReportCharacterHealth(engine::GameObject* hero) {
  if (!hero) return;
  // Health is neither passed in nor stored: painting reads it from the body, so a report only has
  // to cause a repaint.
  RefreshTeamFrames(false);
  UpdateCharacterFrame(hero);
}

engine::Image* PlayerController::GetCurrentEnergyBar() const {
  // Energy written to this image reaches the store through CaptureCurrentEnergy. The result is
  // null when no frame is bound or the last one has no energy image, and a rebind can make an
  // earlier result out of date.
  return characterFrames.empty() ? nullptr : characterFrames.back().energyFill.Get();
}

// ------------------------------------------------------------------ what a hero brings

const HeroInfo* PlayerController::GetHeroInfo(engine::GameObject* hero) {
  if (!hero) return nullptr;
  // Every hero body is a fighting body, and the hero info lives there.
  if (Mainbehavier* body = BodyOf(hero))
    if (const HeroInfo* info = body->Info.Get()) return info;
  // Reached only when the hero's own body gives no definition, so the body's takes precedence over
  // the picker's.
  std::shared_ptr<HeroInfo> picked;
  if (HeroManager::TryGetSelectedHeroInfo(hero, picked)) {
    // The committed infos are held by the picker's static storage for the whole run.
    return picked.get();
  }
  return nullptr;
}

float PlayerController::GetDefaultEnergyRatio(engine::GameObject* hero) {
  if (!hero) return 0;
  // The first body type found decides, so the order of these tests matters for an object that
  // carries more than one.
  if (Controlable* body = hero->GetComponent<Controlable>()) return body->TeamEnergyRatio();
  // Energy counts against 100 here: 40 gives 0.4, and 250 is held at 1.
  if (::Player* body = hero->GetComponent<::Player>()) return std::clamp(body->energy / 100, 0.0f, 1.0f);
  if (玩家主要代码* body = hero->GetComponent<玩家主要代码>()) return body->TeamEnergyRatio();
  return 0;
}

std::shared_ptr<engine::Sprite> PlayerController::GetDefaultEnergySprite(engine::GameObject* hero) {
  const HeroInfo* info = GetHeroInfo(hero);
  HeroHud* hud = HeroHud::Current();
  // Both the definition, which supplies the index, and the HUD, which supplies the sprite, are
  // needed; callers must accept null.
  if (!info || !hud) return nullptr;
  return hud->GetEbarSprite(info->energyBarSpriteIndex);
}
