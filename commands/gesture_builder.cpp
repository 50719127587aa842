/*
 * Has the new animations put straight into the group's own mobility list, with no intermediate
 * copy here.
 */
#include "commands/gesture_builder.h"

#include "anim/track_creation.h"
#include "nodes/grouping.h"

void buildGestures(GestureGroup& group, Quiltex& model, const M_<Ptr<Node>>& clocks, Node& proto,
                   const M_<String>& gestureNames) {
  convertGestureTimeSensors(model, clocks, group.mobility.value, proto, gestureNames);
}
