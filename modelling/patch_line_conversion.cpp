/*
 * Builds patches from lines and strokes, a Hair from a model's lines and a BendyLathe from a
 * NurbsLathe, and puts the result into the scene. A line of m points gives a net of 2m - 3 columns
 * and 3 rows; line conversion and stroke ribbon share that fill step and then joinPatchToCage,
 * which stitches and meshes. Lines are checked before anything changes, because the later steps
 * cast the model and index the lists unchecked. With a mirror twin, both patches are made and
 * paired before either is turned round or stitched, and the second line's rows go last.
 */
#include "modelling/patch_line_conversion.h"

#include <algorithm>
#include <cmath>

#include "builds/bendy_lathe.h"
#include "builds/color_sweep.h"
#include "builds/hair.h"
#include "builds/nurbs_lathe.h"
#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/mirror_partners.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/cage_face_edits.h"
#include "model/cage_stitching.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/patch_conversion.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "sceneio/node_naming.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/line_rotation.h"

namespace {

Vec3<float> mean(const Vec3<float>& a, const Vec3<float>& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// The count comes from dim, not from the point list, so callers compare the two before they index.
int lineLength(const NurbsLine& line) {
  return int(line.dim.value.x);
}

// The column of line point i of m: 0, 1, then two columns on, the last point in the last column.
int columnOfLinePoint(int i, int m, int n) {
  // For m = 5 and n = 7 the points land in columns 0, 1, 3, 5 and 6, leaving 2 and 4 as junctions.
  // The last point needs its own case, as 2 * i - 1 would give 7, past the net.
  if (i == m - 1) return n - 1;
  return i == 0 ? 0 : 2 * i - 1;
}

Art* firstPart(Quiltex& model) {
  return model.flatParts.count > 0 ? model.flatParts.data[0] : nullptr;
}

// Why the lines cannot make a patch; none when they can.
const char* refusal(const NurbsLine& first, const NurbsLine* second) {
  // Three points are the least that work: they give 3 columns, one quadratic piece, while two
  // would give a single column.
  if (lineLength(first) < 3 || first.point.value.count < lineLength(first))
    return "a line of fewer than three points";
  // newPatchStem reads the colour at index 1.
  if (first.color.value.count < 2) return "a line of fewer than two colours";
  // A longer second line passes; its surplus points are not read.
  if (second && second->point.value.count < lineLength(first)) return "a second line shorter than the first";
  if (!dynamic_cast<Quiltex*>(first.model)) return "a line outside a model";
  return nullptr;
}

// The net of the cap or strip: rows on A, halfway and on B (or the mean point C of A for a cap),
// junction columns at the midpoints of their neighbours.
void fillRows(NurbsPatch& patch, NurbsLine& a, NurbsLine* b, int n) {
  const int m = lineLength(a);
  Vec3<float> centre{0, 0, 0};
  // The last point is left out: of five points the first four are averaged. Where the ends of a
  // closed line coincide, that keeps the shared position from counting twice.
  for (int i = 0; i < m - 1; ++i) {
    const Vec3<float>& p = a.point.value[unsigned(i)];
    centre = {centre.x + p.x / float(m - 1), centre.y + p.y / float(m - 1), centre.z + p.z / float(m - 1)};
  }
  M_<Vec3<float>>& points = patch.point.value;
  for (int i = 0; i < m; ++i) {
    const int c = columnOfLinePoint(i, m, n);
    const Vec3<float> top = a.point.value[unsigned(i)];
    const Vec3<float> bottom = b ? b->point.value[unsigned(i)] : centre;
    points[unsigned(c)] = top;
    points[unsigned(n + c)] = mean(top, bottom);
    points[unsigned(2 * n + c)] = bottom;
  }
  // This runs after the line points are placed, since it reads the columns on both sides. With 7
  // columns it fills 2 from 1 and 3, and 4 from 3 and 5. A junction midway between its neighbours
  // lets two quadratic pieces meet without a kink.
  for (int r = 0; r < 3; ++r)
    for (int c = 2; c < n - 1; c += 2)
      points[unsigned(r * n + c)] = mean(points[unsigned(r * n + c - 1)], points[unsigned(r * n + c + 1)]);
}

// The patch's lists for an n x 3 net on fresh shared points, filled from the lines.
void fillPatchFromLines(NurbsPatch& patch, NurbsLine& a, NurbsLine* b, Quiltex& model) {
  const int n = 2 * lineLength(a) - 3;
  patch.dim.value = {float(n), 3};
  patch.point.value.resize(3 * n);
  patch.designPoint.value.resize(3 * n);
  patch.weight.value.resize(3 * n);
  patch.cpIndex.value.resize(3 * n);
  // Read before the points are appended below, so base is the index the first of them will get. A
  // line of 5 points on a model with 100 shared points yields 21 indices, 100 to 120.
  const int base = model.cp.value.count;
  for (int k = 0; k < 3 * n; ++k) {
    patch.weight.value[unsigned(k)] = 1;
    patch.cpIndex.value[unsigned(k)] = base + k;
  }
  fillRows(patch, a, b, n);
  // The index changes must follow the loop above, which would overwrite them. A cap is wrapped and
  // its last row, which lies on the centre, collapsed; a strip is wrapped only when the first line
  // is closed.
  if (!b) {
    patch.wrapSeamIndices();
    patch.collapseLastRowIndices();
  } else if (a.uJoinEnds.value) {
    patch.wrapSeamIndices();
  }
  // The full net is appended even where indices were just merged, because the numbering from base
  // counts every net point. cw grows by the same 3 * n, which keeps it parallel to cp.
  model.cp.value.appendArray(patch.point.value);
  for (int k = 0; k < 3 * n; ++k) model.cw.value.append(1);
  patch.unweightPoints();
  makeQuadraticBezierSplineKnots(patch.uKnot.value, n);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, 3);
  patch.ownerBuild = &patch;
}

Ptr<Stem> newPatchStem(NurbsLine& a, Quiltex& model, bool insideOut) {
  Ptr<Stem> stem = new Stem();
  if (Art* part = firstPart(model)) stem->part.value.append(part);
  stem->insideOut.value = insideOut;
  Ptr<ColorSweep> sweep = new ColorSweep();
  sweep->straight.value = true;
  // The same colour at both ends gives the patch one flat colour, the second of the line.
  sweep->color.value = M_<Color3f>{a.color.value[1u], a.color.value[1u]};
  sweep->distance.value = M_<float>{1};
  stem->textureMapper.value.append(sweep.get());
  return stem;
}

// Expects a line that refusal has passed, as the model cast is unchecked. It makes one side only;
// pairing, turning and stitching are left to the caller.
Ptr<NurbsPatch> convertLineToPatch(NurbsLine& a, NurbsLine* b, bool mirrored) {
  auto& model = static_cast<Quiltex&>(*a.model);
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->name = a.name;
  patch->mirror.value = a.mirror.value;
  patch->insideOut.value = mirrored;
  patch->model = &model;
  patch->stem.value.append(newPatchStem(a, model, mirrored).get());
  patch->uJoinEnds.value = false;
  ConvertToPatch* options = g_convertToPatch.get();
  if (options) options->stem.value = true;
  fillPatchFromLines(*patch, a, b, model);
  // Takes the saved Stems when there is no options node; it is then dropped on return.
  M_<Ptr<Node>> saved;
  // Nothing reads the line after this, since the scene may have held the last reference to it.
  replaceRowNode(a, M_<Ptr<Node>>{patch.get()});
  keepPatchStem(options ? options->stem.value : true, *patch, options ? options->savedStems : saved);
  refreshAfterSceneEdit(false);
  patch->update();
  patch->inCage = true;
  return patch;
}

// Only the given patch is tested, but both sides are reversed, so the pair must already be linked
// or the twin would keep its old row order.
void turnRoundWhenFacingAway(NurbsPatch& patch) {
  if (patchFacesViewer(patch)) return;
  for (NurbsPatch* side : {&patch, patch.mirrorPartner}) {
    if (!side) continue;
    side->reverseRows();
    side->update();
  }
}

// The patch's border faces are laid and stitched into the cage, and its points written back into
// the model's shared list.
void joinPatchToCage(NurbsPatch& patch, Quiltex& model) {
  patch.addCageVertexRuns();
  addCageRunsForPatches(model, &patch, 1);
  reapplyPatchControlPoints(model, &patch, 1);
  // Meshing comes last, so that the triangles are made from the stitched points.
  patch.ensureStem();
}

// The edited part stays on this model: its first part when it was none or another model's.
void keepEditedPartOnModel(Quiltex& model) {
  auto* edited = dynamic_cast<Art*>(editedArt.get());
  // An empty editedArt, or one that is no Art, casts to null and so falls through to the model's
  // first part. On a model without parts editedArt becomes null.
  if (edited && edited->model == &model) return;
  Art* part = firstPart(model);
  editedArt = part;
  if (part && part->name.length() == 0) nameNewNodeUniquely(*part);
}

void collectSelectedLines(M_<NurbsLine*>& lines) {
  // A line with several selected points is listed once, at its first appearance. That order
  // matters: the first line listed gives the patch its name, mirror setting, colour and length.
  for (const ControlPoint& entry : selectedControlPoints) {
    auto* line = dynamic_cast<NurbsLine*>(entry.node);
    if (line && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.append(line);
  }
}

}  // namespace

// Takes the middle design point and its next neighbours along the row and the column into view
// space, and reads the facing from the sign of the cross product's z. In a 7 x 3 net these are
// points 10, 11 and 17.
bool patchFacesViewer(NurbsPatch& patch) {
  const int u = int(patch.dim.value.x), v = int(patch.dim.value.y);
  const int mid = (v / 2) * u + u / 2;
  // With too small a net or no scene there is nothing to judge, and true means that the patch is
  // not turned.
  if (mid + u >= patch.designPoint.value.count || !currentScene) return true;
  const Matrix view = worldToViewMatrix(*currentScene);
  const auto viewed = [&](int i) {
    const Vec3<float>& p = patch.designPoint.value[unsigned(i)];
    Vec3<float> result;
    Matrix::transformPoint(result, view, p.x, p.y, p.z);
    return result;
  };
  const Vec3<float> p0 = viewed(mid), p1 = viewed(mid + 1), p2 = viewed(mid + u);
  const Vec3<float> a{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z}, b{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  // With the row running along +x and the columns along +y, a is (0, 1) and b is (1, 0), so z is
  // -1 and the patch faces the viewer. A triangle seen edge on gives 0 and counts as facing away.
  const float z = a.x * b.y - a.y * b.x;
  return z < 0;
}

bool convertLinesToPatch(NurbsLine* second, NurbsLine& first) {
  if (!second && !first.uJoinEnds.value) return false;
  if (const char* why = refusal(first, second)) {
    appendDebugLog(String("convert to patch: ") + why);
    return false;
  }
  auto& model = static_cast<Quiltex&>(*first.model);
  // Keeps the line alive while its row is replaced, as the caller may pass a bare reference.
  Ptr<NurbsLine> keepFirst = &first;
  // The second line and its twin are gathered and held now, before any row changes.
  M_<Ptr<Node>> removed;
  if (second) {
    removed.append(second);
    if (auto* twin = dynamic_cast<NurbsLine*>(second->mirrorPartner)) removed.append(twin);
  }
  Ptr<NurbsPatch> twinPatch;
  if (auto* twin = dynamic_cast<NurbsLine*>(first.mirrorPartner)) {
    auto* secondTwin = second ? dynamic_cast<NurbsLine*>(second->mirrorPartner) : nullptr;
    // A twin that fails the checks is passed over without a log entry, and the first line is still
    // converted.
    if (!refusal(*twin, secondTwin)) twinPatch = convertLineToPatch(*twin, secondTwin, true);
  }
  Ptr<NurbsPatch> patch = convertLineToPatch(first, second, false);
  if (twinPatch) {
    // Pairing has to come before the turn, which reaches the twin through mirrorPartner.
    pairMirrorPartners(*patch, *twinPatch);
  }
  turnRoundWhenFacingAway(*patch);
  joinPatchToCage(*patch, model);
  if (twinPatch) joinPatchToCage(*twinPatch, model);
  // An empty replacement list takes the row out and puts nothing in its place.
  for (int i = removed.count - 1; i >= 0; --i) replaceRowNode(*removed.data[i], M_<Ptr<Node>>{});
  refreshAfterSceneEdit(false);
  keepEditedPartOnModel(model);
  return true;
}

// True says that lines were selected, not that a patch was made: one open line, three lines or a
// refused pair also return true.
bool convertSelectedLinesToPatch() {
  M_<NurbsLine*> lines;
  collectSelectedLines(lines);
  if (lines.count == 0) return false;
  if (lines.count == 1 && lines[0u]->uJoinEnds.value) convertLinesToPatch(nullptr, *lines[0u]);
  if (lines.count == 2) convertLinesToPatch(lines[1u], *lines[0u]);
  return true;
}

float StrokeWidth::at(int point) const {
  // A thickness of 0.05 at a pressure of 0.5 gives 0.025.
  if (!pressures || point < 0 || point >= pressures->count) return thickness;
  return thickness * pressures->data[point];
}

void fillPatchFromLine(NurbsLine& line, NurbsPatch& patch) {
  auto& model = static_cast<Quiltex&>(*line.model);
  patch.name = line.name;
  patch.mirror.value = line.mirror.value;
  patch.insideOut.value = false;
  patch.model = &model;
  // The line is passed as both edges, so all three rows lie on it and the surface has no width
  // until offsetStrokeRows moves the outer two. A null second line would make a cap instead.
  fillPatchFromLines(patch, line, &line, model);
  patch.update();
  patch.inCage = true;
}

// Along the line the parameter starts at 0, goes half a step after the first point, a step after
// each further one and reaches 1 at the last; each point's columns move by the frame there.
void offsetStrokeRows(NurbsLine& line, NurbsPatch& patch, const StrokeWidth& width) {
  const int m = lineLength(line), n = int(patch.dim.value.x);
  // Needs at least three points, since two would divide by zero. With five the step is 1/3 and t
  // takes the values 0, 1/6, 1/2, 5/6 and 1.
  const float step = 1.0f / float(m - 2);
  M_<Vec3<float>>& points = patch.point.value;
  float t = 0;
  for (int i = 0; i < m; ++i) {
    const int c = columnOfLinePoint(i, m, n);
    // The offset lies along the x axis of the line's frame at t, so the ribbon turns with the
    // line. The middle row stays where it is.
    const Vec3<float> side = rotationAlongLine(line, t).rotateVector({width.at(i), 0, 0});
    Vec3<float>& outer = points[unsigned(c)];
    Vec3<float>& inner = points[unsigned(2 * n + c)];
    outer = {outer.x + side.x, outer.y + side.y, outer.z + side.z};
    inner = {inner.x - side.x, inner.y - side.y, inner.z - side.z};
    t = i == 0 ? 0.5f * step : (i == m - 2 ? 1.0f : t + step);
  }
  // The design points were derived from the unmoved rows, so they are derived again.
  patch.unweightPoints();
}

bool convertStrokeToPatch(NurbsPatch& patch, NurbsLine& line, const StrokeWidth& width) {
  auto* model = dynamic_cast<Quiltex*>(line.model);
  if (!model || lineLength(line) < 3 || line.point.value.count < lineLength(line)) {
    appendDebugLog("stroke ribbon: a line outside a model or of fewer than three points");
    return false;
  }
  fillPatchFromLine(line, patch);
  offsetStrokeRows(line, patch, width);
  patch.update();
  // The shared list still holds the rows as they lay on the line, so the moved points are written
  // there before the cage is stitched.
  patch.copyPointsToModelCp();
  joinPatchToCage(patch, *model);
  refreshAfterSceneEdit(false);
  keepEditedPartOnModel(*model);
  refreshSelectedVisualAid();
  return true;
}

// The lines stay in the model and the strands take copies of their lists. A model with a part but
// no lines still gets a Hair, without strands.
bool convertLinesToHair(Quiltex& model) {
  Art* part = firstPart(model);
  if (!part) return false;
  Ptr<Hair> hair = new Hair();
  hair->part.value = part;
  for (NurbsPatch* patch : model.patches) {
    auto* line = dynamic_cast<NurbsLine*>(patch);
    if (!line) continue;
    Ptr<Strand> strand = new Strand();
    strand->point.value = line->point.value;
    strand->designPoint.value = line->designPoint.value;
    strand->weight.value = line->weight.value;
    strand->model = &model;
    hair->strand.append(strand.get());
    strand->update();
  }
  model.build.value.append(hair.get());
  hair->update();
  refreshAfterSceneEdit(false);
  return true;
}

void convertLinesToHairCommand() {
  if (Quiltex* model = selectedTargetModel()) convertLinesToHair(*model);
}

void convertToBendyCommand() {
  auto* lathe = dynamic_cast<NurbsLathe*>(selectedNodeIfAny());
  if (!lathe || lathe->point.value.count == 0) return;
  Ptr<NurbsLathe> keep = lathe;
  Ptr<BendyLathe> bendy = new BendyLathe();
  const int k = bendy->degree;
  const M_<float>& knots = bendy->knot.value;
  const float first = knots[unsigned(k)], last = knots[unsigned(knots.count - k)];
  bendy->part.value = lathe->part.value;
  bendy->patchList = lathe->patchList;
  // The patches are taken over, not copied, so each must name the new build as its owner in place
  // of the lathe.
  for (const Ptr<NurbsPatch>& patch : bendy->patchList) patch->ownerBuild = bendy.get();
  bendy->color.value = lathe->color.value;
  bendy->scale.value = lathe->scale.value;
  bendy->rotation.value = lathe->rotation.value;
  bendy->translation.value = lathe->translation.value;
  bendy->staves.value = lathe->staves.value;
  bendy->bands.value = lathe->bands.value;
  // Starting limits that the first profile points replace; an empty profile has already returned.
  float yMin = 1.0e9f, yMax = -1.0e9f;
  for (const Vec2<float>& p : lathe->point.value) {
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  M_<Vec3<float>>& spine = bendy->point.value;
  const int s = spine.count;
  // Spreads the spine evenly over the profile's height: three points from 0 to 4 get y = 0, 2 and
  // 4. A single point sits at yMin, which avoids dividing by zero.
  for (int i = 0; i < s; ++i)
    spine[unsigned(i)].y = s > 1 ? yMin + float(i) * (yMax - yMin) / float(s - 1) : yMin;
  bendy->designPoint.value = spine;
  bendy->radius.value.resize(0);
  bendy->at.value.resize(0);
  // Each profile point splits in two: x becomes a radius, y the spine parameter at that height.
  // The spine must already have its new heights, as the search reads them from bendy.
  for (const Vec2<float>& p : lathe->point.value) {
    bendy->radius.value.append(p.x);
    bendy->at.value.append(spineParameterAtHeight(*bendy, p.y, first, last));
  }
  bendy->update();
  replaceRowNode(*lathe, M_<Ptr<Node>>{bendy.get()});
  refreshAfterSceneEdit(false);
}
