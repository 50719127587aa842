#include "anim/viewpoint_keys.h"

#include "anim/anim.h"
#include "anim/track_bindings.h"
#include "core/editor_hooks.h"

// Keying the camera comes with the keying of the animation panel.
void keyViewpoint(Viewpoint&) {}

void deleteViewpointKeysOfCurrentTime() {
  if (auto* anim = dynamic_cast<Anim*>(activeAnimation())) deleteCameraKeysAtSlider(*anim);
}
