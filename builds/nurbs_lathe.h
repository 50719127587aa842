#pragma once

// NurbsLathe: a surface of revolution about the y axis from a profile of weighted 2-D points
// (radius, height). The profile is swept through a full turn as a rational quadratic circle of nine
// control points per profile row (2n + 1 for the n arcs a conversion to patches asks for) into the
// lathe's own patch, which its Stem tessellates into the lathe's part. A profile with integer clamped
// knots is first turned into the equivalent piecewise quadratic Bezier profile; every junction point
// of the profile is kept at the midpoint of its two neighbours.
//
// The file stores the weighted profile (the first `point` field); every update derives the design
// profile (the second) from it.

#include <memory>

#include "builds/shape_build.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class NurbsLathe : public NodeClass<NurbsLathe, ShapeBuild, NodeTypeId::NurbsLathe, 19, 2>, public VisualAid {
 public:
  // The quadratic arcs around the axis of a lathe not being converted: 2 * arcs + 1 control points
  // per row.
  static constexpr int kArcCount = 4;

  NurbsLathe();
  ~NurbsLathe() override;

  // Rewrites the patch, its Stem and the colour sweep from the fields (see the steps in the source).
  void update() override;
  // The update of a profile drag step: the same result as update(), but the patch rows whose design
  // point, weight and radius are bit for bit those of the last update take the points that update
  // wrote for them instead of being revolved again. All rows are revolved again when anything else
  // they depend on changed: the row or column count, the lathe's matrix or insideOut.
  void updateMovedProfile();
  // With a part and a profile: the patch into the part, then its descendants moved by the lathe.
  void doBuild() override;

  NurbsPatch& patch() { return *patchList[0u]; }
  // The control net of the next update: arcs around the axis (at least 3).
  void setControlNet(int staves) { controlStaves = staves < 3 ? 3 : staves; }
  int rowPoints() const { return 2 * controlStaves + 1; }
  // Seam shared, poles where beginSP and endSP close the profile (builds/cage_linking.cpp).
  void linkCage() override;
  Stem& stem();

  // Field handlers; each works on the element the panel shows (element index 0).
  // weight: stores the list and re-weights that element's profile point; no update.
  void setWeights(const M_<float>& weights);
  // The design profile: the new design point, weighted, replaces that element's profile point; then
  // the update and the handles. The design list itself is derived by the update.
  void setDesignPoints(const M_<Vec2<float>>& design);
  // beginSP and endSP: store and update; the twin takes the value and is updated.
  void setBeginSP(const bool& on);
  void setEndSP(const bool& on);

  // Delete on a profile point a: the point goes with its neighbour of the same profile pair (a = 0:
  // points 2 and 0; the last point: it and the one two before; the second-last: it and the one
  // before; else a and a + 1), with their weights; the selection follows to the point that takes its
  // place, the knots are remade for the new count and the band count follows the segments. A profile
  // of three points keeps them. An index outside the profile throws the profile. The caller updates.
  void deleteCurvePoint(int a);

  FD<Vec2<float>, Multiple> point;  // weighted (x * w, y * w)
  OnSet<NurbsLathe, Vec2<float>, Multiple, &NurbsLathe::setDesignPoints> designPoint{this};
  OnSet<NurbsLathe, float, Multiple, &NurbsLathe::setWeights> weight{this};
  FD<float, Multiple> knot;
  FD<int, Single> order{3};
  FD<int, Single> staves{16};
  FD<int, Single> bands{16};
  OnSet<NurbsLathe, bool, Single, &NurbsLathe::setEndSP> endSP{this, true};
  OnSet<NurbsLathe, bool, Single, &NurbsLathe::setBeginSP> beginSP{this, true};
  NodeThenUpdate textureMapper{this};

  int degree = 2;
  int controlStaves = kArcCount;  // not saved: the conversion to patches sets it
  Matrix modelMatrix;
  Matrix inverseModelMatrix;

 private:
  NurbsLathe* twin();
  void convertIntegerProfile();
  void deriveDesignProfile();
  struct WrittenRows;
  void regenerate(bool onlyMovedRows);
  void writeRow(int j);
  void writeRows(int rows, bool onlyMovedRows);

  // The rows the last update wrote and their inputs, kept from the lathe's first drag step on.
  std::unique_ptr<WrittenRows> writtenRows;
};

// Negates x of every weighted profile point of the lathe, last first: the mirrored copy of a lathe.
void mirrorVec2FieldX(NurbsLathe& lathe);
