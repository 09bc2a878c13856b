/*
 * Lets the player choose an enemy template, enter a maximum health and spawn the creature with it.
 * Opening makes sure the health field exists, rebuilds the template buttons and clears the choice.
 * A click on a list button stores an index, which spawning resolves again through EntryAt.
 * Spawning validates the health text, picks a position, writes the health at once and again a
 * frame later, then closes the panel. When the scene supplies no health field, one is built in
 * code under panelRoot.
 */
#include "game/panels/enemyspawnpanel.h"

#include <charconv>
#include <cmath>

#include "combat/body/mainbehavier.h"
#include "combat/feedback/healthbar.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/panels/panelbuild.h"

VEL_REGISTER_COMPONENT(EnemySpawnPanel);

void EnemySpawnPanel::Reflect(engine::TypeBuilder<EnemySpawnPanel>& t) {
  t.Field("enemyTemplates", &EnemySpawnPanel::enemyTemplates)
      .Field("spawnPoint", &EnemySpawnPanel::spawnPoint)
      .Field("enemyListContent", &EnemySpawnPanel::enemyListContent)
      .Field("enemyButtonTemplate", &EnemySpawnPanel::enemyButtonTemplate)
      .Field("spawnButton", &EnemySpawnPanel::spawnButton)
      .Field("closeButton", &EnemySpawnPanel::closeButton)
      .Field("selectionText", &EnemySpawnPanel::selectionText)
      .Field("maxHealthInput", &EnemySpawnPanel::maxHealthInput)
      .Field("selectedIndex", &EnemySpawnPanel::selectedIndex);
  t.Method("OpenPanel", &EnemySpawnPanel::OpenPanel)
      .Method("ClosePanel", &EnemySpawnPanel::ClosePanel)
      .Method("SelectEnemy", &EnemySpawnPanel::SelectEnemy)
      .Method("SpawnSelectedEnemy", &EnemySpawnPanel::SpawnClicked);
}

namespace {

// The size is added to the span between the anchors, so a negative width narrows a stretched
// element. In a parent 1000 wide, anchors 0.5 to 0.7 span 200, and a width of -20 leaves 180.
void Place(engine::RectTransform* rt, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
           engine::Vec2 position, engine::Vec2 size) {
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
}

}  // namespace

// ------------------------------------------------------------------ lifecycle

void EnemySpawnPanel::Awake() {
  transform()->SetLocalScale({1, 1, 1});
  EnsureHealthInput();
  if (engine::Button* b = spawnButton.Get()) {
    // Old listeners go first, so one click cannot spawn twice. The new ones hold a Ref rather than
    // a bare pointer, and do nothing once the panel can no longer be reached.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self = engine::Ref<EnemySpawnPanel>(this)] {
      if (EnemySpawnPanel* p = self.Get()) p->SpawnSelectedEnemy();
    });
  }
  if (engine::Button* b = closeButton.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self = engine::Ref<EnemySpawnPanel>(this)] {
      if (EnemySpawnPanel* p = self.Get()) p->ClosePanel();
    });
  }
}

void EnemySpawnPanel::OpenPanel() {
  EnsureHealthInput();
  BuildEnemyButtons();
  ModalPanelController::OpenPanel();
}

// ------------------------------------------------------------------ the enemy list

const engine::Template* EnemySpawnPanel::EntryAt(int index) const {
  // The value -1, which stands for no selection, fails this check too, so callers need just a null
  // test for no choice, a bad index or an empty slot.
  if (index < 0 || index >= static_cast<int>(enemyTemplates.size())) return nullptr;
  return enemyTemplates[static_cast<size_t>(index)].Get();
}

void EnemySpawnPanel::BuildEnemyButtons() {
  engine::Transform* content = enemyListContent.Get();
  engine::Button* templateButton = enemyButtonTemplate.Get();
  // Without the container or the template button nothing is rebuilt, and the earlier selection
  // stays as well.
  if (!content || !templateButton) return;
  engine::GameObject* templateObject = templateButton->gameObject();
  // The template button is spared because the copies below are made from it; it is then hidden,
  // and each copy is made active explicitly.
  panelbuild::DestroyChildrenExcept(content, templateObject);
  templateObject->SetActive(false);

  for (int i = 0; i < static_cast<int>(enemyTemplates.size()); ++i) {
    const engine::Template* enemy = EntryAt(i);
    // Empty slots get no button, but the others keep their index in enemyTemplates: in a list of
    // A, empty, B, the button for B passes 2.
    if (!enemy) continue;
    engine::InstantiateParams p;
    p.parent = content->gameObject();
    p.worldPositionStays = true;
    p.active = true;
    p.name = "怪物_" + enemy->name();
    engine::GameObject* copy = engine::Instantiate(templateObject, p);
    auto* b = copy ? copy->GetComponent<engine::Button>() : nullptr;
    if (!b) continue;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self = engine::Ref<EnemySpawnPanel>(this), i] {
      if (EnemySpawnPanel* panel = self.Get()) panel->SelectEnemy(i);
    });
    if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->SetText(enemy->name());
  }

  // The rebuilt list starts with no choice, and the spawn button stays disabled until SelectEnemy
  // accepts an entry.
  selectedIndex = -1;
  if (engine::Text* t = selectionText.Get())
    t->SetText(enemyTemplates.empty() ? "敌人列表为空：请先在编辑器里为 EnemySpawnPanel 的 enemyTemplates 填入敌人模板"
                                      : "请选择要生成的怪物");
  if (engine::Button* b = spawnButton.Get()) b->SetInteractable(false);
}

