/*
 * Stores keyed curve points for a chain of parts and blends them for a given fraction. prepare
 * rebuilds the chain, fills current through evaluate and queues the track on the model for its IK
 * pass; the editing methods change key and keyValue directly. These two lists must stay in step,
 * since valuesPerKey is found by division. fieldInts holds the selection: the key index first,
 * then the index into keyValue.
 */
#include "anim/nik_interpolator.h"

#include <cmath>

#include "anim/anim.h"
#include "anim/track_creation.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nurbs/knots.h"
#include "nurbs/point_math.h"
#include "nodes/timeline_filter.h"
#include "nodes/visual_aid.h"

namespace {

constexpr float kSameTime = 0.000001f;

// The shown Anim steps again at the next frame.
void stepShownAnimAgain() {
  if (auto* anim = dynamic_cast<Anim*>(activeAnimation())) anim->evaluateOnce = 1;
}

}  // namespace

NikInterpolator::NikInterpolator() {
  setFields(&selectShort, &calcLongOnly, &snapTwin, &autoBeginTwin, &autoEndTwin, &autoStraightShort, &key,
            &keyValue, &weight, &knot);
}

void NikInterpolator::setSelectShort(const bool& on) {
  selectShort.value = on;
  selectShortFlag = on ? 1 : 0;
  refreshSelectedVisualAid();
}

void NikInterpolator::setCalcLongOnly(const bool& on) {
  calcLongOnly.value = on;
  stepShownAnimAgain();
  refreshSelectedVisualAid();
}

void NikInterpolator::pressSnapTwin(const bool&) {
  if (!activeAnimation()) return;
  snapSelectedPair();
  if (model) model->meshDirty = true;
  stepShownAnimAgain();
  refreshSelectedVisualAid();
}

void NikInterpolator::update() {
  const int m = valuesPerKey();
  for (M_<Vec3<float>>* polygon : {&longPolygon, &shortPolygon, &workingPolygon}) polygon->resize(m / 2);
}

bool NikInterpolator::setup(Art& part, Anim& anim) {
  // Binding comes first so that a refusal leaves the track untouched.
  if (!bindTrack(anim, part, 0, *this, kNikTrack)) return false;
  calcLongOnly.value = true;
  model = part.model;
  buildChain(part);
  const Vec3<float> j = part.worldCentre;
  const Vec3<float> d = chain.count ? chain[unsigned(chain.count - 1)]->worldCentre - j : Vec3<float>{};
  const float length = d.length();
  // For a chain end 10 along x from the joint, the middle point lies at x 4.5 and z 20 from the
  // joint, the end point at x 9.
  const Vec3<float> middle = j + scaled(d, 0.45f) + Vec3<float>{0, 0, 2 * length};
  const Vec3<float> end = j + scaled(d, 0.9f);
  const Vec3<float> block[6] = {j, j, middle, middle, end, end};
  keyValue.value.resize(0);
  // The same block goes in twice, so the pose is constant between keys 0 and 1: 12 values over 2
  // keys make 6 per key, or 3 pairs, matching the 3 weights and, for a quadratic curve, 6 knots.
  for (int k = 0; k < 2; ++k)
    for (const Vec3<float>& v : block) keyValue.value.append(v);
  key.value = {0, 1};
  weight.value = {1, 1, 1};
  knot.value = {0, 0, 0, 1, 1, 1};
  update();
  return true;
}

void NikInterpolator::buildChain(Art& part) {
  chain.resize(0);
  if (part.ik.value && part.parentPart) chain.append(part.parentPart);
  for (Art* p = &part; p;) {
    chain.append(p);
    p->nikInterpolator = this;
    // With the parent already listed, the count is 2 at the first part, so a pinned start ends the
    // chain at once; without it, the chain runs on past a pinned start.
    if (p->rh.value || (p->pin.value && chain.count > 1)) break;
    Art* child = nullptr;
    p->forEachChild([&](Art& c) {
      if (!child) child = &c;
    });
    p = child;
  }
}

void NikInterpolator::evaluate(float fraction) {
  const int m = valuesPerKey();
  current.resize(m);
  const M_<float>& keys = key.value;
  if (keys.count < 2 || fraction < keys[0u]) return;
  int i = 0;
  while (i < keys.count - 2 && fraction >= keys[unsigned(i + 1)]) ++i;
  const float span = keys[unsigned(i + 1)] - keys[unsigned(i)];
  // With keys 0, 0.5 and 1, a fraction of 0.75 gives i = 1 and t = 0.5. The span test avoids
  // dividing by zero for keys at one time, and the clamp below holds the last key's values beyond
  // its time.
  float t = span <= 0.0000001f ? 1.0f : (fraction - keys[unsigned(i)]) / span;
  if (t > 1) t = 1;
  const M_<Vec3<float>>& v = keyValue.value;
  for (int j = 0; j < m; ++j) {
    const Vec3<float>& a = v[unsigned(m * i + j)];
    const Vec3<float>& b = v[unsigned(m * (i + 1) + j)];
    current[unsigned(j)] = a + scaled(b - a, t);
  }
}

void NikInterpolator::prepare(float fraction, Art& part) {
  model = part.model;
  if (model) {
    // Keeps a repeated prepare from queuing the track twice.
    bool listed = false;
    for (Node* pending : model->pendingNikInterpolators) listed = listed || pending == this;
    if (!listed) model->pendingNikInterpolators.append(this);
  }
  buildChain(part);
  evaluate(fraction);
  if (model) model->ikPending = true;
}

