#include "view/transform_handles.h"

// No transform tool or animation lever exists yet: there are no handles to place.
void placeTransformCPHandles() {}
void placeTransformObjHandles() {}
void resetAnimLever() {}
void placeAnimationModeHandles() {}
