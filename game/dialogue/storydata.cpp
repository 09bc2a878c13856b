/*
 * Registers StoryData as a component; its code is inline in the header.
 */
#include "game/dialogue/storydata.h"

VEL_REGISTER_COMPONENT(StoryData);
