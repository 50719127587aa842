/*
 * Revolves a profile curve, cut into segments at the points marked in fix, into one NURBS patch
 * per segment, and builds those patches as triangles in a part. The point edits and band changes
 * alter the lists shared with the Bezier base. update then brings the patches, their stems and the
 * matrices into line with the lists. doBuild triangulates the patches as update left them, so
 * update has to run first after a change. Where two segments meet, doBuild also joins their
 * duplicate rings of vertices.
 */
#include "build/bezier_lathe_build.h"

#include <algorithm>
#include <vector>

#include "build/color_sweep.h"
#include "build/revolved_net.h"
#include "build/shape_build.h"
#include "edits/mesh_edits.h"
#include "edits/part_vertex_transforms.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/patch_builds.h"

namespace {

// A full circle as a rational quadratic takes four quarter arcs that share their end points: 4 * 2
// + 1 = 9 control points.
constexpr int kColumns = 9;

// Gives the patch the one stem that updateSegment requires. Its single band entry is a placeholder
// that addPoint or updateSegment replaces.
Ptr<NurbsPatch> newSegmentPatch(Build* owner) {
  Ptr<Stem> stem = new Stem();
  stem->xDistance.value = M_<float>{1};
  stem->yDistance.value.append(1);
  stem->xCentred.value = false;
  stem->bands.value.resize(1);
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->ownerBuild = owner;
  patch->showAll.value = false;
  patch->uJoinEnds.value = true;
  patch->stem.value.append(stem.get());
  return patch;
}

}  // namespace

BezierLatheBuild::BezierLatheBuild() : colorSweep(new ColorSweep()) {
  setFields(&point, &fix, &dbands, &nopfs, &bands, &staves, &color, &scale, &rotation, &translation,
            &descendants, &part, &textureMapper, &setup);
  // The lists are bound by address, so the Bezier base works on this build's own fields.
  bindLists(&point.value, &elementIndices, &fix.value, &nopfs.value);
}

// The patches outlive their build only while someone else holds them; they must not name it.
BezierLatheBuild::~BezierLatheBuild() {
  // The patch becomes its own owner, and only where it still names this build, so a patch since
  // given to another owner is left alone.
  for (Ptr<NurbsPatch>& patch : patches)
    if (patch && patch->ownerBuild == this) patch->ownerBuild = patch.get();
}

int BezierLatheBuild::addPoint() {
  const bool first = point.value.count == 0;
  const int count = Bezier::addPoint();
  if (!first) return count;
  dbands.value.append(16);
  dbands.value.append(16);
  Ptr<NurbsPatch> patch = newSegmentPatch(this);
  firstStem(*patch)->bands.value = M_<int>{16};
  patches.resize(0);
  patches.append(patch);
  return count;
}

int BezierLatheBuild::removeSelectedPoint() {
  if (point.value.count == 0) return 0;
  const int b = std::clamp(selectedPoint(), 0, point.value.count - 1);
  // The segment that holds b: the segment starts up to it, the last point never counting.
  int segment = -1;
  // Counted before the base removes the point, because fix changes with it. With fix set at points
  // 0, 3 and 6 of seven, b = 4 gives segment 1.
  for (int i = 0; i <= b && i < fix.value.count; ++i)
    if (i != point.value.count - 1 && fix.value.data[i]) ++segment;
  const int segmentsBefore = bands.value.count;
  const int count = Bezier::removeSelectedPoint();
  if (count == 0) {
    bands.value = M_<int>{16};
    dbands.value.resize(0);
    return 0;
  }
  rebuildSegmentsFromFix();
  // A band entry goes only when the removal cost a segment, and one entry is kept at the least.
  if (nopfs.value.count < segmentsBefore && bands.value.count > 1)
    bands.value.erase(std::clamp(segment, 0, bands.value.count - 1));
  if (b < dbands.value.count) dbands.value.erase(b);
  return count;
}

