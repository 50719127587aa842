#pragma once

// Nodes that take part in the build list or in the patch structure without changing triangles:
// MirrorEdit records a group of parts and MirrorGroup a group of such records (nothing in the
// program acts on them; files keep them), and PolyToNurbs holds the settings with which a patch or
// poly map is fitted to a part's polygons.

#include "core/field.h"
#include "core/on_set_field.h"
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

// PolyToNurbs: fits its mimic (a NurbsPatch whose first Stem generates a part, or a Polymap) to the
// polygons of its original part, vertex i of the generated part standing for vertex i of the
// original. Each run of the build is one step of a local search that keeps only improvements: with
// bond every generated vertex tries a step of its (u, v), with evolve every control point tries a
// small move. The trial directions are drawn in turn from a fixed table (edits/poly_to_nurbs.cpp).
class PolyToNurbs : public NodeClass<PolyToNurbs, Build, NodeTypeId::PolyToNurbs, 16, 1>, public VisualAid {
 public:
  // The direction sets, walked by offset: bit 1 first coordinate -step, 2 +step, 4 second -step,
  // 8 +step, 16 third -step, 32 +step.
  static constexpr int kDirectionCount = 127;
  static const int kDirections[kDirectionCount];

  PolyToNurbs();
  // One step of the fit. A missing or wrongly typed mimic or original does nothing; vertex lists of
  // different lengths, a patchOwner outside the surfaces or a control point without its weight are
  // reported (a ModelError naming the node) before anything changes.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // cycle: runs the build once; spread: the initial placement; mimicOriginalIndex: exchanges the
  // original's vertices selOriginalVertex and selMimicVertex. None keeps the value.
  void cyclePressed(const bool&);
  void spreadPressed(const bool&);
  void swapPressed(const bool&);
  // The next direction set: offset steps on, back to 0 at the table's end.
  int drawDirection();
  // The initial placement: every vertex takes the grid (u, v) of the mimic nearest its original.
  void placeOnGrid();

  OnSet<PolyToNurbs, bool, Single, &PolyToNurbs::cyclePressed> cycle{this, false};
  FD<float, Single> sumDiff;
  FD<float, Single> averageDiff;
  FD<bool, Single> bond;
  // The declared step: the writers leave out a value equal to it, so a node starts with it.
  FD<float, Single> coordChange{0.01f};
  FD<bool, Single> evolve;
  FD<float, Single> pointChange{0.001f};
  OnSet<PolyToNurbs, bool, Single, &PolyToNurbs::spreadPressed> spread{this, false};
  FD<int, Single> spreadRes{100};
  FD<int, Single> offset;
  FD<int, Single> selOriginalVertex;
  FD<int, Single> selMimicVertex;
  OnSet<PolyToNurbs, bool, Single, &PolyToNurbs::swapPressed> mimicOriginalIndex{this, false};
  FD<Ptr<Node>, Single> original;
  FD<Ptr<Node>, Single> mimic;
  SetupField setup{this};
};

struct VertexDistances {
  float sum = 0;
  float average = 0;
};
// The summed distance of a[i] to b[i], over a's entries from the last; b shorter than a throws b.
VertexDistances sumVertexDistances(const M_<Vec3<float>>& a, const M_<Vec3<float>>& b);
