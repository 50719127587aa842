// Running an animation's compiled onFrame function with the fraction of the frame. A function that
// is not compiled yet does nothing; one that fails is reported once and the animation runs on.

#include "anim/anim_on_frame.h"

#include "anim/anim.h"
#include "nodes/function.h"
#include "sceneio/script_declarations.h"
#include "script/event_handlers.h"

void runOnFrame(Anim& anim, float fraction) {
  auto* function = dynamic_cast<Function*>(anim.onFrame.value.get());
  if (!function) return;
  const double value = fraction;
  callEventHandler(*function, &value, 1);
}

void Anim::readMemberFunction(const String& text, int& pos, Node*) {
  readEventHandler("onFrame", onFrame, text, pos);
}
