/*
 * Forwards camera keying and key deletion to the active animation, doing nothing when that is not
 * an Anim.
 */
#include "anim/viewpoint_keys.h"

#include "anim/anim.h"
#include "anim/part_keys.h"
#include "anim/track_bindings.h"
#include "core/editor_hooks.h"

void keyViewpoint(Viewpoint& viewpoint) {
  if (auto* anim = dynamic_cast<Anim*>(activeAnimation())) captureViewpoint(*anim, viewpoint);
}

void deleteViewpointKeysOfCurrentTime() {
  if (auto* anim = dynamic_cast<Anim*>(activeAnimation())) deleteCameraKeysAtSlider(*anim);
}
