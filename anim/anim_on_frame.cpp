// Running an animation's compiled onFrame function with the fraction of the frame. A function that
// is not compiled, or does not take one float, is passed over with one debug-log line; a call that
// ends with a script error is logged once too, and the animation runs on.

#include "anim/anim_on_frame.h"

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/field_type_code.h"
#include "nodes/function.h"
#include "sceneio/script_declarations.h"
#include "script/script_entry.h"

namespace {

bool takesOneFloat(const Function& function) {
  return function.parameterCount == 1 && !function.locals.empty() &&
         function.locals[0]->typeCode() == SFFloat;
}

void logOnce(bool& logged, const char* line) {
  if (logged) return;
  logged = true;
  appendDebugLog(line);
}

}  // namespace

void runOnFrame(Anim& anim, float fraction) {
  auto* function = dynamic_cast<Function*>(anim.onFrame.value.get());
  if (!function) return;
  if (!function->compiled || !takesOneFloat(*function)) {
    static bool logged = false;
    logOnce(logged, "onFrame not run: the function is not compiled or does not take one float");
    return;
  }
  if (callScriptFunction(*function, &fraction, sizeof fraction).error) {
    static bool logged = false;
    logOnce(logged, "onFrame ended with a script error");
  }
}

void Anim::readMemberFunction(const String& text, int& pos, Node*) {
  readEventHandler("onFrame", onFrame, text, pos);
}
