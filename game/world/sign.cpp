/*
 * Entering the trigger claims the scene's shared bubble and types the sign's line into it; leaving
 * hides the bubble and drops its target.
 */
#include "game/world/sign.h"

#include "game/world/textsign.h"
#include "game/world/worldhero.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(Sign);

void Sign::Reflect(engine::TypeBuilder<Sign>& t) {
  t.Field("dialogueLine", &Sign::dialogueLine).Field("Fontsize", &Sign::Fontsize);
}

// A scene without a bubble has nothing to show: the sign stays quiet.
void Sign::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!world::IsTaggedPlayerBody(other)) return;
  TextSign* bubble = TextSign::instance.Get();
  if (!bubble) return;
  bubble->Target = gameObject();
  // Shown before SetDialogue because that call starts the typing routine on the bubble.
  bubble->gameObject()->SetActive(true);
  // Size 0 leaves the bubble's previous text in place and logs nothing.
  if (Fontsize == 0) return;
  const std::string shown = PlayerKeyBindings::WithInteractKey(dialogueLine);
  bubble->SetDialogue(shown, Fontsize);
  world::LogDialogue(gameObject()->name(), shown);
}

void Sign::OnTriggerExit2D(engine::Collider2D* other) {
  if (!world::IsTaggedPlayerBody(other)) return;
  TextSign* bubble = TextSign::instance.Get();
  if (!bubble) return;
  bubble->Target.Reset();
  bubble->gameObject()->SetActive(false);
}
