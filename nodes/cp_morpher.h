#pragma once

// CPMorpher: the control-point morph track of an animation. Each key holds one
// offset per entry of cpIndex, the model control points it moves. The track is
// the editor's own: it leaves an exported copy of a scene.

#include "core/field.h"
#include "nodes/node_class.h"
#include "nodes/sample_pose.h"

class Art;

// Opens n slots at index n * k, before block k of n elements (also spelt M_<Vec3<float>>::insertSpace):
// the list grows by n and the elements from there move up by n, the last first; the opened slots keep
// what they held, zeros when the list grew past them. A block past the end only grows the list.
void insertSpace(int n, M_<Vec3<float>>& list, int k);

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

  // The morph lists (anim/cp_morph_lists.cpp): key, keyValue and cpIndex kept in step as points come
  // and go. With K keys and N points, value j of key i is keyValue[i * N + j].
  // Adds a point: every key's block of valuesPerKey values gets a zero value at position (one pass
  // from the end, no second buffer), valuesPerKey grows by one, index goes into cpIndex at position
  // and position moves on, so consecutive calls add points in order. A position outside 0 ..
  // valuesPerKey, or a value list that is not keyCount blocks, throws keyValue.
  static void insertPointSlot(int& position, int index, M_<int>& cpIndex, int& valuesPerKey, int keyCount,
                              M_<Vec3<float>>& keyValue);
  // Takes the point at position out of the morph (also spelt removeMorphColumn): its cpIndex entry and its value in every key's
  // block; the last point takes the keys with it. The first two current element indices go back to
  // 0. A morph without keys or points removes nothing; a position outside cpIndex throws cpIndex,
  // a value list that is not one block per key throws keyValue.
  void removePoint(int position);
  // Puts cpIndex in ascending order, each key's values moving with their points (a renumbering can
  // leave the points out of order; merges and look-ups walk them ascending). A value list that is
  // not one block per key throws keyValue.
  void sortPoints();
  // Removes the morph's points that are selected vertices of the part (the selection from its
  // last entry, each vertex by the last cpIndex entry naming it).
  void removeSelectedVertices(Art& part);
  // Removes the morph's points that are selected control points of the part: a selected point's
  // place in the part's control-point references (the last one naming it) is the cpIndex entry
  // removed. A point the part does not reference removes nothing.
  void removeSelectedControlPoints(Art& part);

  // Takes itself out of the exported copy.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  // The track operations: each key owns a block of cpIndex-length offsets. A copy adds the point
  // count and the points to the clipboard's count stream after the key count. Deleting the key at
  // 0 or 1 zeroes that end's block instead.
  void copyKeys(double t0, double t1, Node* target, int fieldId) override;
  void deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap) override;
  void shiftKeys(double at, double to, bool inclusive) override;
  void rescaleKeys(double a, double b) override;
  void deleteKeyAt(float time) override;
  void drawKeys(const KeyStrip& strip, Node* target, Field* field) override;
  bool hitKey(const KeyClick& click, float fraction) override;
  void setKeyTime(int* keyIndex, float time) override;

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
