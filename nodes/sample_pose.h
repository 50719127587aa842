#pragma once

// SamplePose: the mix-in of the nodes that are tracks of the animation timeline
// (interpolators, the camera selector, the control-point morpher and other key
// tracks). The timeline copies, deletes, moves and draws their keys, keys them
// at a fraction and evaluates them through it.

class SamplePose {
 public:
  virtual ~SamplePose() = default;
};
