/*
 * Registers EnemyController with the engine as a component type.
 */
#include "combat/enemycontroller.h"

VEL_REGISTER_COMPONENT(EnemyController);
