/*
 * Registers the abstract TeamState component type with the engine.
 */
#include "heroes/services/team_state.h"

VEL_REGISTER_COMPONENT(TeamState);
