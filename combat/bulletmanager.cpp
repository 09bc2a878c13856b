/*
 * Registers BulletManager with the engine as a component type.
 */
#include "combat/bulletmanager.h"

VEL_REGISTER_COMPONENT(BulletManager);
