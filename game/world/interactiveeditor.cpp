/*
 * Works out again, on each unpaused frame and on team contacts, whether the current hero is in
 * reach, and feeds the answer to SetInRange. That method acts only on a change, showing or
 * withdrawing the prompt and the button. Update then turns a fresh press in reach into one round
 * of calls through OpenInteractionPanel.
 */
#include "game/world/interactiveeditor.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "game/flow/gamemanager.h"
#include "game/services/hud.h"
#include "game/world/textsign.h"
#include "game/world/worldhero.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(InteractiveEditor);

void InteractiveEditor::Reflect(engine::TypeBuilder<InteractiveEditor>& t) {
  t.Field("interactionDistance", &InteractiveEditor::interactionDistance)
      .Field("interactionMethods", &InteractiveEditor::interactionMethods)
      .Field("isInRange", &InteractiveEditor::isInRange)
      .Field("interactionConsumed", &InteractiveEditor::interactionConsumed);
  t.Method("OpenInteractionPanel", &InteractiveEditor::OpenInteractionPanel);
}

// A contact only says that something came or went: whether the current hero is in reach is asked
// again (a disabled zone still hears contacts and stays out of reach).
void InteractiveEditor::OnTriggerEnter2D(engine::Collider2D* other) {
  if (enabled() && other && world::IsPlayerOrChild(other->gameObject())) RefreshRangeFromCurrentPlayer();
}

void InteractiveEditor::OnTriggerStay2D(engine::Collider2D* other) { OnTriggerEnter2D(other); }

void InteractiveEditor::OnTriggerExit2D(engine::Collider2D* other) { OnTriggerEnter2D(other); }

void InteractiveEditor::OnDisable() { SetInRange(false); }

void InteractiveEditor::Update() {
  if (gamemanager::IsGameplayPaused()) return;
  // Reach is refreshed before the key is read, so a press is judged by where the current hero
  // stands now, even just after a change of hero.
  RefreshRangeFromCurrentPlayer();
  if (!PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::Interact)) {
    interactionConsumed = false;
    return;
  }
  if (!isInRange || interactionConsumed) return;
  // Set before the calls because a called method may switch this zone off, as Chest does.
  // SetInRange then clears the flag, and setting it afterwards would leave it true on a closed
  // zone.
  interactionConsumed = true;
  OpenInteractionPanel();
}

bool InteractiveEditor::ZoneTouchedBy(engine::GameObject* hero) const {
  auto* zone = GetComponent<engine::Collider2D>();
  auto* body = hero->GetComponent<engine::Collider2D>();
  // If either object lacks a collider, only the distance test can bring the hero in reach.
  return zone && body && zone->IsTouching(body);
}

void InteractiveEditor::RefreshRangeFromCurrentPlayer() {
  gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  bool inReach = false;
  if (hero && world::IsPlayerOrChild(hero)) {
    const engine::Vec2 d = hero->transform()->position().xy() - transform()->position().xy();
    // Depth is ignored and the limit is inclusive. With the default 4, a hero 3 across and 2 up is
    // 3.6 away and in reach; at 4 across and 3 up the distance is 5, so only touching the zone
    // counts.
    inReach = d.Length() <= interactionDistance || ZoneTouchedBy(hero);
  }
  SetInRange(inReach);
}

void InteractiveEditor::SetInRange(bool value) {
  // Callers repeat the same answer frame after frame. Without this return SetDialogue would
  // restart the typewriter each time and the prompt would never finish.
  if (value == isInRange) return;
  interactionConsumed = false;
  isInRange = value;
  WorldHud* hud = WorldHud::Current();
  TextSign* bubble = TextSign::instance.Get();
  if (value) {
    if (hud) hud->InteractButton();
    if (bubble) {
      bubble->Target = gameObject();
      bubble->gameObject()->SetActive(true);
      bubble->SetDialogue(PlayerKeyBindings::WithInteractKey(Prompt), PromptFontSize);
    }
    return;
  }
  if (hud) hud->CloseInteractButton();
  // A neighbouring zone may have claimed the bubble since, and its prompt must stay.
  if (bubble && bubble->Target.Get() == gameObject()) {
    bubble->Target.Reset();
    bubble->gameObject()->SetActive(false);
  }
}

// Only the methods the game registers by name can be reached, and only on the objects scene data
// names: nothing else is callable from here.
void InteractiveEditor::OpenInteractionPanel() {
  if (interactionMethods.empty()) {
    engine::Log::Warning("[" + gameObject()->name() + "] 没有配置交互方法。");
    return;
  }
  // Entries run in list order, and one that switches this zone off does not stop the rest. A
  // called method must not change the list while it is being walked.
  for (const InteractionMethod& m : interactionMethods) {
    engine::GameObject* target = m.targetObject.Get();
    // An empty name counts as blank too, since all_of is true for an empty range. The unsigned
    // char parameter matters because isspace is undefined for the negative values that non-ASCII
    // bytes can have.
    const bool blank = std::all_of(m.methodName.begin(), m.methodName.end(), [](unsigned char c) { return std::isspace(c); });
    if (!target || blank) continue;
    target->SendMessage(m.methodName, {}, false);
    // Logged for each message sent, whether or not a component of the target answered it.
    engine::GameEvents::Emit("interact", {{"object", gameObject()->name()}, {"target", target->name()}, {"method", m.methodName}});
  }
}
