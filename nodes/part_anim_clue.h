#pragma once

// What a node that stands for a part being dragged in the 3D view does with each move of the mouse:
// it is given the mouse's point on the view plane. The part clue (vertices in poly edit mode), the
// part-cage clue (joints in skeleton edit mode) and the animation lever take such drags.
class PartAnimClue {
 public:
  virtual ~PartAnimClue() = default;
  virtual void drag(float x, float y, float z) = 0;
};
