/*
 * Registers BattleUI as an engine component and defines no methods.
 */
#include "ui/battleui.h"

VEL_REGISTER_COMPONENT(BattleUI);
