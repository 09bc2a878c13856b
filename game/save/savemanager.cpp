/*
 * Registers SaveManager with the engine and holds no other code.
 */
#include "game/save/savemanager.h"

VEL_REGISTER_COMPONENT(SaveManager);
