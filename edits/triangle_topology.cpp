// The topology edits: SwapTriDivide, SplitTri and GenPoly. Each checks its list against the mesh it
// meets before it changes anything.

#include "edits/triangle_topology.h"

#include <cstdint>

#include "edits/part_corners.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"

namespace {

// The corners of the parts before the part in flat order, and of the part and those after it.
struct CornerSpan {
  int64_t before = 0;
  int64_t from = 0;
};

CornerSpan cornerSpanOf(Art& part) {
  const M_<Art*>& flat = flatPartsOf(part);
  CornerSpan span;
  for (int i = 0; i < flat.count; ++i)
    (i < part.flatIndex ? span.before : span.from) += 3LL * flat.data[i]->triangles.count;
  return span;
}

// Every entry resolves inside the model when the model has grown by `growth` corners.
void checkCornersInModel(M_<int>& list, Art& part, int64_t growthPerEntry) {
  const CornerSpan span = cornerSpanOf(part);
  for (int i = 0; i < list.count; ++i) {
    const int64_t grown = growthPerEntry * i;
    if (list.data[i] < -(span.before + grown) || list.data[i] >= span.from + grown) throw &list;
  }
}

// The owner with the smallest flat index; an earlier corner wins a tie.
Art* homeOf(const S_Triangle& triangle) {
  return &firstOwner(triangle);
}

void listHomeWithOwners(const S_Triangle& triangle, Art& home) {
  for (const S_Corner& corner : triangle.corners) addUser(cornerOwner(corner), home);
}

// Moves the triangle to its first owner when it is held elsewhere; its index in the new holder.
void rehome(Art& holder, int t) {
  const S_Triangle triangle = holder.triangles[unsigned(t)];
  Art& home = *homeOf(triangle);
  if (&home != &holder) Art::moveTriangle(t, holder, home);
  listHomeWithOwners(triangle, home);
}

Vec3<float> midpoint(const Vec3<float>& first, const Vec3<float>& second) {
  return {first.x - (first.x - second.x) * 0.5f, first.y - (first.y - second.y) * 0.5f,
          first.z - (first.z - second.z) * 0.5f};
}

const Vec3<float>& localPoint(const S_Corner& corner) {
  return cornerOwner(corner).coord.value[unsigned(corner.vertex)];
}

bool entryInList(Effect* effect, int index) {
  return index >= 0 && index < effect->entryCount();
}

bool vertexInOwner(const S_Corner& corner) {
  return corner.owner && corner.vertex >= 0 && corner.vertex < corner.owner->vertexCount();
}

}  // namespace

bool hasSplittableEntries(const Effect* effect) {
  return dynamic_cast<const ColorEffect*>(effect) || dynamic_cast<const TextureEffect*>(effect);
}

int appendMidpointEntry(Effect* effect, int first, int second, Art& owner) {
  if (auto* colours = dynamic_cast<ColorEffect*>(effect)) {
    M_<Color3f>& list = colours->color.value;
    const Color3f a = list[unsigned(first)], b = list[unsigned(second)];
    list.append(Color3f{a.r - (a.r - b.r) * 0.5f, a.g - (a.g - b.g) * 0.5f, a.b - (a.b - b.b) * 0.5f});
    return list.count - 1;
  }
  if (auto* texture = dynamic_cast<TextureEffect*>(effect)) {
    M_<Vec2<float>>& list = texture->texCoord.value;
    const Vec2<float> a = list[unsigned(first)], b = list[unsigned(second)];
    list.append(Vec2<float>{a.x - (a.x - b.x) * 0.5f, a.y - (a.y - b.y) * 0.5f});
    return list.count - 1;
  }
  throw &owner;
}

// ---------------------------------------------------------------------------
// SwapTriDivide

SwapTriDivide::SwapTriDivide() {
  setFields(&corner, &part, &setup);
}

bool SwapTriDivide::usesPart(Art* target, M_<Art*>&) {
  return target && part.value.get() == target;
}

