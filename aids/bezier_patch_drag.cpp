// Dragging a control point of a Bezier patch. Where four cells meet at a linked corner, the corner's
// copies move together with their edge handles, the handles stay smooth across the corner and every
// cell's corner stays a parallelogram; any other point follows the pointer, and where it lies on a
// seam between two cells the handles across the seam stay mirrored through the corner.

#include "aids/bezier_patch_drag.h"

#include <cmath>

#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "core/node_type_ids.h"
#include "effects/bezier_patch.h"
#include "nurbs/point_math.h"

namespace {

float dot(const Vec3<float>& a, const Vec3<float>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The unit vector along v; false (and v left) when v has no length to speak of.
bool unitOf(const Vec3<float>& v, Vec3<float>& unit) {
  const float length = v.length();
  if (!(length > 1e-12f)) return false;
  unit = divided(v, length);
  return true;
}

// The 16 point indices around link k: per cell, in the link's order, the cell's copy of the corner,
// its edge handle shared with the previous cell, its diagonal point and its edge handle shared with
// the next cell. Entries outside the patch's lists throw the list.
struct LinkPoints {
  int index[16];
};

LinkPoints linkPoints(BezierPatch& patch, int k) {
  LinkPoints out{};
  const M_<int>& link = patch.link.value;
  for (int g = 0; g < 4; ++g) {
    const int entry = 4 * k + g;
    const int corner = link[unsigned(entry)];
    const int cell = patch.linkPatch[unsigned(entry)];
    const int next = patch.linkPatch[unsigned(4 * k + (g + 1) % 4)];
    const int start = patch.patchStart[unsigned(cell)];
    const Vec2<float> size = patch.dim.value[unsigned(cell)];
    const int du = int(size.x), dv = int(size.y);
    const int r = (corner - start) / du, c = (corner - start) % du;
    const int dr = r == 0 ? 1 : -1, dc = c == 0 ? 1 : -1;
    const int alongU = start + r * du + c + dc;
    const int alongV = start + (r + dr) * du + c;
    // A neighbour beside along u shares the cell's edge along v, whose handle is the one along v.
    const bool nextBesideAlongU = patch.zone.value[unsigned(next)].x != patch.zone.value[unsigned(cell)].x;
    out.index[4 * g] = corner;
    out.index[4 * g + 1] = nextBesideAlongU ? alongU : alongV;
    out.index[4 * g + 2] = start + (r + dr) * du + c + dc;
    out.index[4 * g + 3] = nextBesideAlongU ? alongV : alongU;
    if (dv < 2 || du < 2) throw &patch.dim.value;
  }
  return out;
}

// The second copy of each edge handle: 15 of 1, 5 of 3, 9 of 7, 13 of 11.
constexpr int kHandles[4] = {1, 3, 7, 11};
constexpr int kCopies[4] = {15, 5, 9, 13};

// The rotation about `axis` (unit) by the angle whose cosine and sine are given, applied to v.
Vec3<float> turned(const Vec3<float>& v, const Vec3<float>& axis, float cosine, float sine) {
  const Vec3<float> along = scaled(axis, dot(axis, v) * (1 - cosine));
  return plus(plus(scaled(v, cosine), scaled(cross(axis, v), sine)), along);
}

// Handles 1 and 7 across the corner, square to the line of handle 3, handle 11 on that line beyond
// the corner, each at its distance; then each cell's diagonal makes its corner a parallelogram.
void smoothLink(M_<Vec3<float>>& p, const LinkPoints& link) {
  const int* at = link.index;
  const Vec3<float> c = p[unsigned(at[0])];
  const Vec3<float> h1 = p[unsigned(at[1])], h3 = p[unsigned(at[3])];
  Vec3<float> n, d, back;
  if (unitOf(cross(minus(c, h3), minus(h1, h3)), n) && unitOf(cross(n, minus(c, h3)), d) &&
      unitOf(minus(c, h3), back)) {
    const auto distance = [&](int position) { return minus(p[unsigned(at[position])], c).length(); };
    p[unsigned(at[1])] = plus(c, scaled(d, distance(1)));
    p[unsigned(at[7])] = minus(c, scaled(d, distance(7)));
    p[unsigned(at[11])] = plus(c, scaled(back, distance(11)));
  }
  for (int h = 0; h < 4; ++h) p[unsigned(at[kCopies[h]])] = p[unsigned(at[kHandles[h]])];
  for (int g = 0; g < 4; ++g) {
    const Vec3<float> corner = p[unsigned(at[4 * g])];
    p[unsigned(at[4 * g + 2])] = plus(p[unsigned(at[4 * g + 1])], minus(p[unsigned(at[4 * g + 3])], corner));
  }
}

// The corner's four copies take the point and its edge handles its offset.
void moveLinkedCorner(M_<Vec3<float>>& p, const LinkPoints& link, const Vec3<float>& to) {
  const int* at = link.index;
  const Vec3<float> offset = minus(to, p[unsigned(at[0])]);
  for (int position : {0, 4, 8, 12}) p[unsigned(at[position])] = to;
  for (int position : kHandles) p[unsigned(at[position])] = plus(p[unsigned(at[position])], offset);
  p[unsigned(at[5])] = p[unsigned(at[3])];
}

// Both copies of the edge handle take the point; the other handles turn about the corner as it did.
void moveLinkedHandle(M_<Vec3<float>>& p, const LinkPoints& link, int moved, const Vec3<float>& to) {
  const int* at = link.index;
  const Vec3<float> c = p[unsigned(at[0])];
  const Vec3<float> from = minus(p[unsigned(at[kHandles[moved]])], c);
  const Vec3<float> onto = minus(to, c);
  p[unsigned(at[kHandles[moved]])] = to;
  p[unsigned(at[kCopies[moved]])] = to;
  Vec3<float> a, b, axis;
  if (!unitOf(from, a) || !unitOf(onto, b) || !unitOf(cross(a, b), axis)) return;
  const float cosine = dot(a, b), sine = cross(a, b).length();
  for (int h = 0; h < 4; ++h) {
    if (h == moved) continue;
    const Vec3<float> v = minus(p[unsigned(at[kHandles[h]])], c);
    p[unsigned(at[kHandles[h]])] = plus(c, turned(v, axis, cosine, sine));
    p[unsigned(at[kCopies[h]])] = p[unsigned(at[kHandles[h]])];
  }
}

// Applies the link rules when the point is a corner copy or an edge handle of a link; false when it
// belongs to none.
bool moveLinkedPoint(BezierPatch& patch, int sel, const Vec3<float>& to) {
  M_<Vec3<float>>& p = patch.point.value;
  const int links = patch.link.value.count / 4;
  for (int k = 0; k < links; ++k) {
    const LinkPoints link = linkPoints(patch, k);
    for (int position = 0; position < 16; ++position) {
      if (link.index[position] != sel) continue;
      if (position % 4 == 0) {
        moveLinkedCorner(p, link, to);
      } else if (position % 4 == 2) {
        continue;
      } else {
        int moved = 0;
        while (kHandles[moved] != position && kCopies[moved] != position) ++moved;
        moveLinkedHandle(p, link, moved, to);
      }
      smoothLink(p, link);
      return true;
    }
  }
  return false;
}

// A seam point between two neighbouring cells: the handle a before it and the corner copy b in the
// first cell, the corner copy c and the handle d after it in the second.
struct SeamGroup {
  int a, b, c, d;
};

// Every seam point of the cell layout: along each column boundary between a cell and the cell to
// its right with as many rows, one group per row; along each row boundary between a cell and the
// cell above it with as many columns, one group per column. Cells of fewer than two points across
// the boundary have no handles and give none.
void appendSeamGroups(const BezierPatch& patch, M_<SeamGroup>& groups) {
  const int w = patch.gridWidth, h = patch.gridHeight;
  const auto cellAt = [&](int x, int y) { return patch.zoneMap[unsigned(y * w + x)]; };
  const auto sizeOf = [&](int cell, int& du, int& dv) {
    const Vec2<float> size = patch.dim.value[unsigned(cell)];
    du = int(size.x);
    dv = int(size.y);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int p = cellAt(x, y);
      if (p < 0) continue;
      int du, dv;
      sizeOf(p, du, dv);
      const int s = patch.patchStart[unsigned(p)];
      if (const int q = x + 1 < w ? cellAt(x + 1, y) : -1; q >= 0) {
        int qu, qv;
        sizeOf(q, qu, qv);
        const int t = patch.patchStart[unsigned(q)];
        if (qv == dv && du >= 2 && qu >= 2)
          for (int r = 0; r < dv; ++r)
            groups.append({s + r * du + du - 2, s + r * du + du - 1, t + r * qu, t + r * qu + 1});
      }
      if (const int q = y + 1 < h ? cellAt(x, y + 1) : -1; q >= 0) {
        int qu, qv;
        sizeOf(q, qu, qv);
        const int t = patch.patchStart[unsigned(q)];
        if (qu == du && dv >= 2 && qv >= 2)
          for (int c = 0; c < du; ++c) groups.append({s + (dv - 2) * du + c, s + (dv - 1) * du + c, t + c, t + du + c});
      }
    }
}

Vec3<float> reflected(const Vec3<float>& through, const Vec3<float>& p) {
  return plus(through, minus(through, p));
}

// After point moved by offset, each seam group it belongs to (the last group first) keeps its two
// handles mirrored through the corner: a moved handle sets the other, a moved corner copy takes the
// other copy and the other cell's handle along and sets its own cell's handle from them. (Also
// spelled BezierPatch::mirrorSeamHandles.)
void mirrorSeamHandles(BezierPatch& patch, int moved, const Vec3<float>& offset) {
  M_<SeamGroup> groups;
  appendSeamGroups(patch, groups);
  M_<Vec3<float>>& p = patch.point.value;
  const auto at = [&](int index) -> Vec3<float>& { return p[unsigned(index)]; };
  for (int g = groups.count - 1; g >= 0; --g) {
    const SeamGroup k = groups.data[g];
    if (moved == k.a) {
      at(k.d) = reflected(at(k.c), at(k.a));
    } else if (moved == k.d) {
      at(k.a) = reflected(at(k.c), at(k.d));
    } else if (moved == k.b) {
      at(k.c) = at(k.b);
      at(k.d) = plus(at(k.d), offset);
      at(k.a) = reflected(at(k.c), at(k.d));
    } else if (moved == k.c) {
      at(k.b) = at(k.c);
      at(k.a) = plus(at(k.a), offset);
      at(k.d) = reflected(at(k.b), at(k.a));
    }
  }
}

// A point of a linked corner follows the link rules; any other point is written and the handles
// across the seams it lies on are mirrored after it.
void dragBezierPatchPoint(Node& node, const Vec3<float>& view) {
  auto& patch = static_cast<BezierPatch&>(node);
  const int sel = selectedHandle(patch);
  const Vec3<float> world = viewToWorldPoint(view);
  if (!patch.valid()) {
    patch.point.value[unsigned(sel)] = world;
  } else if (!moveLinkedPoint(patch, sel, world)) {
    Vec3<float>& point = patch.point.value[unsigned(sel)];
    const Vec3<float> offset = minus(world, point);
    point = world;
    mirrorSeamHandles(patch, sel, offset);
  }
  patch.update();
  finishHandleDrag(patch);
}

}  // namespace

void updateBezierPatchAcrossCells(BezierPatch& patch) {
  if (!patch.valid()) return;
  const M_<int>* selection = patch.fieldInts();
  if (!selection || selection->count == 0) return;
  const int sel = selection->data[0];
  M_<Vec3<float>>& points = patch.point.value;
  if (sel < 0 || sel >= points.count) return;
  M_<Vec3<float>> before = points;
  mirrorSeamHandles(patch, sel, Vec3<float>{0, 0, 0});
  bool changed = false;
  for (int i = 0; i < points.count && !changed; ++i) changed = !(points.data[i] == before.data[i]);
  if (!changed) return;
  patch.update();
  finishHandleDrag(patch);
}

void addBezierPatchDrag(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::BezierPatch), AidOperations{.drag = dragBezierPatchPoint});
}
