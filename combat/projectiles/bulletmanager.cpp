/*
 * Enters the component in the registry; it has no behaviour to define.
 */
#include "combat/projectiles/bulletmanager.h"

VEL_REGISTER_COMPONENT(BulletManager);
