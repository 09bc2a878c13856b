/*
 * Registers EnemyManager with the engine as a component type.
 */
#include "combat/enemymanager.h"

VEL_REGISTER_COMPONENT(EnemyManager);
