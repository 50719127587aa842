/*
 * Sets up the field tables of the grouping and linking nodes and draws what an Inline has loaded.
 */
#include "nodes/linking.h"

// The base is constructed before children, so its constructor may keep this pointer but must not
// read the list through it.
Anchor::Anchor() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &children, &description, &parameter, &url, &bboxCenter, &bboxSize);
}

Billboard::Billboard() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &axisOfRotation, &children, &bboxCenter, &bboxSize);
}

Collision::Collision() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &children, &collide, &bboxCenter, &bboxSize, &proxy, &collideTime);
}

LOD::LOD() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &bboxCenter, &bboxSize, &center, &range, &children);
}

Switch::Switch() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &whichChoice, &bboxCenter, &bboxSize, &children);
}

Inline::Inline() {
  setFields(&url, &bboxCenter, &bboxSize);
}

void Inline::render(Matrix world, Vec3<float> scale) {
  for (int i = 0; i < inlineNodes.count; ++i) {
    // The counted copy keeps the node alive during its render, even if the list changes meanwhile.
    Ptr<Node> node = inlineNodes.data[i];
    if (node) node->render(world, scale);
  }
}

BspTree::BspTree() {
  setFields(&plane, &front, &overlap, &back);
}
