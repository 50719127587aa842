/*
 * Turns the profile's point list into one revolved patch per segment and tessellates the patches
 * into a part. The point, fix, band and patch lists have to agree: adding, removing or toggling a
 * point edits the lists, and update() reconciles them before it writes any control net. doBuild()
 * relies on that work, since it tessellates the patches as they stand and welds seams with the
 * join that update() made. Patches name this build as their owner until it lets them go.
 */
#include "builds/bezier_lathe_build.h"

#include <algorithm>

#include "builds/color_sweep.h"
#include "builds/revolved_net.h"
#include "builds/shape_build.h"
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
  bindLists(&point.value, &elementIndices, &fix.value, &nopfs.value);
}

// The patches outlive their build only while someone else holds them; they must not name it.
BezierLatheBuild::~BezierLatheBuild() {
  // A patch let go becomes its own owner; one that already names another owner is left alone.
  for (Ptr<NurbsPatch>& patch : patches)
    if (patch && patch->ownerBuild == this) patch->ownerBuild = patch.get();
}

int BezierLatheBuild::addPoint() {
  // Read before the base call, which adds the point and so ends the empty state.
  const bool first = point.value.count == 0;
  const int count = Bezier::addPoint();
  if (!first) return count;
  dbands.value.append(16);
  dbands.value.append(16);
  Ptr<NurbsPatch> patch = newSegmentPatch(this);
  firstStem(*patch)->bands.value = M_<int>{16};
  patches.resize(0);
  // One patch matches the single band count that an empty curve holds by default, so the next
  // update() keeps this patch instead of making new ones.
  patches.append(patch);
  return count;
}

int BezierLatheBuild::removeSelectedPoint() {
  if (point.value.count == 0) return 0;
  // The segment and the old segment count must be taken before the base removal changes the lists.
  // With fix 1 0 0 1 0 0 1 and b = 3, the flags at 0 and 3 make segment 1.
  const int b = std::clamp(selectedPoint(), 0, point.value.count - 1);
  // The segment that holds b: the segment starts up to it, the last point never counting.
  int segment = -1;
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
  // Fewer segments than before means two were joined, so one band count has to go: if nopfs falls
  // from 2 entries to 1 and segment is 1, bands {16, 8} becomes {16}. The clamp turns a segment of
  // -1 into 0, and the last remaining band count is kept.
  if (nopfs.value.count < segmentsBefore && bands.value.count > 1)
    bands.value.erase(std::clamp(segment, 0, bands.value.count - 1));
  if (b < dbands.value.count) dbands.value.erase(b);
  return count;
}

bool BezierLatheBuild::allowFixToggle(bool fixed) {
  if (!Bezier::allowFixToggle(fixed)) return false;
  // Runs only after the curve accepts the toggle, so a refusal leaves the band counts untouched.
  followFixToggle(bands.value, fix.value, selectedPoint());
  return true;
}

int BezierLatheBuild::currentSegment() {
  const int current = elementIndices[0u];
  const int last = point.value.count - 1;
  int set = 0;
  // With seven points, fix 1 0 0 1 0 0 1 and current point 4, the flags at 0 and 3 give set = 2,
  // hence segment 1. Point 6 also gives 1, because its own flag is skipped.
  for (int i = 0; i <= current; ++i)
    if (i != last && fix.value[unsigned(i)]) ++set;
  return set - 1;
}

void BezierLatheBuild::setDBands(const M_<int>& shown) {
  dbands.value = shown;
  const int g = currentSegment();
  if (g < 0) return;
  // Only the entry at the current point is taken over; update() then rewrites the whole shown list
  // from bands, so the other points of the segment follow it and edits elsewhere in the list are
  // lost.
  bands.value[unsigned(g)] = dbands.value[unsigned(elementIndices[0u])];
  update();
}

