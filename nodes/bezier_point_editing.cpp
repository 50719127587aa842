#include "nodes/bezier_point_editing.h"

#include "platform/message_box.h"

bool selectedPointMayToggleFix(int selected, int pointCount) {
  if (selected >= 1 && selected <= pointCount - 2) return true;
  showMessage("you can not unfix a control point that is the first or last control point",
              messageOk | messageIconInformation);
  return false;
}
