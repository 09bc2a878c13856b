/*
 * Gives a hero body its starting combat values, keeping a facing that is already set.
 */
#include "heroes/body/hero_body_setup.h"

#include "combat/body/mainbehavier.h"
#include "combat/services/game_state.h"

void SetUpHeroBodyDefaults(Mainbehavier& body) {
  body.attackcount = 1;
  // Index 2 needs at least three colliders; with fewer, ground stays unchanged.
  if (GameState* gm = body.Gamemanager.Get(); gm && gm->colliders.size() > 2) body.ground = gm->colliders[2];
  body.pivotadjust = -1;
  if (body.direction == 0) body.direction = 1;
  body.strength = 10;
  body.ATK = body.baseATK;
  body.ShowHealthBar();
}
