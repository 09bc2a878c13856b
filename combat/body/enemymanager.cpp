/*
 * Registers the component with the engine; no behaviour is defined here.
 */
#include "combat/body/enemymanager.h"

VEL_REGISTER_COMPONENT(EnemyManager);
