// The length arrows of the ring build's rings and the bendy lathe's rings and spine: each node keeps its
// parallel lists consistent itself instead of taking the plain growth rules of the element selectors.

#include <algorithm>

#include "builds/bendy_lathe.h"
#include "builds/ring_build.h"
#include "core/node_type_declaration.h"
#include "nodes/interpolate.h"
#include "nurbs/knots.h"
#include "nurbs/point_math.h"

namespace {

Vec2<float> lerp2(const Vec2<float>& a, const Vec2<float>& b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

int groupOf(Node& node, int field) {
  return node.propertiesAt(field).group;
}

// The current element of a group, kept inside [0, count - 1] (0 for an empty list).
int currentElement(Node& node, int group, int count) {
  return std::clamp(node.fieldInt(group), 0, std::max(count - 1, 0));
}

void select(Node& node, int group, int index) {
  int i = std::max(index, 0);
  node.setFieldInt(group, i);
}

// The index in the ownership list of the entry that hands ring r to its part; -1 past them all.
int ownershipEntryOfRing(const M_<int>& ownership, int r) {
  int end = 0;
  for (int k = 0; k < ownership.count; ++k) {
    end += std::max(ownership.data[k], 0);
    if (r < end) return k;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RingBuild

bool RingBuild::changeGroupLength(int firstField, int part) {
  if (field(firstField) != &scaleX) return false;
  const int count = scaleX.value.count;
  if (scaleZ.value.count < count || orientation.value.count < count || location.value.count < count)
    return false;  // the plain rules even out an uneven ring list
  const int group = groupOf(*this, firstField);
  if (count == 0) {
    if (part == 0) return true;
    appendFirstRing();
    select(*this, group, 0);
    return true;
  }
  const int i = currentElement(*this, group, count);
  const int owner = ownershipEntryOfRing(ownership.value, i);
  if (part == 0) {
    removeRing(i);
    if (owner >= 0) ownership.value.data[owner] = std::max(ownership.value.data[owner] - 1, 0);
    select(*this, group, std::min(i, scaleX.value.count - 1));
    return true;
  }
  const int added = insertRingsBefore(i + 1 < count ? i + 1 : i);
  if (owner >= 0) ownership.value.data[owner] += added;
  return true;
}

void RingBuild::appendFirstRing() {
  scaleX.value.append({0.25f, 0.25f});
  scaleZ.value.append({0.25f, 0.25f});
  orientation.value.append(Rotation{0, 0, 1, 0});
  location.value.append({0, 0.5f, 0});
}

void RingBuild::removeRing(int i) {
  if (scaleX.value.count == 1) {
    scaleX.value.resize(0);
    scaleZ.value.resize(0);
    orientation.value.resize(0);
    location.value.resize(0);
    return;
  }
  scaleX.value.erase(i);
  scaleZ.value.erase(i);
  orientation.value.erase(i);
  location.value.erase(i);
}

// numOfRingsToInsert rings evenly between rings d - 1 and d, the orientations blended on the sphere;
// the last of them becomes the current ring. A single ring is copied once, after itself.
int RingBuild::insertRingsBefore(int d) {
  const int group = groupOf(*this, fieldIndex(&scaleX));
  if (scaleX.value.count == 1) {
    scaleX.value.append(scaleX.value.data[0]);
    scaleZ.value.append(scaleZ.value.data[0]);
    orientation.value.append(orientation.value.data[0]);
    location.value.append(location.value.data[0]);
    select(*this, group, 1);
    return 1;
  }
  const int n = std::max(numOfRingsToInsert.value, 1);
  const Vec2<float> fromX = scaleX.value.data[d - 1], toX = scaleX.value.data[d];
  const Vec2<float> fromZ = scaleZ.value.data[d - 1], toZ = scaleZ.value.data[d];
  const Rotation fromTurn = orientation.value.data[d - 1], toTurn = orientation.value.data[d];
  const Vec3<float> from = location.value.data[d - 1], to = location.value.data[d];
  for (int k = 1; k <= n; ++k) {
    const float f = float(k) / float(n + 1);
    scaleX.value.insert(d - 1 + k, lerp2(fromX, toX, f));
    scaleZ.value.insert(d - 1 + k, lerp2(fromZ, toZ, f));
    orientation.value.insert(d - 1 + k, blendKeyValues(fromTurn, toTurn, f));
    location.value.insert(d - 1 + k, lerp(from, to, f));
  }
  select(*this, group, d - 1 + n);
  return n;
}

// ---------------------------------------------------------------------------------------------
// BendyLathe

namespace {

// A ring between the current one and the next (before the last when the last is current).
void insertRing(BendyLathe& lathe, int group) {
  M_<float>& radius = lathe.radius.value;
  M_<float>& at = lathe.at.value;
  if (radius.count < 2 || at.count < radius.count) return;
  const int i = currentElement(lathe, group, radius.count);
  const int k = i < radius.count - 1 ? i + 1 : i;
  radius.insert(k, midpoint(radius.data[k - 1], radius.data[k]));
  at.insert(k, midpoint(at.data[k - 1], at.data[k]));
  select(lathe, group, k);
}

void removeRing(BendyLathe& lathe, int group) {
  M_<float>& radius = lathe.radius.value;
  if (radius.count <= 2) return;
  const int i = currentElement(lathe, group, radius.count);
  radius.erase(i);
  if (i < lathe.at.value.count) lathe.at.value.erase(i);
  select(lathe, group, std::min(i, radius.count - 1));
}

// A spine point halfway between the current design point and the next, weight 1.
void insertSpinePoint(BendyLathe& lathe, int group) {
  M_<Vec3<float>>& design = lathe.designPoint.value;
  const int count = design.count;
  if (count < 2 || lathe.point.value.count != count || lathe.weight.value.count != count) return;
  const int i = currentElement(lathe, group, count);
  const int k = i < count - 1 ? i + 1 : i;
  const Vec3<float> middle = midpoint(design.data[k - 1], design.data[k]);
  design.insert(k, middle);
  lathe.point.value.insert(k, middle);
  lathe.weight.value.insert(k, 1.0f);
  int order = lathe.order.value;
  remakeKnotVectorFrom(count, lathe.knot.value, count + 1, order);
  lathe.order.value = order;
  select(lathe, group, k);
}

void removeSpinePoint(BendyLathe& lathe, int group) {
  const int count = lathe.point.value.count;
  if (count <= std::max(lathe.order.value, 2) || lathe.weight.value.count != count ||
      lathe.designPoint.value.count != count)
    return;
  const int i = currentElement(lathe, group, count);
  lathe.point.value.erase(i);
  lathe.designPoint.value.erase(i);
  lathe.weight.value.erase(i);
  int order = lathe.order.value;
  remakeKnotVectorFrom(count, lathe.knot.value, count - 1, order);
  lathe.order.value = order;
  select(lathe, group, std::min(i, count - 2));
}

}  // namespace

bool BendyLathe::changeGroupLength(int firstField, int part) {
  const int group = groupOf(*this, firstField);
  if (field(firstField) == &radius)
    part == 1 ? insertRing(*this, group) : removeRing(*this, group);
  else if (field(firstField) == &point)
    part == 1 ? insertSpinePoint(*this, group) : removeSpinePoint(*this, group);
  update();
  refreshSelectedVisualAid();
  return true;
}
