#include "commands/gesture_builder.h"

#include "core/debug_log.h"

// Not built yet: the group keeps an empty mobility list, so the imported avatar has no gestures.
void buildGestures(GestureGroup&, Quiltex&, const M_<Ptr<Node>>&, Script&, const M_<String>& gestureNames) {
  if (gestureNames.count) logCommandNotAvailable("the avatar's gestures");
}
