/*
 * Keeps the state of a surface node and of its colour, curve and hair variants, and moves it
 * between the node's fields, the patch algorithms and the control-point lists a model shares. The
 * algorithms get the fields bundled in a PatchNet, built afresh for each call. Shared points are
 * reached through cpIndex, so it has to be filled, for instance by appending the patch to the
 * model, before points are loaded or stored. Loading ends in the virtual update, where a variant
 * adds its own preparation to the common regeneration.
 */
#include "nurbs/nurbs_patch.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "core/layer_operations.h"
#include "core/mirror_partners.h"
#include "nurbs/knots.h"

// ---------------------------------------------------------------------------
// [SECTION] NurbsPatch
// ---------------------------------------------------------------------------

NurbsPatch::NurbsPatch() : NurbsPatch(4) {}

NurbsPatch::~NurbsPatch() {
  dropMirrorPartner(*this);
}

NurbsPatch::NurbsPatch(int editPositionCount) {
  editPositions.resize(editPositionCount);
  // The order here is the index that field(i) answers, and the 24 entries match the size
  // fieldCount reports; change both together.
  table_.setFields(&point, &designPoint, &weight, &cpIndex, &uKnot, &vKnot, &order, &object, &cage, &showAll,
                   &mirror, &dim, &endSP, &uJoinEnds, &beginSP, &sync, &insideOut, &scale, &rotation,
                   &translation, &fuseSurface, &stem, &mapper, &setup);
}

int NurbsPatch::fieldInt(int& group) {
  return editPositions[unsigned(group)];
}

void NurbsPatch::setFieldInt(int& group, int& value) {
  editPositions[unsigned(group)] = value;
}

PatchNet NurbsPatch::net() {
  // The values are matched by position, and neighbours such as point and designPoint share a type,
  // so a swapped pair would still compile.
  return PatchNet{dim.value,        order.value,       point.value, designPoint.value,
                  weight.value,     cpIndex.value,     uKnot.value, vKnot.value,
                  uJoinEnds.value,  beginSP.value,     endSP.value, showAll.value,
                  inCage,           *fieldInts(),      uDegree,     vDegree,
                  lastColumnPoints, lastColumnWeights, splineFault};
}

void NurbsPatch::regenerate() {
  PatchNet patchNet = net();
  regeneratePatchNet(patchNet);
}

// The :: is needed: inside the class the bare name finds this member, which takes no argument.
void NurbsPatch::weightPoints() {
  PatchNet patchNet = net();
  ::weightPoints(patchNet);
}

void NurbsPatch::unweightPoints() {
  PatchNet patchNet = net();
  ::unweightPoints(patchNet);
}

void NurbsPatch::makeQuadraticUKnots() {
  makeQuadraticBezierSplineKnots(uKnot.value, wholeCount(dim.value.x));
  // The partner's vector is sized from its own column count, which may differ; neither patch is
  // regenerated here.
  if (mirrorPartner)
    makeQuadraticBezierSplineKnots(mirrorPartner->uKnot.value, wholeCount(mirrorPartner->dim.value.x));
}

float NurbsPatch::uKnotEnd() {
  // A clamped vector repeats its end value over the last entries. For 4 points the integer clamped
  // knots are 0 0 0 1 2 2 2, and with degree 2 index 7 - 2 = 5 reads 2.
  return uKnot.value[unsigned(uKnot.value.count - uDegree)];
}

float NurbsPatch::vKnotEnd() {
  return vKnot.value[unsigned(vKnot.value.count - vDegree)];
}

void NurbsPatch::loadPointsFromModel() {
  ModelControlPoints shared = modelPoints();
  const int count = wholeCount(dim.value.x) * wholeCount(dim.value.y);
  point.value.resize(count);
  weight.value.resize(count);
  // Last point first, each index checked against the shared lists (a bad one throws the list it
  // misses); an index list longer than the grid throws the point list at its first entry past it.
  // The lists' storage and lengths are held locally: a point copied as a whole could otherwise be
  // taken to overwrite them.
  const int indexCount = cpIndex.value.count;
  if (indexCount > count) throw &point.value;
  const int* indices = cpIndex.value.data;
  // Taken only after the resizes above, which may move the storage.
  Vec3<float>* points = point.value.data;
  float* weights = weight.value.data;
  const Vec3<float>* sharedPoints = shared.cp.data;
  const float* sharedWeights = shared.cw.data;
  const unsigned sharedPointCount = unsigned(shared.cp.count), sharedWeightCount = unsigned(shared.cw.count);
  for (int i = indexCount - 1; i >= 0; --i) {
    // A negative index turns into a huge unsigned one, so the single comparison below refuses both
    // ends.
    const unsigned source = unsigned(indices[i]);
    if (source >= sharedPointCount) throw &shared.cp;
    points[i] = sharedPoints[source];
    if (source >= sharedWeightCount) throw &shared.cw;
    weights[i] = sharedWeights[source];
  }
  // Virtual, so a subclass runs its own update on the loaded points; a throw above leaves the
  // lists partly loaded and never gets here.
  update();
}

