#pragma once

// BendyLathe: circles of varying radius swept along a bent spine, a weighted NURBS curve in space.
// Each ring stands across the spine at its parameter `at`, turned from the previous ring's frame by
// the smallest rotation that follows the spine (so the rings do not twist about it), and the rings
// become the middle rows of quadratic arcs of one patch, nine control points around (2n + 1 for the
// n arcs a conversion to patches asks for); the lathe's Stem tessellates the patch into its part. A
// radius of 0 at either end closes that end in a point.
//
// The file stores the weighted spine (the first `point` field); every update derives the design
// spine (the second) from it.

#include "builds/shape_build.h"
#include "core/on_set_field.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class BendyLathe : public NodeClass<BendyLathe, ShapeBuild, NodeTypeId::BendyLathe, 20, 3>,
                   public VisualAid,
                   public ListElementOperations {
 public:
  // The quadratic arcs around a ring of a lathe not being converted.
  static constexpr int kArcCount = 4;

  BendyLathe();

  // Matrices, the Stem's texture, the design spine; then, with a part and a spine, the rings into
  // the patch and the Stem's settings. Fewer than two radii, fewer `at` entries than radii or a knot
  // list that does not fit the spine throw the list concerned.
  void update() override;

  NurbsPatch& patch() { return *patchList[0u]; }
  Stem& stem();
  // The control net of the next update: arcs around each ring (at least 3), 2n + 1 points a ring.
  void setControlNet(int staves) { controlStaves = staves < 3 ? 3 : staves; }
  int ringPoints() const { return 2 * controlStaves + 1; }

  // The spine point at parameter u of the knot range.
  Vec3<float> spinePoint(float u);

  // Field handlers, on the element the panel shows (element index 0), as the NurbsLathe's.
  void setWeights(const M_<float>& weights);
  void setDesignPoints(const M_<Vec3<float>>& design);

  // The length arrows (build/element_operations.cpp): the radius group inserts a ring after the
  // current one or removes it (two stay), the spine group a spine point (order points stay); the
  // knot group is never resized by hand. Every arrow then updates the lathe and its handles.
  bool changeGroupLength(int firstField, int part) override;

  FD<bool, Single> showRingControlPoints{false};
  FD<Vec3<float>, Multiple> point;  // weighted
  OnSet<BendyLathe, Vec3<float>, Multiple, &BendyLathe::setDesignPoints> designPoint{this};
  OnSet<BendyLathe, float, Multiple, &BendyLathe::setWeights> weight{this};
  FD<float, Multiple> knot;
  FD<int, Single> order{3};
  FD<float, Multiple> radius;
  FD<float, Multiple> at;
  FD<int, Single> staves{16};
  FD<int, Single> bands{25};
  // Declared as a list; the lathe uses its first node.
  NodeListThenUpdate textureMapper{this};

  int degree = 2;
  int controlStaves = kArcCount;  // not saved: the conversion to patches sets it
  Matrix modelMatrix;
  Matrix inverseModelMatrix;
  // The spine point and the frame of each ring, as the last update placed them.
  M_<Vec3<float>> ringCentres;
  M_<Rotation> ringFrames;
  double cornerScale = 1;

 private:
  void writeRings(int rows);
};

// The parameter t in [0, 1] at which the spine's y reaches targetY, by bisection over
// first + t (last - first); y is taken to rise along the spine. The search ends within 0.000001 of
// the target, after 60 halvings, or when the interval stops shrinking (a target the spine never
// reaches), answering the t reached.
float spineParameterAtHeight(BendyLathe& lathe, float targetY, float first, float last);
