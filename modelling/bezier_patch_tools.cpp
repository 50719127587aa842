#include "modelling/bezier_patch_tools.h"

#include "commands/selection_state.h"
#include "core/selection.h"
#include "effects/bezier_patch.h"
#include "ui/panel_refresh.h"
#include "view/geometry_2d.h"

namespace {

// The selection list, which must hold the selected point (0) and patch (3).
M_<int>& selectionOf(BezierPatch& node) {
  M_<int>* selection = node.fieldInts();
  if (selection->count < 4) throw selection;
  return *selection;
}

struct PatchSize {
  int columns = 0;
  int rows = 0;
};

// A patch outside dim throws the (writable) dim list.
PatchSize sizeOf(BezierPatch& node, int k) {
  const Vec2<float> d = node.dim.value[unsigned(k)];
  return {int(d.x), int(d.y)};
}

Vec3<float> reflected(const Vec3<float>& through, const Vec3<float>& p) {
  return {2 * through.x - p.x, 2 * through.y - p.y, 2 * through.z - p.z};
}

// One boundary segment: an end point of a row or column and its neighbour in that row or column.
struct Segment {
  int end = 0;
  int inner = 0;
};

// Every boundary segment of every patch, in the order the link tool scans them: patch by patch, the
// rows first (the start, then the end of each row), then the columns likewise.
M_<Segment> boundarySegments(BezierPatch& node) {
  M_<Segment> segments;
  for (int k = 0; k < node.dim.value.count; ++k) {
    const PatchSize s = sizeOf(node, k);
    const int f = bezierPatchFirstPoint(node, k);
    if (s.columns >= 2)
      for (int r = 0; r < s.rows; ++r) {
        segments.append({f + r * s.columns, f + r * s.columns + 1});
        segments.append({f + r * s.columns + s.columns - 1, f + r * s.columns + s.columns - 2});
      }
    if (s.rows >= 2)
      for (int c = 0; c < s.columns; ++c) {
        segments.append({f + c, f + s.columns + c});
        segments.append({f + (s.rows - 1) * s.columns + c, f + (s.rows - 2) * s.columns + c});
      }
  }
  return segments;
}

bool bothInside(const BezierPatch& node, const Segment& s, InsideTest inside) {
  return inside(node.point.value[unsigned(s.end)]) && inside(node.point.value[unsigned(s.inner)]);
}

// The partner of the segment ending at endPoint: the first segment inside with another end point.
// At most two segments end at one point (a corner's row and column), so it is among the first three.
// Its record goes on the link list with two places left for the caller: (_, _, end, inner).
bool findLinkPartner(int endPoint, const M_<Segment>& insideSegments, M_<int>& links) {
  for (int i = 0; i < insideSegments.count && i < 3; ++i) {
    const Segment& partner = insideSegments.data[i];
    if (partner.end == endPoint) continue;
    links.append(0).append(0).append(partner.end).append(partner.inner);
    return true;
  }
  return false;
}

// The node regenerated and the panels, handles and modified mark refreshed as after a field edit.
void regenerate(BezierPatch& node) {
  node.update();
  refreshAfterFieldChange(true);
}

BezierPatch* selectedBezierPatch() {
  return dynamic_cast<BezierPatch*>(selectedNodeIfAny());
}

bool isPointInViewRectangle(const Vec3<float>& p) {
  return isPointInSelectionRectangle(p);
}

}  // namespace

int bezierPatchFirstPoint(const BezierPatch& node, int k) {
  float first = 0;
  for (int i = 0; i < k; ++i) {
    const Vec2<float> d = node.dim.value[unsigned(i)];
    first += d.x * d.y;
  }
  return int(first);
}

void addMirroredPatch(BezierPatch& node) {
  M_<int>& selection = selectionOf(node);
  const int k = selection[3u];
  const PatchSize s = sizeOf(node, k);
  const int b = s.columns, e = s.rows;
  const int f = bezierPatchFirstPoint(node, k);
  const int g = selection[0u] - f;
  const M_<Vec3<float>>& p = node.point.value;
  if (b < 1 || e < 1) throw &node.dim.value;
  (void)p[unsigned(f + b * e - 1)];  // the whole patch lies in the list
  const bool weighted = node.weight.value.count == p.count;

  // The new patch's rows, as (mirror point, mirrored point) index pairs, in the order they go in.
  M_<int> through, from;
  const auto add = [&](int mirror, int source) {
    through.append(mirror);
    from.append(source);
  };
  const int column = ((g % b) + b) % b;
  if (g < b - 1) {
    for (int r = e - 1; r >= 0; --r)
      for (int c = 0; c < b; ++c) add(f + c, f + r * b + c);
  } else if (g > b * (e - 1)) {
    for (int r = e - 1; r >= 0; --r)
      for (int c = 0; c < b; ++c) add(f + (e - 1) * b + c, f + r * b + c);
  } else if (column > b / 2) {
    for (int r = 0; r < e; ++r)
      for (int c = b - 1; c >= 0; --c) add(f + r * b + b - 1, f + r * b + c);
  } else {
    for (int r = 0; r < e; ++r)
      for (int c = b - 1; c >= 0; --c) add(f + r * b, f + r * b + c);
  }
  for (int i = 0; i < through.count; ++i) {
    const Vec3<float> q = reflected(p.data[through.data[i]], p.data[from.data[i]]);
    node.point.value.append(q);
    if (weighted) {
      const float w = node.weight.value.data[from.data[i]];
      node.weight.value.append(w);
    }
  }
  const Vec2<float> size = node.dim.value.data[k];
  const Vec2<float> zone = node.zone.value[unsigned(k)];
  node.dim.value.append(size);
  node.zone.value.append(zone);
  node.update();
}

