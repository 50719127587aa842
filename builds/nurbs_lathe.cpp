#include "builds/nurbs_lathe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "builds/color_sweep.h"
#include "builds/lathe_profile.h"
#include "core/debug_log.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

Stem& latheStem(NurbsPatch& patch) {
  Stem* own = firstStem(patch);
  if (!own) throw &patch.stem.value;
  return *own;
}

NurbsLathe::NurbsLathe() : NodeClass(Vec3<float>{1, 1, 1}) {
  setFields(&point, &designPoint, &weight, &knot, &order, &staves, &bands, &color, &scale, &rotation,
            &translation, &endSP, &beginSP, &mirror, &insideOut, &descendants, &part, &textureMapper, &setup);
  point.value = M_<Vec2<float>>{{0.18f, 0},     {0.41f, 0}, {0.55f, 0.35f}, {0.13f, 0.66f},
                                {0.11f, 0.82f}, {0.36f, 1}, {0.093679f, 1}};
  designPoint.value = point.value;
  weight.value = M_<float>{1, 1, 1, 1, 1, 1, 1};
  knot.value = M_<float>{0, 0, 0, 1, 2, 3, 4, 5, 5, 5};

  patchList.append(makeOwnedPatch());
  patch().uJoinEnds.value = true;
  Stem& own = stem();
  own.xCentred.value = false;
  own.bands.value.resize(1);
}

Stem& NurbsLathe::stem() {
  return latheStem(patch());
}

NurbsLathe* NurbsLathe::twin() {
  return dynamic_cast<NurbsLathe*>(mirrorPartner());
}

void mirrorVec2FieldX(NurbsLathe& lathe) {
  M_<Vec2<float>>& points = lathe.point.value;
  for (int i = points.count - 1; i >= 0; --i) points.data[i].x = -points.data[i].x;
}

void NurbsLathe::deleteCurvePoint(int a) {
  M_<Vec2<float>>& profile = point.value;
  const int n = profile.count;
  if (a < 0 || a >= n) throw &profile;
  if (n <= 3) return;
  int first = a, second = a + 1, selected = a;
  if (a == 0) {
    first = 2, second = 0, selected = 0;
  } else if (a == n - 1) {
    first = n - 1, second = n - 3, selected = n - 3;
  } else if (a == n - 2) {
    first = n - 2, second = n - 3, selected = n - 4;
  }
  for (const int i : {std::max(first, second), std::min(first, second)}) {
    profile.erase(i);
    if (i < weight.value.count) weight.value.erase(i);
    if (i < designPoint.value.count) designPoint.value.erase(i);
  }
  M_<int>& picks = *fieldInts();
  if (picks.count > 0) picks.data[0] = selected;
  remakeKnotVectorFrom(n, knot.value, profile.count, order.value);
  auto* model = patchList.count > 0 ? dynamic_cast<Quiltex*>(patchList.data[0]->model) : nullptr;
  bands.value = profile.count / 2 * (model ? model->tesselate.value : 4);
}

// ---------------------------------------------------------------------------
// Field handlers

void NurbsLathe::setWeights(const M_<float>& weights) {
  weight.value = weights;
  reweightElement(point.value, designPoint.value, weight.value, elementIndices[0u]);
}

void NurbsLathe::setDesignPoints(const M_<Vec2<float>>& design) {
  takeDesignElement(point.value, design, weight.value, elementIndices[0u]);
  update();
  showAid();
}

void NurbsLathe::setBeginSP(const bool& on) {
  beginSP.value = on;
  update();
  if (NurbsLathe* other = twin()) {
    other->beginSP.value = on;
    other->update();
  }
}

void NurbsLathe::setEndSP(const bool& on) {
  endSP.value = on;
  update();
  if (NurbsLathe* other = twin()) {
    other->endSP.value = on;
    other->update();
  }
}

// ---------------------------------------------------------------------------
// Regeneration

// Points (0, 0) of weight 1 go between the profile points from index 2 on, one before each point
// but the last two; the knots become the quadratic Bezier-spline vector, so each inserted point is
// a junction between two arcs. A 7-point profile becomes 11 points.
void NurbsLathe::convertIntegerProfile() {
  const int n = point.value.count;
  if (n == 0 || classifyKnotVector(knot.value, n) != kIntegerClampedKnots) return;
  for (int k = n - 2; k >= 2; --k) {
    point.value.insert(k, Vec2<float>{0, 0});
    weight.value.insert(k, 1.0f);
  }
  makeQuadraticBezierSplineKnots(knot.value, point.value.count);
}

// The design profile from the weighted one, then every junction (2, 4, ...) at the midpoint of its
// neighbours, weighted again.
void NurbsLathe::deriveDesignProfile() {
  const int n = point.value.count;
  designPoint.value.resize(n);
  for (int i = n - 1; i >= 0; --i)
    designPoint.value[unsigned(i)] = unweighted(point.value[unsigned(i)], weight.value[unsigned(i)]);
  for (int j = 2; j < n - 1; j += 2) {
    const Vec2<float>& a = designPoint.value.data[j - 1];
    const Vec2<float>& b = designPoint.value.data[j + 1];
    designPoint.value.data[j] = {0.5f * (a.x + b.x), 0.5f * (a.y + b.y)};
    point.value.data[j] = scaledPoint(designPoint.value.data[j], weight.value[unsigned(j)]);
  }
}

