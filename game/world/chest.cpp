/*
 * Opens the chest once and remembers it in the stored settings. Open marks and saves the chest
 * before it plays, closes the zone, pays and shows the loot; Start reads the same key and restores
 * only the open look and the closed zone, without paying.
 */
#include "game/world/chest.h"

#include "engine/anim/playable_director.h"
#include "engine/core/time.h"
#include "engine/render/text_renderer.h"
#include "engine/store/settings.h"
#include "game/save/playerdatamanager.h"
#include "game/world/interactiveeditor.h"

VEL_REGISTER_COMPONENT(Chest);

void Chest::Reflect(engine::TypeBuilder<Chest>& t) {
  t.Field("anim", &Chest::anim).Field("reward", &Chest::reward).Field("lootText", &Chest::lootText).Field("opened",
                                                                                                       &Chest::opened);
  t.Method("Open", &Chest::Open);
}

// Object "A" in scene "S" gives "Chest.S.A.Opened". Renaming either one loses the memory, and
// chests of the same name in one scene share it.
std::string Chest::OpenedSettingKey(const std::string& sceneName, const std::string& objectName) {
  return "Chest." + sceneName + "." + objectName + ".Opened";
}

std::string Chest::OwnKey() const {
  const engine::Scene* scene = gameObject()->scene();
  return OpenedSettingKey(scene ? scene->name() : std::string(), gameObject()->name());
}

void Chest::Start() {
  if (!engine::Settings::GetInt(OwnKey(), 0)) return;
  opened = true;
  if (engine::Animator* a = anim.Get()) a->Play(OpenState, -1, 1);
  CloseZone();
}

void Chest::Open() {
  if (opened) return;
  opened = true;
  // Stored before the reward is paid, so an interruption in between cannot let the chest pay
  // twice.
  engine::Settings::SetInt(OwnKey(), 1);
  engine::Settings::Save();
  if (auto* director = GetComponent<engine::PlayableDirector>()) director->Play();
  else if (engine::Animator* a = anim.Get()) a->Play(OpenState);
  CloseZone();
  // An empty chest still opens, is remembered and closes its zone; it just shows no loot text.
  if (reward <= 0) return;
  if (PlayerDataManager* owner = PlayerDataManager::instance.Get()) owner->AddGameCurrency(reward);
  ShowLoot("+" + std::to_string(reward) + " Quillet");
}

// Switched off, the zone takes its prompt and the touch button away and answers no more presses.
void Chest::CloseZone() {
  if (auto* zone = GetComponent<InteractiveEditor>()) zone->SetEnabled(false);
}

void Chest::ShowLoot(const std::string& text) {
  const engine::Template* t = lootText.Get();
  if (!t || !t->root()) return;
  engine::InstantiateParams p;
  p.position = transform()->position() + engine::Vec3{0, LootHeight, 0};
  engine::GameObject* shown = engine::Instantiate(t, p);
  if (!shown) return;
  if (auto* label = shown->GetComponent<engine::TextRenderer>()) label->text = text;
  StartRoutine(FloatAway(shown));
}

// Rises and fades, then goes; a chest that goes first takes nothing with it but the motion.
engine::Routine Chest::FloatAway(engine::Ref<engine::GameObject> text) {
  const engine::Vec3 from = text->transform()->position();
  auto* label = text->GetComponent<engine::TextRenderer>();
  const engine::Color colour = label ? label->color : engine::Color{1, 1, 1, 1};
  for (float t = 0; t < LootSeconds; t += engine::Time::deltaTime()) {
    if (!text) co_return;
    const float k = t / LootSeconds;
    // The rise slows towards its end: at k = 0.5 the factor is 0.75, so the text is already 1.2 of
    // its 1.6 units up.
    text->transform()->SetPosition(from + engine::Vec3{0, LootRise * k * (2 - k), 0});
    // The starting alpha holds until k = 0.6 (0.84 s), then falls evenly to nothing; at k = 0.8
    // half of it is left.
    if (label) label->color = {colour.r, colour.g, colour.b, colour.a * (k < 0.6f ? 1 : (1 - k) / 0.4f)};
    co_await engine::NextFrame();
  }
  if (text) engine::Destroy(text.Get());
}