void BezierLatheBuild::makeSegmentPatches() {
  // With patches present, fix decides the segments. Without them the segment lists stand as they
  // are, and fix is derived from them at the end.
  if (patches.count > 0) rebuildSegmentsFromFix();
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
  // A point shared by two segments shows the count of the one it starts, and the last point stays
  // with the last segment: fix 1 0 0 1 0 0 1 with bands {16, 8} shows 16 16 16 8 8 8 8. The first
  // flag must be set, or segment is still -1 when it is used as an index.
  for (int i = 0, segment = -1; i <= last; ++i) {
    if (i < last && fix.value[unsigned(i)]) ++segment;
    dbands.value.data[i] = bands.value[unsigned(segment)];
  }

  toWorld = transformMatrix(scale.value, rotation.value, translation.value);
  toLocal = inverseTransformMatrix(scale.value, rotation.value, translation.value);

  // Carried from segment to segment by reference, so segments beyond the end of textureMapper
  // reuse its last entry.
  Node* mapper = nullptr;
  for (int f = 0, first = 0; f < patches.count; ++f) {
    updateSegment(f, first, mapper);
    // Neighbouring segments share a point, hence the less one: nopfs {4, 4} starts them at points
    // 0 and 3 of seven.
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
  if (!stem) throw &patch.stem.value;
  const int n = nopfs.value[unsigned(f)];

  if (f < textureMapper.value.count) mapper = textureMapper.value.data[f].get();
  stem->textureMapper.value.resize(0);
  if (isTextureMapperNode(mapper)) {
    stem->textureMapper.value.append(mapper);
  } else {
    // All segments without a usable mapper share this one uniform sweep.
    colorSweep->paintUniformly(color.value);
    stem->textureMapper.value.append(colorSweep.get());
  }
  stem->bands.value = M_<int>{bands.value[unsigned(f)]};
  stem->part.value.resize(0);
  stem->part.value.append(part.value);
  stem->staves.value = M_<int>{staves.value};

  // The profile's rows revolved as rational quadratic circles, taken to the world by toWorld.
  writeRevolvedNet(patch, 2 * controlStaves + 1, n, toWorld, [&](int row, double& w, double& rho, double& y) {
    const Vec2<float>& p = point.value[unsigned(first + row)];
    w = 1;
    rho = p.x;
    y = p.y;
  });
  // One Bezier span along v: n zeros, then n ones.
  patch.vKnot.value.resize(0);
  for (int k = 0; k < 2 * n; ++k) patch.vKnot.value.append(k < n ? 0.0f : 1.0f);
  // An order equal to the number of rows gives degree n - 1, which matches the 2n knots of a
  // single span; four points make a cubic.
  patch.order.value.y = float(n);
  patch.regenerate();

  // An end of the profile exactly on the axis closes into a point. Only the outer ends of the
  // first and last segments are tested, and pairSeams() later reads the first Stem's flag to size
  // its fan.
  if (f == 0) stem->beginSP.value = patch.beginSP.value = point.value.data[0].x == 0;
  if (f == patches.count - 1)
    stem->endSP.value = patch.endSP.value = point.value.data[point.value.count - 1].x == 0;
  stem->update();
}

void BezierLatheBuild::pairSeams(Art& target, const M_<int>& vertexStarts, int firstTriangle) {
  M_<int>& sources = seamJoin->srcCoord.value;
  M_<int>& destinations = seamJoin->dstCoord.value;
  sources.resize(0);
  destinations.resize(0);
  // Corners count six per cell of a band row, rows in order; the first segment's first row is a fan
  // of one triangle per stave when its bottom closes into a point.
  const int k = staves.value;
  const Stem* first = firstStem(*patches[0u]);
  const int fan = first && first->beginSP.value ? 3 * k : 0;
  int rowsBelow = 0;
  for (int s = 1; s < patches.count; ++s) {
    rowsBelow += bands.value[unsigned(s - 1)];
    // The corner number where segment s begins, three per triangle. With k = 4, two bands below
    // and firstTriangle 0 it is 48, or 36 when the first row is a fan, whose 4 triangles have 12
    // corners instead of 24.
    const int seam = 3 * firstTriangle + 6 * k * rowsBelow - fan;
    const Stem* stem = firstStem(*patches[unsigned(s)]);
    const bool wrapped = stem && stem->uWrap.value;
    // The last column's corner first, then every column but the first: a vertex of the first row of
    // segment s, and the vertex of the last row of segment s - 1 it is welded to.
    M_<int> from{seam + 6 * k - 3}, onto{seam - 2};
    for (int t = 1; t < k; ++t) {
      from.append(seam + 6 * t + 2);
      onto.append(seam - 6 * k + 6 * t + 5);
    }
    // Without wrapping, the first column is a vertex of its own beside the last.
    if (!wrapped) {
      from.append(seam + 2);
      onto.append(seam - 6 * k + 5);
    }
    // A seam is taken whole or not at all; one that does not fit adds no pairs, and the others are
    // still welded.
    if (!seamFits(target, from, onto, vertexStarts, s)) continue;
    for (int i = 0; i < from.count; ++i) {
      sources.append(from[unsigned(i)]);
      destinations.append(onto[unsigned(i)]);
    }
  }
}

bool BezierLatheBuild::seamFits(const Art& target, const M_<int>& from, const M_<int>& onto,
                                const M_<int>& vertexStarts, int s) const {
  // Corner 56 is corner 2 of triangle 18. A run ends where the next one starts, so vertexStarts
  // needs an entry past the last segment.
  const auto inRun = [&](int corner, int run) {
    if (corner < 0 || corner >= 3 * target.triangles.count) return false;
    const S_Corner& c = target.triangles.data[corner / 3].corners[corner % 3];
    return c.owner == &target && c.vertex >= vertexStarts[unsigned(run)] &&
           c.vertex < vertexStarts[unsigned(run + 1)];
  };
  for (int i = 0; i < from.count; ++i)
    if (!inRun(from[unsigned(i)], s) || !inRun(onto[unsigned(i)], s - 1)) return false;
  return true;
}

void BezierLatheBuild::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target || point.value.count == 0) return;
  // Taken before the patches are built, because the part may already hold triangles and the corner
  // numbers must skip them.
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

// The first patch answers for all of them, as setCageShown() gives every patch the same state.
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
  return tested && part.value.get() == tested;
}
