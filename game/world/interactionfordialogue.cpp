/*
 * Hands this object to the dialogue runner when the hero enters its trigger and withdraws it on
 * leaving. The lines themselves are not shown here; the code only keeps the hint marker and the
 * HUD button in step with the hero's presence.
 */
#include "game/world/interactionfordialogue.h"

#include "game/dialogue/dialoguecontroller.h"
#include "game/services/hud.h"
#include "game/world/worldhero.h"

VEL_REGISTER_COMPONENT(InteractionForDialogue);

void InteractionForDialogue::Reflect(engine::TypeBuilder<InteractionForDialogue>& t) {
  t.Field("interactionType", &InteractionForDialogue::type)  // "type" names the component in content
      .Field("dialogueFile", &InteractionForDialogue::dialogueFile)
      .Field("fontSize", &InteractionForDialogue::fontSize)
      .Field("speakerName", &InteractionForDialogue::speakerName)
      .Field("indicator", &InteractionForDialogue::indicator);
}

bool InteractionForDialogue::IsPlayer(const engine::Collider2D* col) { return world::IsPlayerBody(col); }

void InteractionForDialogue::Start() {
  const auto& children = gameObject()->children();
  // Only the first child is looked at, so the marker must stay in front. Otherwise `indicator`
  // keeps the value from scene data.
  if (children.empty() || children.front()->name() != "w") return;
  indicator = children.front().get();
  indicator->SetActive(false);
}

void InteractionForDialogue::ShowHint(bool shown) {
  engine::GameObject* hint = indicator.Get();
  // The marker also governs the HUD button: an object without one neither shows nor hides it.
  if (!hint) return;
  hint->SetActive(shown);
  if (WorldHud* hud = WorldHud::Current()) {
    if (shown) hud->InteractButton();
    else hud->CloseInteractButton();
  }
}

void InteractionForDialogue::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!IsPlayer(other) || type != Type::Text) return;
  ShowHint(true);
  // The latest object entered replaces the one the runner had, so where triggers overlap the last
  // one entered is current.
  if (DialogueController* runner = DialogueController::Instance.Get()) runner->current = this;
}

void InteractionForDialogue::OnTriggerExit2D(engine::Collider2D* other) {
  // The type is not checked here, unlike on entry, so the runner is told even if the type changed
  // while the hero stood inside.
  if (!IsPlayer(other)) return;
  ShowHint(false);
  if (DialogueController* runner = DialogueController::Instance.Get()) runner->ClearTarget(this);
}