// Returns -1 when no segment starts at or before the selected point; setDBands then stops before
// touching bands.
int BezierLatheBuild::currentSegment() {
  const int current = elementIndices[0u];
  const int last = point.value.count - 1;
  int set = 0;
  for (int i = 0; i <= current; ++i)
    if (i != last && fix.value[unsigned(i)]) ++set;
  return set - 1;
}

void BezierLatheBuild::setDBands(const M_<int>& shown) {
  dbands.value = shown;
  const int g = currentSegment();
  if (g < 0) return;
  // Only the selected point's entry counts, and it sets the whole segment. Other edited entries
  // are overwritten when update refills dbands from bands.
  bands.value[unsigned(g)] = dbands.value[unsigned(elementIndices[0u])];
  update();
}

void BezierLatheBuild::makeSegmentPatches() {
  if (patches.count > 0) rebuildSegmentsFromFix();
  // Old patches are released before the list is emptied, since someone else may still hold them.
  for (Ptr<NurbsPatch>& patch : patches)
    if (patch && patch->ownerBuild == this) patch->ownerBuild = patch.get();
  patches.resize(0);
  for (int i = 0; i < bands.value.count; ++i) patches.append(newSegmentPatch(this));
  rebuildFixFromSegments();
}

void BezierLatheBuild::update() {
  if (!part.value || point.value.count == 0) return;
  if (patches.count != bands.value.count) makeSegmentPatches();
  rebuildSegmentsFromFix();

  const int last = point.value.count - 1;
  dbands.value.resize(point.value.count);
  // The last point starts no segment and repeats the band count before it. With six points, fix
  // set at 0 and 3 and bands {16, 8}, dbands becomes 16, 16, 16, 8, 8, 8.
  for (int i = 0, segment = -1; i <= last; ++i) {
    if (i < last && fix.value[unsigned(i)]) ++segment;
    dbands.value.data[i] = bands.value[unsigned(segment)];
  }

  // Must precede the segment loop, as updateSegment places its control points with toWorld.
  toWorld = transformMatrix(scale.value, rotation.value, translation.value);
  toLocal = inverseTransformMatrix(scale.value, rotation.value, translation.value);

  Node* mapper = nullptr;
  for (int f = 0, first = 0; f < patches.count; ++f) {
    updateSegment(f, first, mapper);
    // Neighbouring segments share an end point, hence the - 1. With nopfs {4, 3} the first uses
    // points 0 to 3 and the second 3 to 5.
    first += nopfs.value[unsigned(f)] - 1;
  }
  if (patches.count >= 2 && !seamJoin) {
    seamJoin = new JoinVertex();
    seamJoin->part.value = part.value;
  }
}

void BezierLatheBuild::updateSegment(int f, int first, Node*& mapper) {
  NurbsPatch& patch = *patches[unsigned(f)];
  Stem* stem = firstStem(patch);
  // What is thrown is the address of the stem list, not an exception object.
  if (!stem) throw &patch.stem.value;
  const int n = nopfs.value[unsigned(f)];

  // mapper is carried between calls by reference, so a segment past the end of the list reuses the
  // last entry.
  if (f < textureMapper.value.count) mapper = textureMapper.value.data[f].get();
  stem->textureMapper.value.resize(0);
  if (isTextureMapperNode(mapper)) {
    stem->textureMapper.value.append(mapper);
  } else {
    colorSweep->paintUniformly(color.value);
    stem->textureMapper.value.append(colorSweep.get());
  }
  stem->bands.value = M_<int>{bands.value[unsigned(f)]};
  stem->part.value.resize(0);
  stem->part.value.append(part.value);
  stem->staves.value = M_<int>{staves.value};

  // The profile's rows revolved as rational quadratic circles, taken to the world by toWorld.
  writeRevolvedNet(patch, kColumns, n, toWorld, [&](int row, double& w, double& rho, double& y) {
    const Vec2<float>& p = point.value[unsigned(first + row)];
    w = 1;
    rho = p.x;
    y = p.y;
  });
  // One Bezier span along v: n zeros, then n ones.
  patch.vKnot.value.resize(0);
  // With n = 4 the knots are 0 0 0 0 1 1 1 1 and the order is 4, a single cubic.
  for (int k = 0; k < 2 * n; ++k) patch.vKnot.value.append(k < n ? 0.0f : 1.0f);
  patch.order.value.y = float(n);
  patch.regenerate();

  // x is the radius, so exactly 0 means that the profile starts on the axis. Only the outer ends
  // of the first and last segments are tested.
  if (f == 0) stem->beginSP.value = patch.beginSP.value = point.value.data[0].x == 0;
  if (f == patches.count - 1)
    stem->endSP.value = patch.endSP.value = point.value.data[point.value.count - 1].x == 0;
  stem->update();
}

