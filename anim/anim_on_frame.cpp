// Stand-in until compiled script functions can be called: an animation's onFrame function does not
// run, and the debug log says so once. The step of the animation still moves its slider.

#include "anim/anim_on_frame.h"

#include "anim/anim.h"
#include "core/debug_log.h"
#include "nodes/function.h"

void runOnFrame(Anim& anim, float) {
  static bool refusalLogged = false;
  if (refusalLogged || !dynamic_cast<Function*>(anim.onFrame.value.get())) return;
  refusalLogged = true;
  appendDebugLog("onFrame refused: compiled script functions cannot run in this version");
}
