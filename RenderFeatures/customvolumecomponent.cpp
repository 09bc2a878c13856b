/*
 * Passes the two-amount blur override to the engine's volume component macro.
 */
#include "RenderFeatures/customvolumecomponent.h"

VEL_VOLUME_COMPONENT(CustomVolumeComponent);
