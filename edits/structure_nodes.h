#pragma once

// Nodes that take part in the build list or in the patch structure without changing triangles:
// MirrorEdit records a group of parts and MirrorGroup a group of such records (nothing in the
// program acts on them; files keep them), and PolyToNurbs holds the settings with which a patch or
// poly map is fitted to a part's polygons.

#include "core/field.h"
#include "nodes/build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class MirrorEdit : public NodeClass<MirrorEdit, Node, NodeTypeId::MirrorEdit, 1> {
 public:
  MirrorEdit() { setFields(&part); }
  FD<Ptr<Node>, Multiple> part;
};

class MirrorGroup : public NodeClass<MirrorGroup, Node, NodeTypeId::MirrorGroup, 1> {
 public:
  MirrorGroup() { setFields(&mirrorEdit); }
  FD<Ptr<Node>, Multiple> mirrorEdit;
};

class PolyToNurbs : public NodeClass<PolyToNurbs, Build, NodeTypeId::PolyToNurbs, 16, 1>, public VisualAid {
 public:
  PolyToNurbs();
  // The fit of the mimic to the original's polygons is not part of this version: the replay leaves
  // both as they are and says so once per node in the debug log.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<bool, Single> cycle;
  FD<float, Single> sumDiff;
  FD<float, Single> averageDiff;
  FD<bool, Single> bond;
  FD<float, Single> coordChange{0.01f};
  FD<bool, Single> evolve;
  FD<float, Single> pointChange{0.001f};
  FD<bool, Single> spread;
  FD<int, Single> spreadRes{100};
  FD<int, Single> offset;
  FD<int, Single> selOriginalVertex;
  FD<int, Single> selMimicVertex;
  FD<bool, Single> mimicOriginalIndex;
  FD<Ptr<Node>, Single> original;
  FD<Ptr<Node>, Single> mimic;
  SetupField setup{this};

 private:
  bool fitRefusalLogged_ = false;
};
