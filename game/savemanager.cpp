/*
 * Registers the SaveManager component and adds no behaviour to it.
 */
#include "game/savemanager.h"

VEL_REGISTER_COMPONENT(SaveManager);
