#pragma once

// Camera keys of the open animation.

class Viewpoint;

// Records the viewpoint's camera fields as keys at the open animation's current
// time; nothing when no animation is open.
void keyViewpoint(Viewpoint& viewpoint);

// Removes the viewpoint keys at the open animation's current time; nothing when
// no animation is open.
void deleteViewpointKeysOfCurrentTime();