void EnemySpawnPanel::SelectEnemy(int index) {
  const engine::Template* enemy = EntryAt(index);
  // An invalid index leaves the previous choice, its text and the button state alone.
  if (!enemy) return;
  selectedIndex = index;
  if (engine::Text* t = selectionText.Get()) t->SetText("已选择：" + enemy->name());
  if (engine::Button* b = spawnButton.Get()) b->SetInteractable(true);
}

// ------------------------------------------------------------------ spawning

engine::GameObject* EnemySpawnPanel::SpawnSelectedEnemy() {
  const engine::Template* enemy = EntryAt(selectedIndex);
  if (!enemy) return nullptr;
  float health = 0;
  // A missing or invalid health value is reported in the selection line and the panel stays open
  // for another try.
  if (!TryGetConfiguredHealth(health)) {
    if (engine::Text* t = selectionText.Get()) t->SetText(kInvalidHealth);
    return nullptr;
  }

  engine::Vec3 position{};
  // An assigned spawn point has priority over the hero, who is offset along x so that the creature
  // does not appear on the same spot. With neither, the position keeps its initial value.
  if (const engine::Transform* point = spawnPoint.Get()) {
    position = point->position();
  } else if (const gamemanager* gm = gamemanager::instance.Get()) {
    if (const engine::GameObject* hero = gm->player.Get()) {
      position = hero->transform()->position();
      position.x += kOffsetFromHero;
    }
  }
  engine::InstantiateParams p;
  p.position = position;
  p.rotation = engine::Quat{};
  p.active = true;
  p.name = enemy->name();  // exactly the template's name, no copy suffix
  engine::GameObject* spawned = engine::Instantiate(enemy, p);
  if (!spawned) return nullptr;
  // Written now so that the creature has the chosen health from the start, and once more after a
  // frame in case its own start-up sets another value.
  ApplyEnemyHealth(spawned, health);
  StartRoutine(ApplyEnemyHealthAfterStart(spawned, health));
  ClosePanel();
  return spawned;
}

bool EnemySpawnPanel::TryGetConfiguredHealth(float& value) const {
  const engine::InputField* field = maxHealthInput.Get();
  return field && ParseHealth(field->text(), value);
}

// Accepts a positive finite number with optional surrounding whitespace and one leading plus, and
// writes `value` only on success. " +250 " gives 250, "12a" fails because text is left over, and
// "+-5" parses as -5 and is refused as not positive.
bool EnemySpawnPanel::ParseHealth(const std::string& text, float& value) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t begin = 0, end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  // std::from_chars does not accept a plus sign, so it is skipped by hand; a second one still
  // fails.
  if (begin < end && text[begin] == '+') ++begin;  // an explicit sign is still a number
  if (begin == end) return false;
  float parsed = 0;
  const auto [rest, error] = std::from_chars(text.data() + begin, text.data() + end, parsed);
  if (error != std::errc{} || rest != text.data() + end) return false;
  // std::from_chars can also read "inf" and "nan", which the finite check turns away.
  if (!std::isfinite(parsed) || parsed <= 0) return false;
  value = parsed;
  return true;
}

void EnemySpawnPanel::ApplyEnemyHealth(engine::GameObject* enemy, float value) {
  if (!enemy || enemy->destroyed()) return;
  auto* body = enemy->GetComponentInChildren<Mainbehavier>(true);
  // Without a body the health bar is not touched either, so the bar never shows a value the
  // creature does not have.
  if (!body) return;
  body->health = value;
  body->MaxHealth = value;
  if (auto* bar = enemy->GetComponentInChildren<HealthBar>(true)) {
    bar->setMaxHealth(value);
    bar->setHealth(value);
  }
}

