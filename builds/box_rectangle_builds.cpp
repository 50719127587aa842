/*
 * Lays out the control nets of flat boxes and rectangles and hands them to patches that tessellate
 * through their Stems. Both update() methods follow one path: size the grid, write the design
 * points through the build's matrix, weight them, then regenerate the patch. A box repeats this
 * for six faces, except that a mirrored box without a twin derives its +x face from the finished
 * -x face. Control net sizes set beforehand take effect at the next update().
 */
#include "builds/box_rectangle_builds.h"

#include <algorithm>

#include "builds/color_sweep.h"
#include "core/mirror_partners.h"
#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kGrid = 3;

// A face patch: its seam columns are no seam, so the patch keeps its first and last columns apart.
void makeFlat(NurbsPatch& patch) {
  patch.uJoinEnds.value = false;
}

// Point (k, j) of box face i before the matrix. Inside out, the -x and +x faces use the literal planes
// x = 1 and x = -1 with their columns reversed.
// fk and fj run from 0 to 2 along the face.
Vec3<float> boxFacePoint(int i, float fk, float fj, const Vec3<float>& o, bool insideOut) {
  // Normally the column direction crossed with the row direction points out of the box on each
  // face: on face 0, x cross y gives +z, and on face 3, -x cross y gives -z. Changing the sign of
  // one running coordinate turns that face over.
  switch (i) {
    case 0:
      return {o.x + fk, o.y + fj, o.z + 2};
    case 1:
      return insideOut ? Vec3<float>{1, o.y + fj, o.z + 2 - fk} : Vec3<float>{o.x, o.y + fj, o.z + fk};
    case 2:
      return insideOut ? Vec3<float>{-1, o.y + fj, o.z + fk} : Vec3<float>{o.x + 2, o.y + fj, o.z + 2 - fk};
    case 3:
      return {o.x + 2 - fk, o.y + fj, o.z};
    case 4:
      return {o.x + fk, o.y, o.z + fj};
    default:
      return {o.x + 2 - fk, o.y + 2, o.z + fj};
  }
}

}  // namespace

void setPatchGrid(NurbsPatch& patch, int columns, int rows) {
  patch.dim.value = {float(columns), float(rows)};
  // Points are stored row by row, so point (k, j) sits at j * columns + k. The resized designPoint
  // entries still have to be written by the caller, followed by weightPoints().
  patch.point.value.resize(columns * rows);
  patch.designPoint.value.resize(columns * rows);
  patch.weight.value.resize(columns * rows);
  for (float& w : patch.weight.value) w = 1;
  makeQuadraticBezierSplineKnots(patch.uKnot.value, columns);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, rows);
}

void setPatchGrid(NurbsPatch& patch) {
  setPatchGrid(patch, kGrid, kGrid);
}

void mirrorPointsInX(NurbsPatch& target, NurbsPatch& source) {
  // Copies by index, so the target's grid must already be at least as large as the source's. The
  // weighted points are written directly, without going through designPoint.
  for (int i = source.point.value.count - 1; i >= 0; --i) {
    const Vec3<float>& p = source.point.value.data[i];
    target.point.value[unsigned(i)] = {-p.x, p.y, p.z};
  }
  target.update();
}

// ---------------------------------------------------------------------------
// BoxBuild

BoxBuild::BoxBuild() : NodeClass(Vec3<float>{0.25f, 0.25f, 0.25f}) {
  setFields(&color, &xCentred, &yCentred, &zCentred, &scale, &rotation, &translation, &mirror, &insideOut,
            &descendants, &part, &textureMapper, &setup);
  for (int i = 0; i < kFaces; ++i) {
    Ptr<NurbsPatch> patch = makeOwnedPatch();
    makeFlat(*patch);
    Stem& stem = *firstStem(*patch);
    stem.staves.value = M_<int>{16};
    stem.bands.value.append(16);
    stem.xCentred.value = false;  // the faces' (u, v) run from 0 to 1
    patchList.append(patch);
  }
}

void BoxBuild::buildPatches() {
  for (int i = 0; i < kFaces; ++i) face(i).doBuild();
}

void BoxBuild::setCageShown(bool shown) {
  for (int i = kFaces - 1; i >= 0; --i) face(i).cage.set(shown);
}

void BoxBuild::mirrorMinusXFace() {
  NurbsPatch& minusX = face(1);
  NurbsPatch& plusX = face(2);
  mirrorPointsInX(plusX, minusX);
  pairMirrorPartners(minusX, plusX);
  // A reflection reverses the orientation of a surface, so the mirrored face and its Stem are
  // marked inside out to make up for it.
  plusX.insideOut.value = true;
  if (Stem* stem = firstStem(plusX)) stem->insideOut.value = true;
}

void BoxBuild::setControlNet(int staves, int bands, int zStaves) {
  // At least one arc each way keeps the grid at three points or more, so the divisions by columns
  // - 1 and rows - 1 in writeFace() never divide by zero.
  controlStaves = std::max(staves, 1);
  controlBands = std::max(bands, 1);
  controlZStaves = std::max(zStaves, 1);
}

// Faces 0 and 3 to 5 run along x, faces 1 and 2 along z; faces 0 to 3 rise along y, 4 and 5 along z.
int BoxBuild::faceColumns(int i) const {
  // Faces that meet at an edge get equal numbers of points along it. With controlZStaves 2, face 1
  // has 5 columns and face 4 has 5 rows along their common z edge.
  return 2 * (i == 1 || i == 2 ? controlZStaves : controlStaves) + 1;
}

int BoxBuild::faceRows(int i) const {
  return 2 * (i >= 4 ? controlZStaves : controlBands) + 1;
}

