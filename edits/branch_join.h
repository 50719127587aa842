#pragma once

// Joins that fit the root ring of a branch part onto a surface, and place the rest of the branch
// rigidly by an orientation and a location.
//
// RootJoin holds what the branch joins and the projection onto triangles share: the fields of the
// placement and the ring, the ring chosen from them, and the placement of the branch around its
// fitted ring (the rigid vertices, the transition of the ring, the descendants).
//
// A BranchJoin solves each ring vertex through the surface's deformers, so that the vertex
// deformed and placed comes back to where it was; its six node types differ in the axis the branch
// grows along and the signs of the corrections. BranchJoinNegY hands the join to the lathe that
// leads the surface, which runs the seam solve (solveSourcePoints) with its reversed copy.

#include "core/field.h"
#include "core/ptr.h"
#include "nodes/alathe.h"
#include "nodes/build.h"
#include "nodes/node_class.h"

class Art;

class RootJoin : public Build {
 public:
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Rotation, Single> orientation;
  FD<Vec3<float>, Single> location;
  FD<bool, Single> descendants{false};
  FD<float, Single> decay{0};
  FD<bool, Single> sawn{false};
  FD<bool, Single> backward{false};
  FD<int, Single> numOf{-1};
  // Only the first part is joined.
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};

  // The root ring, vertices [ringBegin, ringEnd), with the span and the reference coordinate along
  // the join's axis; rewritten by every build.
  int ringBegin = 0;
  int ringEnd = 0;
  float ringSpan = 0;
  float ringReference = 0;

 protected:
  // The first listed part when it has vertices and numOf is not 0; none otherwise.
  Art* jointPart();
  // The ring of the part's vertices on the axis (0 x, 1 y, 2 z): numOf vertices (all for -1) from
  // the first, or with backward the last ones with the last vertex as the reference.
  void chooseRing(const M_<Vec3<float>>& vertices, int axis);
  // The placement (rotation, then translation) and its inverse.
  Matrix placement() const;
  Matrix inversePlacement() const;
  // Steps after the ring is fitted: every vertex outside the ring placed rigidly; every fitted ring
  // vertex blended by sawn or decay, or else raised by its start coordinate along the turned axis;
  // with descendants the child parts placed. start holds the vertices before the join; settled,
  // when given, marks the ring vertices that were fitted (the others stay as they are).
  void placeAroundRing(Art& branch, const M_<Vec3<float>>& start, int axis, bool positive,
                       const M_<int>* settled = nullptr);
};

class BranchJoin : public NodeClass<BranchJoin, RootJoin, NodeTypeId::BranchJoinNegX, 10>, public LatheJoin {
 public:
  BranchJoin() {
    setFields(&orientation, &location, &descendants, &decay, &sawn, &backward, &numOf, &part, &setup,
              &surface);
  }

  // Two or more parts: the list keeps its first and descendants turns on.
  void update() override;
  void doBuild() override;
  // The lathe's seam solve of BranchJoinNegY: each ring vertex is searched (in x and z, damped)
  // for the point the surface maps onto it, then placed; a vertex that does not converge keeps its
  // last estimate and is logged, and the rest is still placed.
  void solveSourcePoints() override;

  // A SurfaceGenerator whose generators are the deformers.
  FD<Ptr<Node>, Single> surface;

 private:
  // The solve of the five types that are not led by a lathe.
  void solveRing(Art& branch, M_<Ptr<Node>>& deformers);
};

// The node types of the family: one class, told apart by their type id.
template <NodeTypeId Id>
class BranchJoinOf : public BranchJoin {
 public:
  static constexpr int classTypeId = int(Id);
  int typeId() const override { return classTypeId; }
};
using BranchJoinNegX = BranchJoinOf<NodeTypeId::BranchJoinNegX>;
using BranchJoinPosX = BranchJoinOf<NodeTypeId::BranchJoinPosX>;
using BranchJoinNegY = BranchJoinOf<NodeTypeId::BranchJoinNegY>;
using BranchJoinPosY = BranchJoinOf<NodeTypeId::BranchJoinPosY>;
using BranchJoinNegZ = BranchJoinOf<NodeTypeId::BranchJoinNegZ>;
using BranchJoinPosZ = BranchJoinOf<NodeTypeId::BranchJoinPosZ>;
