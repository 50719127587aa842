#pragma once

// BezierLatheBuild: lathes a piecewise Bezier profile (radius, height) about the y axis. Every
// segment of the profile becomes one patch, nine control points around (2n + 1 for the n arcs a
// conversion to patches asks for) and one row per control point of the segment (a single Bezier span
// along v), tessellated by its own Stem with the segment's band count into the build's part. The
// patches are made anew whenever the number of segments changes; with two segments or more, a
// JoinVertex welds each seam, so that consecutive segments share the vertices of their common ring.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "effects/bezier_curve.h"
#include "nodes/build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class ColorSweep;
class JoinVertex;

class BezierLatheBuild : public NodeClass<BezierLatheBuild, Build, NodeTypeId::BezierLatheBuild, 14, 3>,
                         public Bezier,
                         public VisualAid {
 public:
  BezierLatheBuild();
  ~BezierLatheBuild() override;

  // The list of element indices is not offered as a whole.
  M_<int>* fieldInts() override { return nullptr; }

  // A first point also starts the first segment's band counts, patch and Stem.
  int addPoint() override;
  // A removal that joins two segments also drops the band count of the segment the point was in; an
  // emptied curve goes back to one band count of 16.
  int removeSelectedPoint() override;
  // The curve's check; an allowed toggle also splits or joins the segments' band counts (bands), so
  // the next update makes one patch per segment again.
  bool allowFixToggle(bool fixed) override;

  // Nothing without a part or points. Otherwise: new patches when their number differs from the
  // band counts, the segments from fix, the band counts shown per point, then every segment's patch
  // (its rows, knots, order and Stem), and the seam pairs' JoinVertex once there are two segments.
  void update() override;

  // Build
  // The patches into the part, the seams welded, then with descendants the part's descendants moved
  // by the build's transform.
  void doBuild() override;
  // The first patch; an empty list throws it.
  NurbsPatch* primaryPatch() override;
  Build* mirrorPartner() override { return nullptr; }
  int patchCount() override { return patches.count; }
  bool isCageShown() override;
  void setCageShown(bool shown) override;
  // First to last.
  void registerWithModel(Quiltex& model) override;
  void saveTransform() override;
  // The tool's drag while the first patch has object TRUE (builds/cage_linking.cpp).
  void applyAidTransform() override;
  bool usesPart(Art* tested, M_<Art*>&) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // Handlers.
  void pointsChanged() { update(); }
  // Sets the band count of the whole segment that holds the current point, then updates.
  void setDBands(const M_<int>& shown);
  // The control net of the next update: arcs around (at least 3), 2n + 1 points a ring.
  void setControlNet(int arcs) { controlStaves = arcs < 3 ? 3 : arcs; }

  // The segment of the current point: the fix flags set up to it (the last point never counts),
  // less one. An empty element list or a flag beyond fix throws the list.
  int currentSegment();

  AfterSetOrResize<BezierLatheBuild, Vec2<float>, &BezierLatheBuild::pointsChanged> point{this};
  FD<bool, Multiple> fix;
  OnSet<BezierLatheBuild, int, Multiple, &BezierLatheBuild::setDBands> dbands{this, M_<int>{16}};
  FD<int, Multiple> nopfs;
  FD<int, Multiple> bands{M_<int>{16}};
  FD<int, Single> staves{16};
  FD<Color3f, Single> color{Color3f{1, 1, 1}};
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation{Vec3<float>{0, 0, 0}};
  FD<bool, Single> descendants;
  STSFNode<BezierLatheBuild> part{this};
  FD<Ptr<Node>, Multiple> textureMapper;
  SetupField setup{this};

  int controlStaves = 4;  // arcs around; not saved: the conversion to patches sets it
  Vec3<float> savedScale{0, 0, 0};
  Rotation savedRotation;
  Vec3<float> savedTranslation{0, 0, 0};
  M_<Ptr<NurbsPatch>> patches;  // one per segment; each one's first Stem is the segment's
  Ptr<ColorSweep> colorSweep;
  Ptr<JoinVertex> seamJoin;  // none until the profile first has two segments

 protected:
  // The new point becomes the current one; the rest of the element list stays.
  void selectInsertedPoint(int k) override { (*selection)[0u] = k; }

 private:
  void makeSegmentPatches();
  void updateSegment(int f, int first, Node*& mapper);
  // The seam pairs as corners of the part's triangles from firstTriangle on: the first ring of each
  // segment welded to the last ring of the segment before it, numbered by the Stem's cell layout.
  void pairSeams(Art& target, const M_<int>& vertexStarts, int firstTriangle);
  // Whether every pair of seam s names a corner of segment s's vertices and one of segment s - 1's
  // (a layout that differs, say after a failed tessellation, welds nothing).
  bool seamFits(const Art& target, const M_<int>& from, const M_<int>& onto, const M_<int>& vertexStarts,
                int s) const;
};
