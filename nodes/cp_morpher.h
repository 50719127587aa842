#pragma once

// CPMorpher: the control-point morph track of an animation. Each key holds one
// offset per entry of cpIndex, the model control points it moves. The track is
// the editor's own: it leaves an exported copy of a scene.

#include "core/field.h"
#include "nodes/node_class.h"
#include "nodes/sample_pose.h"

class CPMorpher : public NodeClass<CPMorpher, Node, NodeTypeId::CPMorpher, 3, 3>, public SamplePose {
 public:
  CPMorpher() { setFields(&key, &keyValue, &cpIndex); }

  // Takes itself out of the exported copy.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  FD<float, Multiple> key;
  FD<Vec3<float>, Multiple> keyValue;
  FD<int, Multiple> cpIndex;
  // The fraction the track was last set to; the model plays its morph at it.
  float fraction = 0;
};
