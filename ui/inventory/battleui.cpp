/*
 * Registers the marker component, which needs no other code here.
 */
#include "ui/inventory/battleui.h"

VEL_REGISTER_COMPONENT(BattleUI);
