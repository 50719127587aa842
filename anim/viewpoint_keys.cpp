#include "anim/viewpoint_keys.h"

// The timeline is not part of the program yet, so no animation is ever open.
void keyViewpoint(Viewpoint&) {}

void deleteViewpointKeysOfCurrentTime() {}
