/*
 * Registers the StoryData component with the engine and does nothing more.
 */
#include "game/storydata.h"

VEL_REGISTER_COMPONENT(StoryData);