void NurbsPatch::setControlPoint(int i, float x, float y, float z) {
  const unsigned target = unsigned(cpIndex.at(i));
  ModelControlPoints shared = modelPoints();
  const Vec3<float> value{x, y, z};
  // Only the weighted point and the model's entry change: the design point and the surface stay as
  // they were until the caller brings them up to date.
  point.value[unsigned(i)] = value;
  shared.cp[target] = value;
}

void NurbsPatch::storePointsToModel() {
  // Runs from the last point down, so when several entries name one shared point the lowest one
  // wins: with cpIndex 7 8 7, point 2 is written to entry 7 and then replaced by point 0. Weights
  // are not stored.
  for (int i = cpIndex.value.count - 1; i >= 0; --i) {
    const Vec3<float> p = point.value[unsigned(i)];
    setControlPoint(i, p.x, p.y, p.z);
  }
}

PatchOwner& NurbsPatch::owningModel() {
  if (!model) throw this;
  return *model;
}

ModelControlPoints NurbsPatch::modelPoints() {
  return owningModel().sharedControlPoints();
}

// ---------------------------------------------------------------------------
// [SECTION] ColorPatch, NurbsLine, Strand, Lock
// ---------------------------------------------------------------------------

ColorPatch::ColorPatch() {
  // color comes fourth, so from cpIndex on every field index is one higher than in a plain patch.
  table_.setFields(&point, &designPoint, &weight, &color, &cpIndex, &uKnot, &vKnot, &order, &object, &cage,
                   &showAll, &mirror, &dim, &endSP, &uJoinEnds, &beginSP, &sync, &insideOut, &scale,
                   &rotation, &translation, &fuseSurface, &stem, &mapper, &setup);
}

void ColorPatch::update() {
  regenerate();
  color.value.resize(point.value.count);
}

namespace {

// The cell of a grid line a parameter falls in, and the fraction across it; the last line
// belongs to the cell before it.
int cellOf(float t, int lines, float& fraction) {
  // With 5 lines, t = 0.6 scales to 2.4, giving cell 2 and fraction 0.4; t = 1 scales to 4, is
  // held to cell 3 and gets fraction 1. Only the upper end is held, so t must not be negative, and
  // lines must be at least 2.
  const float scaled = t * static_cast<float>(lines - 1);
  const int cell = std::min(static_cast<int>(std::floor(scaled)), lines - 2);
  fraction = scaled - static_cast<float>(cell);
  return cell;
}

Color3f mix(const Color3f& a, const Color3f& b, float t) {
  return {(1 - t) * a.r + t * b.r, (1 - t) * a.g + t * b.g, (1 - t) * a.b + t * b.b};
}

}  // namespace

Color3f ColorPatch::colorAtUV(float u, float v) {
  const int nU = wholeCount(dim.value.x), nV = wholeCount(dim.value.y);
  // A grid with no cell to blend across, or one no patch may have, gives its first point's colour.
  if (nU < 2 || nV < 2 || !patchGridInRange(nU, nV))
    return color.value.count > 0 ? color.value[0u] : Color3f{};
  // Only ever grows the list, so the four reads below stay inside it for u and v in [0, 1].
  if (color.value.count < nU * nV) color.value.resize(nU * nV);
  float fu = 0, fv = 0;
  const int c = cellOf(u, nU, fu);
  const int r = cellOf(v, nV, fv);
  const auto at = [&](int row, int column) { return color.value[unsigned(row * nU + column)]; };
  // Blends along u in rows r and r + 1 first, then between the two results along v.
  return mix(mix(at(r, c), at(r, c + 1), fu), mix(at(r + 1, c), at(r + 1, c + 1), fu), fv);
}