void deleteSelectedPatch(BezierPatch& node) {
  M_<int>& selection = selectionOf(node);
  const int k = selection[3u];
  const PatchSize s = sizeOf(node, k);
  (void)node.zone.value[unsigned(k)];
  const int first = bezierPatchFirstPoint(node, k);
  const int count = s.columns * s.rows;
  if (count < 0 || first + count > node.point.value.count) throw &node.point.value;
  const bool weighted = node.weight.value.count == node.point.value.count;

  node.point.value.eraseRange(first, count);
  if (weighted) node.weight.value.eraseRange(first, count);
  node.dim.value.erase(k);
  node.zone.value.erase(k);
  // Links are records of four points: a record naming a removed point goes, the others follow the
  // points after the patch down.
  M_<int>& links = node.link.value;
  M_<int> kept;
  for (int r = 0; r + 3 < links.count; r += 4) {
    bool intoPatch = false;
    for (int j = 0; j < 4; ++j) intoPatch |= links.data[r + j] >= first && links.data[r + j] < first + count;
    if (intoPatch) continue;
    for (int j = 0; j < 4; ++j) kept.append(links.data[r + j] >= first + count ? links.data[r + j] - count : links.data[r + j]);
  }
  links = kept;

  const int lastPatch = node.dim.value.count - 1;
  selection[3u] = k < lastPatch ? k : lastPatch;
  if (selection[3u] < 0) selection[3u] = 0;
  const int lastPoint = node.point.value.count - 1;
  if (selection[0u] > lastPoint) selection[0u] = lastPoint;
  if (selection[0u] < 0) selection[0u] = 0;
  node.update();
}

bool deleteSelectedBezierPoint(BezierPatch& node) {
  M_<int>& selection = *node.fieldInts();
  if (selection.count <= 3) return false;
  const int a = selection.data[0];
  if (a < 0 || a >= node.point.value.count) throw &node.point.value;
  const int patches = node.dim.value.count;
  if (a < bezierPatchFirstPoint(node, patches)) {
    const String text = String("The selected point of ") + node.name +
                        " belongs to one of its patches: change the patch's dim to remove a row or a column";
    refuseCommand(text.text());
    return false;
  }
  node.point.value.erase(a);
  if (a < node.weight.value.count) node.weight.value.erase(a);
  M_<int>& links = node.link.value;
  M_<int> kept;
  for (int r = 0; r + 3 < links.count; r += 4) {
    bool namesPoint = false;
    for (int j = 0; j < 4; ++j) namesPoint |= links.data[r + j] == a;
    if (namesPoint) continue;
    for (int j = 0; j < 4; ++j)
      kept.append(links.data[r + j] > a ? links.data[r + j] - 1 : links.data[r + j]);
  }
  links = kept;
  const int lastPoint = node.point.value.count - 1;
  if (selection.data[0] > lastPoint) selection.data[0] = lastPoint;
  if (selection.data[0] < 0) selection.data[0] = 0;
  return true;
}

namespace {

bool namesFourPoints(const int* r) {
  return r[0] != r[1] && r[0] != r[2] && r[0] != r[3] && r[1] != r[2] && r[1] != r[3] && r[2] != r[3];
}

// The records from `first` on, in order: (inner, end, partner end, partner inner).
void propagateEdgeLinks(BezierPatch& node, int first) {
  const M_<int>& links = node.link.value;
  M_<Vec3<float>>& p = node.point.value;
  for (int r = first; r + 3 < links.count; r += 4) {
    const int* record = links.data + r;
    if (!namesFourPoints(record)) continue;
    const Vec3<float> end = p[unsigned(record[1])];
    const Vec3<float> inner = p[unsigned(record[0])];
    p[unsigned(record[2])] = end;
    p[unsigned(record[3])] = reflected(end, inner);
  }
}

}  // namespace

int linkEdgesInRectangle(BezierPatch& node, InsideTest inside) {
  const int firstNew = node.link.value.count;
  M_<Segment> insideSegments;
  for (const Segment& s : boundarySegments(node))
    if (bothInside(node, s, inside)) insideSegments.append(s);
  int made = 0;
  for (const Segment& s : insideSegments) {
    if (!findLinkPartner(s.end, insideSegments, node.link.value)) continue;
    M_<int>& links = node.link.value;
    links.data[links.count - 4] = s.inner;
    links.data[links.count - 3] = s.end;
    ++made;
  }
  propagateEdgeLinks(node, firstNew);
  return made;
}

bool addMirroredPatchToSelection() {
  BezierPatch* node = selectedBezierPatch();
  if (!node) return false;
  addMirroredPatch(*node);
  regenerate(*node);
  return true;
}

bool deleteSelectedPatchOfSelection() {
  BezierPatch* node = selectedBezierPatch();
  if (!node) return false;
  deleteSelectedPatch(*node);
  regenerate(*node);
  return true;
}

bool deleteSelectedPointOfSelection() {
  BezierPatch* node = selectedBezierPatch();
  if (!node) return false;
  if (deleteSelectedBezierPoint(*node)) regenerate(*node);
  return true;
}

bool linkSelectedPatchEdgesInRectangle() {
  BezierPatch* node = selectedBezierPatch();
  if (!node) return false;
  if (linkEdgesInRectangle(*node, isPointInViewRectangle) > 0) regenerate(*node);
  return true;
}
