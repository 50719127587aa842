/*
 * Turns the size, centring and transform fields of a sphere or torus into the control net of its
 * patch and sets up the Stem that tessellates it. Each update settles the texture first, then
 * gives writeRevolvedNet a lambda that yields weight, distance from the axis and height for row j,
 * and ends by regenerating the patch. The sphere expects the Stem from its constructor and does
 * nothing without a part; the torus starts with no Stem and makes, reuses or takes over Stems as
 * it updates.
 */
#include "builds/sphere_torus_builds.h"

#include <algorithm>
#include <cmath>

#include "builds/color_sweep.h"
#include "builds/revolved_net.h"
#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The row of a quadratic rational arc chain across the surface: rows at even j lie on the profile
// (weight 1, factor 1); odd rows sit at the tangent intersections, their point pushed out by
// 1 / cos(half arc) and weighted cos(half arc).
struct ProfileRow {
  double weight;
  double factor;
};

// The two kinds of row of one arc chain, worked out once for all its rows.
class ProfileRows {
 public:
  explicit ProfileRows(double halfArc) : odd_{std::cos(halfArc), 1 / std::cos(halfArc)} {}
  ProfileRow at(int j) const { return j % 2 == 0 ? ProfileRow{1, 1} : odd_; }

 private:
  ProfileRow odd_;
};

// The constructor supplies a Stem, but the patch's list may have changed since. If it no longer
// starts with one, the list itself is thrown, where the torus would make a new Stem.
Stem& configuredStem(NurbsPatch& patch) {
  Stem* stem = firstStem(patch);
  if (!stem) throw &patch.stem.value;
  return *stem;
}

}  // namespace

void fillRingColumns(M_<RingColumn>& ring, int columns) {
  const int arcs = (columns - 1) / 2;
  // Columns must be 2n + 1 with n at least 3. Nine columns make 4 arcs, 45 degrees apart from
  // column to column, and a cosine of 0.707; two arcs would bring it to zero, and ringRow divides
  // by it.
  const double tangentCosine = std::cos(kPi / arcs);
  ring.resize(columns);
  for (int k = 0; k < columns; ++k) {
    const double theta = k * kPi / arcs;
    RingColumn& column = ring.data[k];
    column = RingColumn{};
    column.sine = std::sin(theta);
    column.cosine = std::cos(theta);
    column.tangent = k % 2 == 1;
    if (column.tangent) {
      column.tangentCosine = tangentCosine;
      column.weight = float(tangentCosine);
    }
  }
}

RingRow ringRow(const M_<RingColumn>& ring, float rho, float y) {
  RingRow row{rho, rho, y};
  if (ring.count > 1) row.tangentRadius /= ring.data[1].tangentCosine;
  return row;
}


// ---------------------------------------------------------------------------
// SphereBuild

SphereBuild::SphereBuild() : NodeClass(Vec3<float>{1, 1, 1}) {
  setFields(&radius, &staves, &bands, &color, &yCentred, &scale, &rotation, &translation, &mirror, &insideOut,
            &descendants, &part, &textureMapper, &setup);
  patchList.append(makeOwnedPatch());
  Stem& stem = *firstStem(patch());
  stem.xCentred.value = false;
}

void SphereBuild::setControlNet(int staves, int bands) {
  controlStaves = std::max(staves, 3);
  // A half arc of the profile spans pi / (2 * bands). One band would make it 90 degrees, with a
  // cosine of zero that ProfileRows divides by; two bands give 45 degrees.
  controlBands = std::max(bands, 2);
}

void SphereBuild::update() {
  if (!part.value) return;
  NurbsPatch& net = patch();
  Stem& stem = configuredStem(net);
  textureStem(stem, textureMapper.value.get());

  const double r = radius.value;
  const double c = yCentred.value ? 0 : 1;
  const double halfArc = kPi / (2 * controlBands);
  const ProfileRows profileRows(halfArc);
  writeRevolvedNet(net, 2 * controlStaves + 1, 2 * controlBands + 1, buildMatrix(),
                   [&](int j, double& w, double& rho, double& y) {
                     const ProfileRow row = profileRows.at(j);
                     // With 3 bands the half arc is 30 degrees. Row 0 is the lower pole; row 1, at
                     // -60 degrees and pushed out by 1.155, has rho 0.577 r and the same height as
                     // the pole, so the surface is level there. With c = 1 the sphere stands on y
                     // = 0 before the matrix is applied.
                     const double phi = j * halfArc - kPi / 2;
                     w = row.weight;
                     rho = r * std::cos(phi) * row.factor;
                     y = r * (std::sin(phi) * row.factor + c);
                   });

  net.insideOut.value = insideOut.value;
  net.mirror.value = mirror.value;
  if (insideOut.value) {
    net.setInsideOutWithStems();
    // The net was rewritten just above, so the reversal starts from the same row order on each
    // update and does not undo the last one.
    net.reverseRowPointsAndWeights();
  } else {
    stem.insideOut.value = false;  // a sphere turned back keeps no flipped Stem
  }

  stem.staves.value = M_<int>{staves.value};
  stem.bands.value = M_<int>{bands.value};
  stem.endSP.value = true;
  stem.beginSP.value = true;
  stem.part.value.resize(0);
  stem.part.value.append(part.value);

  colorSweep->update();
  stem.update();
  net.regenerate();
}

