/*
 * The morph track's key operations are carried out by handing its parallel lists to shared
 * key-list helpers. The length of cpIndex goes along wherever key values are touched, because it
 * is the number of offsets in one key's block, so key, keyValue and cpIndex must agree before a
 * call. Shifting and rescaling change key times alone.
 */
#include "nodes/cp_morpher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nodes/export_options.h"
#include "nodes/key_deletion.h"

void CPMorpher::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  leaveParentList(parentList, parentIndex);
}

// The move runs from the last element down so that no element is overwritten before it has been
// moved. With n = 2, k = 1 and six elements, indices 5 to 2 go to 7 to 4, and slots 2 and 3 open.
// The product is taken in 64 bits so that a large n * k cannot overflow.
void insertSpace(int n, M_<Vec3<float>>& list, int k) {
  const int oldCount = list.count;
  list.grow(n);
  const std::int64_t from = std::max<std::int64_t>(std::int64_t(n) * k, 0);
  for (std::int64_t i = std::int64_t(oldCount) - 1; i >= from; --i) list.data[i + n] = list.data[i];
}

// ---------------------------------------------------------------------------------------------
// Track operations

void CPMorpher::copyKeys(double t0, double t1, Node* target, int) {
  const int copiedTracks = g_poseClipboard.fieldIds.count;
  copyKeyList(key.value, keyValue.value, cpIndex.value.count, t0, t1, target, PoseClipboard::kMorphTrack);
  // An unchanged field id count means the helper recorded no track, so the point list must stay
  // out of the count stream.
  if (g_poseClipboard.fieldIds.count == copiedTracks) return;
  g_poseClipboard.counts.append(cpIndex.value.count);
  for (int point : cpIndex.value) g_poseClipboard.counts.append(point);
}

void CPMorpher::deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap) {
  deleteKeyList(key.value, keyValue.value, cpIndex.value.count, t0, t1, beginEdge, endEdge);
  if (closeGap) closeDeletedGap(t0, t1, beginEdge);
}

void CPMorpher::shiftKeys(double at, double to, bool inclusive) {
  shiftKeyTimes(key.value, at, to, inclusive);
}

void CPMorpher::rescaleKeys(double a, double b) {
  rescaleKeyTimes(key.value, a, b);
}

void CPMorpher::deleteKeyAt(float time) {
  deleteKeyBlockAtTime(time, key.value, keyValue.value, cpIndex.value.count, elementIndices, Vec3<float>{0, 0, 0});
}

void CPMorpher::drawKeys(const KeyStrip& strip, Node* target, Field*) {
  if (showsMorphKeys(strip, target)) drawKeyList(strip, key.value, trackColourOf(target));
}

bool CPMorpher::hitKey(const KeyClick& click, float fraction) {
  return hitKeyList(key.value, click, fraction);
}

void CPMorpher::setKeyTime(int* keyIndex, float time) {
  sortKeyList(key.value, keyValue.value, cpIndex.value.count, keyIndex, time);
}