namespace {

// The inputs of one patch row besides the lathe's matrix and column count.
struct LatheRowInput {
  Vec2<float> design;
  float weight;
  float radius;  // the weighted profile point's x
};

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

struct NurbsLathe::WrittenRows {
  std::vector<LatheRowInput> rows;
  Matrix matrix;
  int columns = 0;
  bool insideOut = false;
  // The patch's design points and weights as the rows were written, before the patch's regeneration
  // and the turn of an inside-out lathe.
  std::vector<Vec3<float>> points;
  std::vector<float> weights;
};

NurbsLathe::~NurbsLathe() = default;

// Row j revolves design point j: even columns on the circle of radius x (turned through pi when
// insideOut), odd columns at the tangent intersections, pushed out by the corner factor and
// weighted cos(pi / arcs) times the row's weight; then the row is carried by the lathe's matrix.
void NurbsLathe::writeRow(int j) {
  NurbsPatch& net = patch();
  M_<Vec3<float>>& out = net.designPoint.value;
  M_<float>& outWeights = net.weight.value;
  const int columns = rowPoints();
  const double step = kPi / controlStaves;
  const Vec2<float> d = designPoint.value[unsigned(j)];
  const float w = weight.value[unsigned(j)];
  const int r = columns * j;
  for (int c = 0; c < columns; c += 2) {
    const double a = c * step + (insideOut.value ? kPi : 0);
    out[unsigned(r + c)] = {float(-std::sin(a) * d.x), d.y, float(-std::cos(a) * d.x)};
    outWeights[unsigned(r + c)] = w;
  }
  const double divisor = std::cos(step) * point.value[unsigned(j)].x;
  const double f = divisor == 0 ? 0 : -out[unsigned(r)].z / divisor;
  for (int c = 1; c < columns; c += 2) {
    const double a = c * step;
    out[unsigned(r + c)] = {float(-std::sin(a) * d.x * f), d.y, float(-std::cos(a) * d.x * f)};
    outWeights[unsigned(r + c)] = float(std::cos(step)) * w;
  }
  for (int c = 0; c < columns; ++c) out[unsigned(r + c)] = mappedPoint(modelMatrix, out[unsigned(r + c)]);
}

// Every row, or with onlyMovedRows and a record of the rows last written for the same columns,
// matrix and insideOut, the recorded rows with only those whose inputs changed written again. The
// patch's own lists are not trusted: its regeneration rewrites them. The record is kept from the
// first drag step on and refreshed by every write.
void NurbsLathe::writeRows(int rows, bool onlyMovedRows) {
  if (onlyMovedRows && !writtenRows) writtenRows = std::make_unique<WrittenRows>();
  WrittenRows* record = writtenRows.get();
  if (!record) {
    for (int j = 0; j < rows; ++j) writeRow(j);
    return;
  }
  NurbsPatch& net = patch();
  M_<Vec3<float>>& out = net.designPoint.value;
  M_<float>& outWeights = net.weight.value;
  const bool reuse = onlyMovedRows && record->rows.size() == size_t(rows) && record->columns == rowPoints() &&
                     record->insideOut == insideOut.value && sameBits(record->matrix, modelMatrix) &&
                     record->points.size() == size_t(out.count) && record->weights.size() == size_t(outWeights.count);
  if (reuse) {
    std::copy(record->points.begin(), record->points.end(), out.data);
    std::copy(record->weights.begin(), record->weights.end(), outWeights.data);
  }
  record->rows.resize(size_t(rows));
  for (int j = 0; j < rows; ++j) {
    const LatheRowInput input{designPoint.value[unsigned(j)], weight.value[unsigned(j)],
                              point.value[unsigned(j)].x};
    if (reuse && sameBits(record->rows[size_t(j)], input)) continue;
    writeRow(j);
    record->rows[size_t(j)] = input;
  }
  record->matrix = modelMatrix;
  record->columns = rowPoints();
  record->insideOut = insideOut.value;
  record->points.assign(out.begin(), out.end());
  record->weights.assign(outWeights.begin(), outWeights.end());
}

void NurbsLathe::update() {
  regenerate(false);
}

void NurbsLathe::updateMovedProfile() {
  regenerate(true);
}

void NurbsLathe::regenerate(bool onlyMovedRows) {
  modelMatrix = buildMatrix();
  inverseModelMatrix = inverseTransformMatrix(scale.value, rotation.value, translation.value);
  NurbsPatch& net = patch();
  Stem& own = stem();
  textureStem(own, textureMapper.value.get());

  degree = order.value - 1;
  net.order.value.y = float(order.value);
  own.beginSP.value = net.beginSP.value = beginSP.value;
  if (beginSP.value) point.value[0u].x = 0;
  own.endSP.value = net.endSP.value = endSP.value;
  if (endSP.value) point.value[unsigned(point.value.count - 1)].x = 0;

  convertIntegerProfile();
  deriveDesignProfile();
  const int n = point.value.count;
  if (n == 0) return;

  const int columns = rowPoints();
  net.dim.value = {float(columns), float(n)};
  net.designPoint.value.resize(columns * n);
  net.weight.value.resize(columns * n);
  writeRows(n, onlyMovedRows);
  net.weightPoints();
  net.insideOut.value = insideOut.value;
  net.mirror.value = mirror.value;
  if (insideOut.value) {
    net.setInsideOutWithStems();
    net.reverseRowPointsAndWeights();
  }
  makeQuadraticBezierSplineKnots(net.uKnot.value, columns);
  makeQuadraticBezierSplineKnots(net.vKnot.value, n);

  own.staves.value = M_<int>{staves.value};
  own.bands.value = M_<int>{bands.value};
  own.part.value.resize(0);
  if (part.value) own.part.value.append(part.value);

  colorSweep->update();
  own.update();
  net.update();
}

void NurbsLathe::doBuild() {
  if (part.value && !targetPart()) {
    appendDebugLog(String("NurbsLathe ") + name + ": its part field holds no part; not built");
    return;
  }
  if (!targetPart() || point.value.count == 0) return;
  ShapeBuild::doBuild();
}