void NikInterpolator::writeKey(float t, const Vec3<float>& p, int k, int m, int side) {
  M_<float>& keys = key.value;
  M_<Vec3<float>>& values = keyValue.value;
  int b = 2 * k + side;
  int index = 0;
  if (keys.count == 0) {
    keys.append(t);
    values.resize(m);
  } else {
    for (index = 0; index < keys.count; ++index) {
      if (std::fabs(keys[unsigned(index)] - t) < kSameTime) break;
      if (keys[unsigned(index)] - t > kSameTime) {
        // The block is copied first because each insert shifts the values being read.
        M_<Vec3<float>> copied;
        for (int j = 0; j < m; ++j) copied.append(values[unsigned(m * index + j)]);
        for (int j = 0; j < m; ++j) values.insert(m * index + j, copied[unsigned(j)]);
        keys.insert(index, t);
        break;
      }
    }
    if (index == keys.count) {
      keys.append(t);
      for (int j = 0; j < m; ++j) values.append(Vec3<float>{0, 0, 0});
    }
    // With 6 values per key, the short point of pair 1 at key index 1 is value 3 + 6 = 9.
    b += m * index;
  }
  values[unsigned(b)] = p;
  M_<int>& indices = *fieldInts();
  indices[0u] = index;
  indices[1u] = b;
  update();
}

void NikInterpolator::selectKey(float t, int k, int m) {
  const M_<float>& keys = key.value;
  int index = 0;
  // A time past the last key leaves index at keys.count, and the value index then lies outside the
  // values, which the snap methods refuse.
  while (index < keys.count && !(std::fabs(keys[unsigned(index)] - t) < kSameTime || keys[unsigned(index)] > t))
    ++index;
  M_<int>& indices = *fieldInts();
  indices[0u] = index;
  indices[1u] = 2 * k + selectShortFlag + m * index;
}

void NikInterpolator::keyCurrentPairs(float t) {
  const int m = current.count;
  // The first write creates the key if needed and the others find it by time. Ending with pair 0,
  // side 1 leaves that short point selected.
  for (int pair = m / 2 - 1; pair >= 0; --pair) {
    writeKey(t, current[unsigned(2 * pair)], pair, m, 0);
    writeKey(t, current[unsigned(2 * pair + 1)], pair, m, 1);
  }
}

bool NikInterpolator::snapSelectedPoint(const Vec3<float>& p) {
  const M_<int>& indices = *fieldInts();
  if (indices.count < 2) return false;
  const int v = indices[1u] + (indices[1u] % 2 != 0);
  if (v < 0 || v >= keyValue.value.count) return false;
  keyValue.value[unsigned(v)] = p;
  return true;
}

void NikInterpolator::snapSelectedPair() {
  const M_<int>& indices = *fieldInts();
  if (indices.count < 2) return;
  const int v = indices[1u];
  M_<Vec3<float>>& values = keyValue.value;
  if (v < 0 || v >= values.count) return;
  if (v % 2 == 0) {
    if (v + 1 < values.count) values[unsigned(v + 1)] = values[unsigned(v)];
  } else {
    values[unsigned(v)] = values[unsigned(v - 1)];
  }
}

Anim* NikInterpolator::deleteSelectedKey() {
  auto* anim = dynamic_cast<Anim*>(activeAnimation());
  if (!anim) return nullptr;
  const int m = valuesPerKey();
  const M_<int>& indices = *fieldInts();
  // Value 9 with 6 per key is 9 % 6 = 3, hence pair 1; -1 stands for no usable selection.
  const int pair = m > 0 && indices.count > 1 ? (indices[1u] % m) / 2 : -1;
  if (pair < 0 || 2 * pair + 1 >= m || pair >= weight.value.count) {
    appendDebugLog("NikInterpolator: no selected control point to remove");
    return nullptr;
  }
  M_<Vec3<float>>& values = keyValue.value;
  // Blocks go last to first so that the offsets of earlier blocks stay valid; the second erase
  // hits the short point, which has moved into the long point's place.
  for (int block = values.count / m - 1; block >= 0; --block) {
    values.erase(block * m + 2 * pair);
    values.erase(block * m + 2 * pair);
  }
  weight.value.erase(pair);
  makeIntegerClampedKnots(weight.value.count, knot.value);
  update();
  anim->evaluateOnce = 1;
  return anim;
}

void NikInterpolator::copyKeys(double t0, double t1, Node* target, int) {
  const int copiedTracks = g_poseClipboard.fieldIds.count;
  const int m = valuesPerKey();
  copyKeyList(key.value, keyValue.value, m, t0, t1, target, PoseClipboard::kNikTrack);
  // A grown fieldIds shows that copyKeyList added a track; a count without a track would put the
  // paste out of step.
  if (g_poseClipboard.fieldIds.count != copiedTracks) g_poseClipboard.counts.append(m);
}

void NikInterpolator::deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap) {
  deleteKeyList(key.value, keyValue.value, valuesPerKey(), t0, t1, beginEdge, endEdge);
  if (closeGap) closeDeletedGap(t0, t1, beginEdge);
}

void NikInterpolator::shiftKeys(double at, double to, bool inclusive) {
  shiftKeyTimes(key.value, at, to, inclusive);
}

void NikInterpolator::rescaleKeys(double a, double b) {
  rescaleKeyTimes(key.value, a, b);
}

void NikInterpolator::drawKeys(const KeyStrip& strip, Node* target, Field*) {
  if (strip.filter && !strip.filter->nik.value) return;
  drawKeyList(strip, key.value, trackColourOf(target));
}

bool NikInterpolator::hitKey(const KeyClick& click, float fraction) {
  return hitKeyList(key.value, click, fraction);
}

void NikInterpolator::setKeyTime(int* keyIndex, float time) {
  sortKeyList(key.value, keyValue.value, valuesPerKey(), keyIndex, time);
}