// The creature may be gone after the wait; ApplyEnemyHealth ignores a null or destroyed object.
engine::Routine EnemySpawnPanel::ApplyEnemyHealthAfterStart(engine::Ref<engine::GameObject> enemy, float value) {
  co_await engine::NextFrame();
  ApplyEnemyHealth(enemy.Get(), value);
}

// ------------------------------------------------------------------ the health field

void EnemySpawnPanel::EnsureHealthInput() {
  // Looks for the field in three steps: the assigned reference, a child with the expected name,
  // then a newly built one. Repeated calls build nothing more once the reference is set, and a
  // call without a root leaves the work to a later one.
  engine::GameObject* root = panelRoot.Get();
  if (!root) return;
  if (!maxHealthInput) {
    if (const engine::GameObject* named = root->FindChild("最大血量输入"))
      maxHealthInput = named->GetComponent<engine::InputField>();
  }
  if (maxHealthInput) return;

  engine::Text* label = CreatePanelText("最大血量标签", root->transform(), "最大血量");
  Place(label->gameObject()->GetComponent<engine::RectTransform>(), {0.5f, 0.5f}, {0.7f, 0.5f}, {0, 0.5f}, {20, -70},
        {-20, 70});
  label->alignment = engine::TextAnchor::MiddleLeft;

  engine::GameObject* fieldObject = root->scene()->CreateObject("最大血量输入", root);
  fieldObject->SetLayer(root->layer());
  Place(fieldObject->AddComponent<engine::RectTransform>(), {0.7f, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-55, -70}, {-45, 70});
  auto* image = fieldObject->AddComponent<engine::Image>();
  const engine::Button* spawn = spawnButton.Get();
  // Borrows the spawn button's sprite and image type so that the field matches it. Without a
  // button, or with a target graphic that is not an Image, the cast result is null and the field
  // keeps a plain image in the colour below.
  if (const auto* look = spawn ? dynamic_cast<const engine::Image*>(spawn->targetGraphic.Get()) : nullptr) {
    if (!look->spriteName().empty()) image->SetSprite(look->spriteName());
    image->type = look->type;
  }
  image->color = {0.04f, 0.045f, 0.06f, 1};

  engine::GameObject* area = root->scene()->CreateObject("Text Area", fieldObject);
  area->SetLayer(root->layer());
  auto* areaRect = area->AddComponent<engine::RectTransform>();
  panelbuild::Stretch(areaRect, {18, 8}, {-18, -8});
  // Clips the text to the inset area, so a long entry does not run over the field's border.
  area->AddComponent<engine::RectMask2D>();

  engine::Text* placeholder = CreatePanelText("Placeholder", area->transform(), "请输入血量");
  StretchText(placeholder->gameObject()->GetComponent<engine::RectTransform>());
  placeholder->color = {1, 1, 1, 0.38f};
  placeholder->fontStyle = engine::FontStyle::Italic;
  placeholder->alignment = engine::TextAnchor::MiddleCenter;
  engine::Text* text = CreatePanelText("Text", area->transform(), "");
  StretchText(text->gameObject()->GetComponent<engine::RectTransform>());
  text->color = engine::Color::White();
  text->alignment = engine::TextAnchor::MiddleCenter;

  auto* field = fieldObject->AddComponent<engine::InputField>();
  field->targetGraphic = image;
  field->textViewport = areaRect;
  field->textComponent = text;
  field->placeholder = placeholder;
  field->contentType = engine::InputContentType::IntegerNumber;
  field->characterValidation = engine::InputCharacterValidation::Integer;
  field->lineType = engine::InputLineType::SingleLine;
  // Nine characters limit typed values to 999999999, which a float rounds to 1000000000.
  field->characterLimit = 9;
  // A valid starting value, so an enemy can be spawned without typing anything.
  field->SetText("1000");
  maxHealthInput = field;
}

engine::Text* EnemySpawnPanel::CreatePanelText(const std::string& objectName, engine::Transform* parent,
                                               const std::string& value) {
  const engine::GameObject* root = panelRoot.Get();
  engine::GameObject* o = gameObject()->scene()->CreateObject(objectName, parent ? parent->gameObject() : nullptr);
  // Follows the panel root's layer, or this object's own when there is no root.
  o->SetLayer(root ? root->layer() : gameObject()->layer());
  o->AddComponent<engine::RectTransform>();
  auto* text = o->AddComponent<engine::Text>();
  // The game has one font, so the status line's font is every built label's font too.
  text->text = value;
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 16;
  text->resizeTextMaxSize = 32;
  // Labels must not catch the pointer, or they would block clicks meant for the field beneath
  // them.
  text->raycastTarget = false;
  return text;
}

void EnemySpawnPanel::StretchText(engine::RectTransform* rect) { panelbuild::Stretch(rect); }
