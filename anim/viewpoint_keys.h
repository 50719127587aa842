#pragma once

// Camera keys of the open animation.

class Viewpoint;

// Records the viewpoint's camera fields as keys at the open animation's current
// time; nothing when no animation is open.
void keyViewpoint(Viewpoint& viewpoint);

// Removes the camera keys at the current time of the animation shown in an open
// panel (its slider), from every track its onFrame lines bind to a camera;
// nothing when no animation is shown or it has no compiled onFrame.
void deleteViewpointKeysOfCurrentTime();
