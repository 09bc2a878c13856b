/*
 * Registers the component so that scene data can name it.
 */
#include "combat/body/enemycontroller.h"

VEL_REGISTER_COMPONENT(EnemyController);
