#pragma once

// SphereBuild and TorusBuild: one NURBS patch each, rewritten on every update as an exact surface of
// revolution made of rational quadratic arcs about the y axis: a sphere from pole to pole (4 arcs
// around, 3 from pole to pole: a 9 x 7 net), a torus closed both ways (6 arcs around the axis, 4
// around the tube: 13 x 9). The net never changes size; staves and bands set the tessellation
// through the patch's Stem.

#include "builds/shape_build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class SphereBuild
    : public NodeClass<SphereBuild, ShapeBuild, NodeTypeId::SphereBuild, 14, refusesElementIndex>,
      public VisualAid {
 public:
  static constexpr int kColumns = 9;
  static constexpr int kRows = 7;

  SphereBuild();

  // Nothing while part is NULL; otherwise the net, the Stem and the sweep from the fields.
  void update() override;
  // The control net of the next update: arcs around (at least 3) and from pole to pole (at least 2),
  // 2n + 1 control points each way.
  void setControlNet(int staves, int bands);

  NurbsPatch& patch() { return *patchList[0u]; }
  // Seam and both poles shared (builds/cage_linking.cpp).
  void linkCage() override;

  CopiedToPartner<SphereBuild, float> radius{this, &SphereBuild::radius, 0.25f};
  CopiedToPartner<SphereBuild, int> staves{this, &SphereBuild::staves, 16, true};
  CopiedToPartner<SphereBuild, int> bands{this, &SphereBuild::bands, 8, true};
  CopiedToPartner<SphereBuild, bool> yCentred{this, &SphereBuild::yCentred, true};
  NodeThenUpdate textureMapper{this};

  int controlStaves = (kColumns - 1) / 2;
  int controlBands = (kRows - 1) / 2;
};

class TorusBuild : public NodeClass<TorusBuild, ShapeBuild, NodeTypeId::TorusBuild, 15, refusesElementIndex>,
      public VisualAid {
 public:
  static constexpr int kColumns = 13;
  static constexpr int kRows = 9;

  TorusBuild();

  // The Stem and its texture (given Stems replace the patch's own), then the net.
  void update() override;
  // The control net of the next update: arcs around the axis and around the tube (at least 3 each),
  // 2n + 1 control points each way.
  void setControlNet(int staves, int bands);

  NurbsPatch& patch() { return *patchList[0u]; }
  // Closed both ways: seam shared, first row the last (builds/cage_linking.cpp).
  void linkCage() override;

  CopiedToPartner<TorusBuild, float> holeRad{this, &TorusBuild::holeRad, 0.1f};
  CopiedToPartner<TorusBuild, float> tubeRad{this, &TorusBuild::tubeRad, 0.1f};
  CopiedToPartner<TorusBuild, int> staves{this, &TorusBuild::staves, 32, true};
  CopiedToPartner<TorusBuild, int> bands{this, &TorusBuild::bands, 16, true};
  CopiedToPartner<TorusBuild, bool> yCentred{this, &TorusBuild::yCentred, false};
  Node::TMF<Ptr<Node>, Multiple> textureMapper{this};

  int controlStaves = (kColumns - 1) / 2;
  int controlBands = (kRows - 1) / 2;

 private:
  void takeGivenStems();
  // The patch's first Stem, made (xDistance and yDistance [1], not x-centred) when it has none.
  Stem& ownStem();
  void paintWithSweep(Stem& stem);
  void configureStem(Stem& stem);
};

// The quadratic rational circle of the shape builds: column k of n arcs lies at angle k pi / n about
// the y axis; a point at distance rho from the axis is (-rho sin, y, -rho cos). Odd columns sit at
// the tangent intersections, rho / cos(pi / n) out, with weight cos(pi / n) (a half arc spans pi / n).
// A column's terms are worked out once for all the rows of a net.
struct RingColumn {
  double sine = 0, cosine = 1;
  bool tangent = false;  // an odd column
  double tangentCosine = 1;
  float weight = 1;
};
// The columns of a ring of (columns - 1) / 2 arcs.
void fillRingColumns(M_<RingColumn>& ring, int columns);
// A row's terms, worked out once for all its columns: the distance of its even columns and that of
// its odd ones (divided by the ring's tangent cosine), and its height.
struct RingRow {
  double radius = 0, tangentRadius = 0;
  float y = 0;
};
RingRow ringRow(const M_<RingColumn>& ring, float rho, float y);
inline Vec3<float> ringPoint(const RingColumn& column, const RingRow& row) {
  const double r = column.tangent ? row.tangentRadius : row.radius;
  return {float(-r * column.sine), row.y, float(-r * column.cosine)};
}