// ---------------------------------------------------------------------------
// TorusBuild

void TorusBuild::setControlNet(int staves, int bands) {
  controlStaves = std::max(staves, 3);
  controlBands = std::max(bands, 3);
}

TorusBuild::TorusBuild() : NodeClass(Vec3<float>{1, 1, 1}) {
  setFields(&holeRad, &tubeRad, &staves, &bands, &color, &yCentred, &scale, &rotation, &translation, &mirror,
            &insideOut, &descendants, &part, &textureMapper, &setup);
  patchList.append(makeOwnedPatch(false));
  colorSweep.release();  // the torus keeps its sweep in its Stem
}

// The given Stems go in as they are, without configureStem, so the build's staves and bands do not
// reach them. The build also lets go of its own part.
void TorusBuild::takeGivenStems() {
  part.value.release();
  M_<Ptr<Node>>& stems = patch().stem.value;
  stems.resize(0);
  for (const Ptr<Node>& node : textureMapper.value)
    if (asStem(node.get())) stems.append(node);
}

Stem& TorusBuild::ownStem() {
  NurbsPatch& net = patch();
  if (Stem* stem = firstStem(net)) return *stem;
  Ptr<Stem> stem = new Stem();
  stem->xDistance.value = M_<float>{1};
  stem->yDistance.value = M_<float>{1};
  stem->xCentred.value = false;
  // Goes in front because firstStem looks only at entry 0, which may hold another node. The list
  // keeps the Stem alive once the local Ptr is gone.
  net.stem.value.insert(0, stem.get());
  return *stem;
}

// The first texture-mapping node of the Stem is its sweep; a Stem that holds another mapper first
// gets a new sweep in front of it.
void TorusBuild::paintWithSweep(Stem& stem) {
  M_<Ptr<Node>>& mappers = stem.textureMapper.value;
  auto* sweep = mappers.count > 0 ? dynamic_cast<ColorSweep*>(mappers[0u].get()) : nullptr;
  if (!sweep) {
    sweep = new ColorSweep();
    mappers.insert(0, sweep);
  }
  sweep->paintUniformly(color.value);
  sweep->update();
}

void TorusBuild::configureStem(Stem& stem) {
  stem.sync.value = true;
  stem.staves.value[0u] = staves.value;
  stem.bands.value = M_<int>{bands.value};
  stem.update();
  stem.sync.value = true;
}

void TorusBuild::update() {
  const M_<Ptr<Node>>& mappers = textureMapper.value;
  // The first entry alone decides. A Stem there makes this a list of Stems and other nodes are
  // dropped; a Stem behind another mapper serves as a texture mapper instead.
  if (mappers.count > 0 && asStem(mappers[0u].get())) {
    takeGivenStems();
  } else if (mappers.count > 0) {
    Stem& stem = ownStem();
    stem.textureMapper.value.resize(0);
    for (const Ptr<Node>& node : mappers)
      if (isTextureMapperNode(node.get())) stem.textureMapper.value.append(node);
    // A Stem made here has no part yet; one kept from before keeps its own.
    if (stem.part.value.count == 0 && part.value) stem.part.value.append(part.value);
    configureStem(stem);
  } else {
    Stem& stem = ownStem();
    paintWithSweep(stem);
    stem.part.value.resize(0);
    if (part.value) stem.part.value.append(part.value);
    configureStem(stem);
  }

  const double ringRadius = double(holeRad.value) + tubeRad.value;
  const double t = tubeRad.value;
  const double c = yCentred.value ? 0 : 1;
  const double halfArc = kPi / controlBands;
  const ProfileRows profileRows(halfArc);
  writeRevolvedNet(patch(), 2 * controlStaves + 1, 2 * controlBands + 1, buildMatrix(),
                   [&](int j, double& w, double& rho, double& y) {
                     const ProfileRow row = profileRows.at(j);
                     // Row 0 lies on the inner side of the tube, where rho equals holeRad. With 4
                     // bands and both radii 0.1, row 4 reaches 0.3 on the outside and row 8 is
                     // back at 0.1, which closes the tube.
                     const double phi = j * halfArc - kPi;
                     w = row.weight;
                     rho = ringRadius + t * std::cos(phi) * row.factor;
                     y = t * (std::sin(phi) * row.factor + c);
                   });
  patch().regenerate();
}
