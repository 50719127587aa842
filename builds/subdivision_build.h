#pragma once

// Subdivision: a quad cage (points, and four point indices per quad) refined by Catmull-Clark
// subdivision into its part: every pass puts a point at each quad's centre, one on each edge and
// moves each old point towards its neighbours, and cuts each quad into four. The refined points
// replace the part's coordinates; two triangles per final quad are appended to its triangles, with
// new white colours or (0, 0) texture coordinates in the part's effect.
//
// The refinement works in lists shared by all Subdivision nodes and kept between builds, so it is
// not re-entrant; it runs on the main thread, in the build cycle.

#include "core/array.h"
#include "core/field.h"
#include "core/values.h"
#include "nodes/build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Art;

// One polygon of an index list: its first index and its index count.
struct PolyIndex {
  int first = 0;
  int count = 0;
};

class Subdivision : public NodeClass<Subdivision, Build, NodeTypeId::Subdivision, 5, 2>, public VisualAid {
 public:
  // At most this many passes run, whatever cycle asks (the field keeps its value).
  static constexpr int kMaxPasses = 6;

  Subdivision();

  // The polygon list: {f, 4} for every multiple f of 4 below the coordIndex count.
  void update() override;

  // Refines the cage into the part. A part whose effect is neither a ColorEffect nor a
  // TextureEffect refuses with a ModelError; a coordIndex entry outside the points throws the
  // point list, an incomplete last quad the quad list.
  void doBuild() override;
  bool usesPart(Art* tested, M_<Art*>&) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Vec3<float>, Multiple> point;
  FD<int, Single> cycle{2};
  FD<int, Multiple> coordIndex;
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};

  M_<PolyIndex> polygons;
  // The cage face and corner the cage editing commands step through.
  int currentFace = 0;
  int currentCorner = 0;
};
