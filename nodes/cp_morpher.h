#pragma once

// CPMorpher: the control-point morph track of an animation. Each key holds one
// offset per entry of cpIndex, the model control points it moves. The track is
// the editor's own: it leaves an exported copy of a scene.

#include "core/field.h"
#include "nodes/node_class.h"
#include "nodes/sample_pose.h"

class Art;

class CPMorpher : public NodeClass<CPMorpher, Node, NodeTypeId::CPMorpher, 3, 3>, public SamplePose {
 public:
  CPMorpher() { setFields(&key, &keyValue, &cpIndex); }

  // Recording keys (anim/cp_morph_keys.cpp). m is the number of morphed points, the offsets each
  // key's block holds.
  // Makes sure a key exists at t (a key within 0.000001 is that key; a new key opens its block as a
  // copy of the block it goes before, or as zeros after the last key) and writes v as value j of
  // its block; the first current element index names the key. The first key of an empty morpher
  // gets m zero offsets and leaves the index alone.
  void findOrInsertKey(float t, const Vec3<float>& v, int j, int m);
  // Adds control point `point` as a new morphed point at the cursor: a zero offset opens at the
  // cursor in every key's block, m and the cursor grow by one, then v is written for the key at t.
  // A morpher without keys first gets the keys 0 and 1.
  void captureKey(int& cursor, int point, float t, const Vec3<float>& v, int& m);

  // Takes itself out of the exported copy.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  FD<float, Multiple> key;
  FD<Vec3<float>, Multiple> keyValue;
  FD<int, Multiple> cpIndex;

  // The fraction the morph is applied at: set from the animation's slider when keys are captured,
  // and by the animation's morph lines.
  float fraction = 0;
};

// Adds the offsets interpolated at the morpher's fraction to the part's control points: entry j of
// cpIndex names the part's control-point reference whose point moves by value j of the blend. Fewer
// than 2 keys, no morphed point, or a fraction below the first key move nothing. An index outside
// a list throws that list.
void applyCPMorpherToPart(CPMorpher& morpher, Art& part);