// Pairs the first ring of each patch with the last ring of the patch before it. Needs vertexStarts
// to hold one entry more than there are patches, the last being the end of the new vertices.
void BezierLatheBuild::pairSeams(Art& target, const M_<int>& vertexStarts, int firstTriangle) {
  M_<int>& sources = seamJoin->srcCoord.value;
  M_<int>& destinations = seamJoin->dstCoord.value;
  sources.resize(0);
  destinations.resize(0);
  const int base = vertexStarts[0u];
  const int end = vertexStarts[unsigned(vertexStarts.count - 1)];
  // The first corner of the build's triangles that uses each new vertex.
  std::vector<int> cornerOf(size_t(end - base), -1);
  for (int t = firstTriangle; t < target.triangles.count; ++t)
    for (int c = 0; c < 3; ++c) {
      const S_Corner& corner = target.triangles.data[t].corners[c];
      const int v = corner.vertex - base;
      if (corner.owner != &target || v < 0 || v >= end - base || cornerOf[size_t(v)] >= 0) continue;
      // Corners are numbered through the whole part: corner 2 of triangle 5 is 17.
      cornerOf[size_t(v)] = 3 * t + c;
    }
  for (int s = 1; s < patches.count; ++s) {
    const Stem* stem = firstStem(*patches[unsigned(s)]);
    // A stem that does not wrap has one more vertex per ring than staves.
    const int ring = stem && stem->uWrap.value ? staves.value : staves.value + 1;
    const int seam = vertexStarts[unsigned(s)];
    // Skips a seam when either patch has fewer vertices than one ring, which would pair vertices
    // of the wrong patch.
    if (seam - ring < vertexStarts[unsigned(s - 1)] || seam + ring > vertexStarts[unsigned(s + 1)]) continue;
    for (int k = 0; k < ring; ++k) {
      const int from = cornerOf[size_t(seam + k - base)];
      const int onto = cornerOf[size_t(seam - ring + k - base)];
      if (from < 0 || onto < 0) continue;
      sources.append(from);
      destinations.append(onto);
    }
  }
}

void BezierLatheBuild::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target || point.value.count == 0) return;
  // Taken before the patches are added, so pairSeams scans only this build's triangles.
  const int firstTriangle = target->triangles.count;
  M_<int> vertexStarts;
  buildPatchesIntoPart(*target, patches, &vertexStarts);
  if (patches.count > 1 && seamJoin) {
    pairSeams(*target, vertexStarts, firstTriangle);
    seamJoin->doBuild();
    seamJoin->in.value = false;
  }
  if (descendants.value)
    transformPartListVertices(*target, transformMatrix(scale.value, rotation.value, translation.value));
}

NurbsPatch* BezierLatheBuild::primaryPatch() {
  return patches[0u].get();
}

bool BezierLatheBuild::isCageShown() {
  return patches[0u]->cage.value;
}

void BezierLatheBuild::setCageShown(bool shown) {
  for (int i = patches.count - 1; i >= 0; --i) patches.data[i]->cage.set(shown);
}

void BezierLatheBuild::registerWithModel(Quiltex& model) {
  for (int i = 0; i < patches.count; ++i) model.patches.append(patches.data[i].get());
}

void BezierLatheBuild::saveTransform() {
  savedScale = scale.value;
  savedRotation = rotation.value;
  savedTranslation = translation.value;
}

bool BezierLatheBuild::usesPart(Art* tested, M_<Art*>&) {
  // A null part is refused first, so a build with no part does not match it.
  return tested && part.value.get() == tested;
}
