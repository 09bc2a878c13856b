/*
 * Registers Chest as a component; its behaviour is inline in the header.
 */
#include "game/chest.h"

VEL_REGISTER_COMPONENT(Chest);