void BoxBuild::writeFace(int i, const Matrix& m) {
  NurbsPatch& patch = face(i);
  const Vec3<float> origin{xCentred.value ? -1.0f : 0.0f, yCentred.value ? -1.0f : 0.0f,
                           zCentred.value ? -1.0f : 0.0f};
  const int columns = faceColumns(i), rows = faceRows(i);
  for (int j = 0; j < rows; ++j)
    for (int k = 0; k < columns; ++k)
      patch.designPoint.value[unsigned(j * columns + k)] =
          mappedPoint(m, boxFacePoint(i, 2.0f * float(k) / float(columns - 1),
                                      2.0f * float(j) / float(rows - 1), origin, insideOut.value));
  patch.weightPoints();
}

void BoxBuild::update() {
  // The mirror plane is x = 0, so the box has to lie evenly on both sides of it for the reflected
  // -x face to land where the +x face belongs.
  if (mirror.value) xCentred.value = true;
  assignStemMappers(textureMapper.value);
  const Matrix m = buildMatrix();
  Build* twin = mirrorPartner();
  for (int i = 0; i < kFaces; ++i) {
    NurbsPatch& patch = face(i);
    setPatchGrid(patch, faceColumns(i), faceRows(i));
    // Depends on the loop's ascending order: face 1 has been written and weighted by now, and face
    // 2 has just been given a grid of the same size.
    if (i == 2 && mirror.value && !twin) {
      mirrorMinusXFace();
    } else {
      // Undoes what mirrorMinusXFace() may have left from an earlier update: the inside-out marks
      // and the partnership of faces 1 and 2. Without this, a box whose mirror is switched off
      // would keep a reversed +x face.
      if (i == 2) {
        patch.insideOut.value = insideOut.value;
        if (Stem* stem = firstStem(patch)) stem->insideOut.value = false;
        dropMirrorPartner(face(1));
        dropMirrorPartner(patch);
      }
      writeFace(i, m);
    }
    patch.mirror.value = mirror.value;
    // With a twin all six faces are written from the matrix, and inside out is then applied to
    // each one. The row reversal works on the points just written, so it has to come after
    // writeFace() and before regenerate().
    if (mirror.value && twin) {
      patch.insideOut.value = insideOut.value;
      if (insideOut.value) {
        patch.setInsideOutWithStems();
        patch.reverseRowPointsAndWeights();
      }
    }
    patch.regenerate();
  }
  colorSweep->update();
}

// ---------------------------------------------------------------------------
// RectangleBuild

RectangleBuild::RectangleBuild() : NodeClass(Vec3<float>{1, 1, 1}) {
  setFields(&xDistance, &yDistance, &staves, &bands, &endSP, &beginSP, &color, &xCentred, &yCentred,
            &xNegSide, &yNegSide, &scale, &rotation, &translation, &mirror, &insideOut, &descendants, &part,
            &textureMapper, &setup);
  Ptr<NurbsPatch> patch = makeOwnedPatch();
  makeFlat(*patch);
  Stem& stem = *firstStem(*patch);
  stem.xCentred.value = false;
  // Creates the entry that update() assigns through index 0; the value itself is replaced there.
  stem.bands.value = M_<int>{0};
  patchList.append(patch);
}

Vec2<float> RectangleBuild::origin() const {
  Vec2<float> o{0, 0};
  // Later assignments win. With xDistance 4, xCentred gives -2, but xNegSide replaces it with -4;
  // with neither flag the corner stays at 0.
  if (yCentred.value) o.y = -yDistance.value / 2;
  if (xCentred.value) o.x = -xDistance.value / 2;
  if (xNegSide.value) o.x = -xDistance.value;
  if (yNegSide.value) o.y = -yDistance.value;
  return o;
}

void RectangleBuild::setControlNet(int staves, int bands) {
  controlStaves = std::max(staves, 1);
  controlBands = std::max(bands, 1);
}

void RectangleBuild::update() {
  NurbsPatch& net = patch();
  Stem* stem = firstStem(net);
  if (!stem) throw &net.stem.value;
  textureStem(*stem, textureMapper.value.count > 0 ? textureMapper.value[0u].get() : nullptr);
  net.beginSP.value = beginSP.value;
  net.endSP.value = endSP.value;

  const Matrix m = buildMatrix();
  const Vec2<float> o = origin();
  const int columns = 2 * controlStaves + 1, rows = 2 * controlBands + 1;
  setPatchGrid(net, columns, rows);
  // Spreads the points evenly from the corner: three columns over xDistance 4 from o.x = -2 fall
  // at -2, 0 and 2.
  for (int j = 0; j < rows; ++j)
    for (int k = 0; k < columns; ++k)
      net.designPoint.value[unsigned(j * columns + k)] =
          mappedPoint(m, {o.x + float(k) * xDistance.value / float(columns - 1),
                          o.y + float(j) * yDistance.value / float(rows - 1), 0});
  const int lastRow = (rows - 1) * columns;
  for (int k = 0; k < columns; ++k) {
    // The whole row collapses onto one point while keeping its number of columns. That point lies
    // at x = 0 before the matrix, which is the middle of a centred rectangle but a corner of one
    // that starts at 0 or ends there.
    if (beginSP.value) net.designPoint.value[unsigned(k)] = mappedPoint(m, {0, o.y, 0});
    if (endSP.value)
      net.designPoint.value[unsigned(lastRow + k)] = mappedPoint(m, {0, o.y + yDistance.value, 0});
  }
  net.weightPoints();

  stem->staves.value[0u] = staves.value;
  stem->bands.value[0u] = bands.value;
  // Emptied first, so a part set earlier does not linger when the build has none.
  stem->part.value.resize(0);
  if (part.value) stem->part.value.append(part.value);

  colorSweep->update();
  stem->update();
  net.regenerate();
}
