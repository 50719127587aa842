// Control-point morph keys: recording offsets of dragged control points into a CPMorpher, and
// adding the offsets interpolated at the morpher's fraction to the control points of a part.

#include <cmath>

#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/interpolate.h"
#include "nurbs/nurbs_patch.h"

namespace {

// Key times closer together than this count as the same key.
constexpr float kSameKeyTime = 0.000001f;

}  // namespace

// Values lie in blocks of m offsets, one block per key in time order, so point j at key i is at m
// * i + j. Key times stay ascending.
void CPMorpher::findOrInsertKey(float t, const Vec3<float>& v, int j, int m) {
  M_<float>& keys = key.value;
  M_<Vec3<float>>& values = keyValue.value;
  if (keys.count == 0) {
    keys.append(t);
    values.resize(m);
    values[unsigned(j)] = v;
    return;
  }
  int index = keys.count;
  bool existing = false;
  for (int i = 0; i < keys.count; ++i) {
    if (std::fabs(t - keys.data[i]) < kSameKeyTime) {
      index = i;
      existing = true;
      break;
    }
    // The first later key marks the insertion place: with keys 0 and 1, a time of 0.5 gives index
    // 1. Without one, the new key goes at the end.
    if (keys.data[i] - t > kSameKeyTime) {
      index = i;
      break;
    }
  }
  if (!existing) {
    insertSpace(m, values, index);
    keys.insert(index, t);
  }
  values[unsigned(m * index + j)] = v;
  elementIndices[0] = index;
}

void CPMorpher::captureKey(int& cursor, int point, float t, const Vec3<float>& v, int& m) {
  if (key.value.count == 0) {
    // Starts with two keys because applyCPMorpherToPart ignores a morph with fewer.
    key.value = {0, 1};
    keyValue.value.resize(2 * m);
  }
  // Saved first, because insertPointSlot advances the cursor past the new column. It also raises
  // m, so findOrInsertKey works with the enlarged blocks.
  const int column = cursor;
  insertPointSlot(cursor, point, cpIndex.value, m, key.value.count, keyValue.value);
  findOrInsertKey(t, v, column, m);
}

// Adds to the control points in place, so a second call without restoring them would add the
// offsets twice.
void applyCPMorpherToPart(CPMorpher& morpher, Art& part) {
  const M_<float>& keys = morpher.key.value;
  const M_<int>& points = morpher.cpIndex.value;
  M_<Vec3<float>>& values = morpher.keyValue.value;
  const int m = points.count;
  if (keys.count < 2 || m == 0) return;
  const KeySpan span = findKeySpan(keys, morpher.fraction);
  if (span.first) return;
  for (int j = 0; j < m; ++j) {
    const Vec3<float> offset = blendKeyValues(values[unsigned(m * span.index + j)],
                                              values[unsigned(m * (span.index + 1) + j)], span.t);
    const ControlPoint& reference = part.allottedPoints[unsigned(points.data[j])];
    auto* patch = dynamic_cast<NurbsPatch*>(reference.node);
    if (!patch) continue;
    Vec3<float>& p = patch->point.at(reference.index);
    p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
  }
}

void CPMorpherPart::apply() {
  if (morpher && part) applyCPMorpherToPart(*morpher, *part);
}
