/*
 * Gives showing and dragging handles empty bodies, and answers a request to centre with a message.
 */
#include "aids/visual_aid.h"

#include "platform/message_box.h"

void VisualAid::showHandles() {}

void VisualAid::dragHandle() {}

void VisualAid::centerOnHandle() {
  showMessage("A Part or B\xC3\xA9zier node type must be selected for this command", 0);
}
