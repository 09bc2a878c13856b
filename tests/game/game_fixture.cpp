// The registrations of the game tests' own components.
#include "tests/game/game_fixture.h"

VEL_REGISTER_COMPONENT(GmTestHero);
VEL_REGISTER_COMPONENT(GmStartupProbe);