void SwapTriDivide::doBuild() {
  Art* target = asPart(part.value.get());
  M_<int>& list = corner.value;
  if (!target || list.count == 0) return;
  if (list.count % 2 != 0) throw &list;
  checkCornersInModel(list, *target, 0);
  for (int i = 0; i + 1 < list.count; i += 2) {
    int a = list.data[i], b = list.data[i + 1];
    Art& holderA = target->resolveCornerPart(a);
    Art& holderB = target->resolveCornerPart(b);
    const int ta = a / 3, tb = b / 3;
    S_Triangle& triangleA = holderA.triangles.data[ta];
    S_Triangle& triangleB = holderB.triangles.data[tb];
    const S_Corner cornerA = triangleA.corners[a % 3], cornerB = triangleB.corners[b % 3];
    triangleA.corners[(a % 3 + 2) % 3] = cornerB;
    triangleB.corners[(b % 3 + 2) % 3] = cornerA;
    // Removing the triangle with the higher index first leaves the other's index as it was.
    if (&holderA == &holderB && ta == tb) {
      rehome(holderA, ta);
    } else if (&holderA == &holderB && ta < tb) {
      rehome(holderB, tb);
      rehome(holderA, ta);
    } else {
      rehome(holderA, ta);
      rehome(holderB, tb);
    }
  }
}

// ---------------------------------------------------------------------------
// SplitTri

SplitTri::SplitTri() {
  setFields(&corner, &part, &setup);
}

bool SplitTri::usesPart(Art* target, M_<Art*>&) {
  return target && part.value.get() == target;
}

void SplitTri::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target) return;
  Effect* effect = target->effectiveEffect;
  if (!hasSplittableEntries(effect)) throw this;
  M_<int>& list = corner.value;
  const int existing = target->triangles.count;
  // Each split adds one triangle; a corner of an existing triangle must name usable vertices and
  // entries (the corners a split writes are usable by construction).
  for (int i = 0; i < list.count; ++i) {
    const int c = list.data[i];
    if (c < 0 || c / 3 >= existing + i) throw &list;
    if (c / 3 >= existing) continue;
    const S_Triangle& triangle = target->triangles.data[c / 3];
    for (const S_Corner& end : {triangle.corners[c % 3], triangle.corners[(c % 3 + 1) % 3]})
      if (!vertexInOwner(end) || !entryInList(effect, end.effectIndex)) throw &list;
  }
  for (const int c : list) {
    S_Triangle& triangle = target->triangles.data[c / 3];
    const S_Corner a = triangle.corners[c % 3], b = triangle.corners[(c % 3 + 1) % 3];
    const S_Corner opposite = triangle.corners[(c % 3 + 2) % 3];
    const int vertex = target->vertexCount();
    target->coord.value.append(midpoint(localPoint(a), localPoint(b)));
    if (target->normal.value.count > 0) target->normal.value.append(Vec3<float>{0, 0, 0});
    const S_Corner middle{target, vertex, appendMidpointEntry(effect, a.effectIndex, b.effectIndex, *target)};
    triangle.corners[(c % 3 + 1) % 3] = middle;
    S_Triangle half;
    half.corners[0] = middle;
    half.corners[1] = b;
    half.corners[2] = opposite;
    target->triangles.append(half);
    addUser(*target, *target);
  }
}

// ---------------------------------------------------------------------------
// GenPoly

GenPoly::GenPoly() {
  setFields(&vertex, &part, &setup);
}

bool GenPoly::usesPart(Art* target, M_<Art*>&) {
  return target && part.value.get() == target;
}

namespace {

// The corner's colour copied into a new entry of its part's ColorEffect; 0 for a part without one.
int duplicatedColour(Art& holder, const S_Corner& corner) {
  auto* colours = dynamic_cast<ColorEffect*>(holder.effectiveEffect);
  if (!colours) return 0;
  M_<Color3f>& list = colours->color.value;
  list.append(Color3f(list[unsigned(corner.effectIndex)]));
  return list.count - 1;
}

}  // namespace

void GenPoly::doBuild() {
  Art* target = asPart(part.value.get());
  M_<int>& list = vertex.value;
  if (!target || list.count == 0) return;
  if (list.count % 3 != 0) throw &list;
  // A triple may name the corners of the triangles the triples before it made.
  checkCornersInModel(list, *target, 1);
  for (int i = 0; i + 2 < list.count; i += 3) {
    S_Triangle made;
    for (int k = 0; k < 3; ++k) {
      int index = list.data[i + k];
      Art& holder = target->resolveCornerPart(index);
      const S_Corner& found = holder.triangles.data[index / 3].corners[index % 3];
      made.corners[k] = {found.owner, found.vertex,
                         duplicateColors ? duplicatedColour(holder, found) : found.effectIndex};
    }
    Art& home = *homeOf(made);
    home.triangles.append(made);
    listHomeWithOwners(made, home);
  }
}