NurbsLine::NurbsLine() : NurbsPatch(1) {
  uJoinEnds.value = false;
  // dim and vKnot are left out of the table because update derives them; an empty vKnot is also
  // its sign that the line is new.
  table_.setFields(&point, &designPoint, &weight, &color, &uKnot, &mirror, &uJoinEnds, &steps, &cage);
}

Strand::Strand() : NurbsPatch(1), companion(new NurbsPatch) {
  uJoinEnds.value = false;
  table_.setFields(&point, &cage);
}

Lock::Lock() : NurbsPatch(5) {
  table_.setFields(&point, &designPoint, &weight, &uKnot, &vKnot, &order, &object, &cage, &showAll, &mirror,
                   &dim, &endSP, &uJoinEnds, &beginSP, &hole, &scpi, &border, &region, &lock, &unify,
                   &textureMapper);
}

void Strand::update() {
  // Empty u knots mark a strand not yet set up. Filling them below ends that state, so later calls
  // keep dim, weights and design points and only regenerate.
  if (uKnot.value.count == 0) {
    const int n = point.value.count;
    dim.value = {1, float(n)};
    designPoint.value = point.value;
    weight.value.resize(n);
    for (float& w : weight.value) w = 1;
    uKnot.value = M_<float>{0, 0, 0, .25f, .25f, .5f, .5f, .75f, .75f, 1, 1, 1};
    // The builder throws the knot array for fewer than one point, so an empty strand skips it.
    if (n > 0) makeIntegerClampedKnots(n, vKnot.value);
  }
  regenerate();
}

void Lock::appendAttachment(Strand* strand, Vec2<float> uv, int pointIndex) {
  scpi.value.append(pointIndex);
  hole.value.append(uv);
  strands.append(strand);
}

void Lock::eraseAttachment(int j) {
  // scpi alone decides whether j exists; the other two lists may be shorter and are checked
  // separately. Later attachments move down by one.
  if (unsigned(j) >= unsigned(scpi.value.count)) throw &scpi;
  scpi.value.erase(j);
  if (j < hole.value.count) hole.value.erase(j);
  if (j < strands.count) strands.erase(j);
}

// The child locks down every level; a lock its lists reach twice (a loop) is set once.
void Lock::setCageShown(bool shown) {
  std::vector<Lock*> pending{this};
  std::unordered_set<const Lock*> reached{this};
  while (!pending.empty()) {
    Lock* next = pending.back();
    pending.pop_back();
    // The qualified name avoids virtual dispatch, which would re-enter this method with a fresh
    // reached set and never end on a loop.
    next->NurbsPatch::setCageShown(shown);
    const M_<Ptr<Node>>& children = next->lock.value;
    for (int i = children.count - 1; i >= 0; --i) {
      Node* entry = children.data[i].get();
      // The exact type test makes the cast valid, and inserting while pushing keeps a lock named
      // by two parents from being queued twice.
      if (entry && entry->typeId() == Lock::classTypeId && reached.insert(static_cast<Lock*>(entry)).second)
        pending.push_back(static_cast<Lock*>(entry));
    }
  }
}

// ---------------------------------------------------------------------------
// The model's shared control points

void NurbsPatch::appendControlPoints() {
  ModelControlPoints shared = modelPoints();
  const int count = wholeCount(dim.value.x) * wholeCount(dim.value.y);
  point.value.resize(count);
  weight.value.resize(count);
  // Read before appending: with 100 shared points and a grid of 12, cpIndex becomes 100 to 111.
  // One index serves both lists, so cp and cw must be equally long beforehand.
  const int base = shared.cp.count;
  shared.cp.appendArray(point.value);
  shared.cw.appendArray(weight.value);
  cpIndex.value.resize(count);
  for (int i = 0; i < count; ++i) cpIndex.value[unsigned(i)] = base + i;
}

// Listing the patch in its model and colouring the model's vertices are the model's work.
void NurbsPatch::registerWithModel(Quiltex& model) {
  layerOperation(g_layerOperations.registerPatchWithModel)(*this, model);
}

void ColorPatch::colourGeneratedVertices(Art& part, const M_<Vec3<float>>& points, int firstVertex,
                                         int firstColour) {
  layerOperation(g_layerOperations.colourColorPatchVertices)(*this, part, points, firstVertex, firstColour);
}
