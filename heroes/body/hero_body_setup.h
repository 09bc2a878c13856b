#pragma once

class Mainbehavier;

// What every hero body sets once, after the creature's own set-up has run: the first swing of a combo,
// the ground the game manager keeps, the sprite pivot, a facing, knockback strength, attack from the
// base value, and the bar shown.
void SetUpHeroBodyDefaults(Mainbehavier& body);
