/*
 * Keeps the vertex, triangle and corner selected for poly editing consistent with a model's mesh.
 * A corner names its vertex by owner part and index, so triangles of one part can use vertices of
 * another, and the searches compare both. The refresh clamps the vertex first, then settles the
 * triangle, then the corner, then the panel, each step relying on the one before. Stepping around
 * a vertex and the search for collapsed triangles write the same model fields.
 */
#include "ui/poly_edit_selection.h"

#include <algorithm>
#include <cmath>

#include "core/selection.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "model/triangle.h"
#include "ui/control_panel.h"

namespace {

// Vertex 3 of one part and vertex 3 of another are different points, so the index counts only
// together with its owner.
bool cornerOnVertex(const S_Corner& corner, const Art* part, int vertex) {
  return corner.owner == part && corner.vertex == vertex;
}

// The model's selected corner of its selected triangle; none without a triangleArt.
const S_Corner* selectedCornerOf(const Quiltex& model) {
  const Art* owner = model.triangleArt.get();
  // The unsigned cast turns a negative index into a huge one, so one comparison rejects both ends
  // of the range.
  if (!owner || unsigned(model.selectedTriangle) >= unsigned(owner->triangles.count)) return nullptr;
  if (unsigned(model.selectedCorner) > 2) return nullptr;
  return &owner->triangles.data[model.selectedTriangle].corners[model.selectedCorner];
}

// Whether the model's triangleArt, triangle and corner still refer to the part's selected vertex.
bool selectionStillValid(const Quiltex& model, const Art& part) {
  const S_Corner* corner = selectedCornerOf(model);
  return corner && cornerOnVertex(*corner, &part, model.selectedVertex);
}

// A selection that still fits is kept, so a refresh does not undo a step to another triangle on
// the same vertex. Only the triangle is settled here; the caller derives the corner.
void ensureTriangleOfVertex(Quiltex& model, Art& part) {
  if (selectionStillValid(model, part)) return;
  int index = 0;
  if (findTriangleWithVertex(part.triangles, &part, model.selectedVertex, index)) {
    model.selectedTriangle = index;
    model.triangleArt = &part;
    return;
  }
  for (int i = part.userParts.count - 1; i >= 0; --i) {
    Art* user = part.userParts.data[i];
    if (!user || !findTriangleWithVertex(user->triangles, &part, model.selectedVertex, index)) continue;
    model.selectedTriangle = index;
    model.triangleArt = user;
    return;
  }
  // With no triangle on the vertex, the empty triangleArt is what makes selectedCornerOf answer
  // null.
  model.selectedTriangle = 0;
  model.selectedVertex = 0;
  model.triangleArt.release();
}

// The parts whose triangles may use the part's vertices: its user list, or the part alone.
M_<Art*> partsAroundVertex(Art& part) {
  if (part.userParts.count) return part.userParts;
  M_<Art*> own;
  own.append(&part);
  return own;
}

// One step around the vertex in the given direction (+1 or -1).
int stepAroundVertex(Quiltex& model, Art& part, int direction) {
  const M_<Art*> parts = partsAroundVertex(part);
  int partIndex = 0;
  int triangle = model.selectedTriangle;
  if (selectionStillValid(model, part)) {
    for (int i = 0; i < parts.count; ++i)
      if (parts.data[i] == model.triangleArt.get()) partIndex = i;
  } else {
    // Without a valid start the walk begins just outside the first list: forward, -1 becomes 0;
    // backward, 0 becomes -1 and wraps to the last part.
    triangle = direction > 0 ? -1 : 0;
  }
  // Every triangle of every part once, starting after the current one.
  int total = 0;
  for (Art* p : parts) total += p ? p->triangles.count : 0;
  // Crossing into the next list costs a step that tests no triangle, hence the added parts.count.
  // With one part of 4 triangles and triangle 2 current, forward tests 3, crosses, then tests 0, 1
  // and 2: 5 steps. The current triangle comes last, so it is found again when no other uses the
  // vertex.
  for (int step = 0; step < total + parts.count; ++step) {
    triangle += direction;
    Art* owner = parts.data[partIndex];
    const int count = owner ? owner->triangles.count : 0;
    if (triangle < 0 || triangle >= count) {
      // Adding parts.count keeps the remainder from going negative: backward from part 0 of 3, (0
      // - 1 + 3) % 3 is 2.
      partIndex = (partIndex + direction + parts.count) % parts.count;
      Art* next = parts.data[partIndex];
      triangle = direction > 0 ? -1 : (next ? next->triangles.count : 0);
      continue;
    }
    const int corner = findCornerOfVertex(owner->triangles.data[triangle], &part, model.selectedVertex);
    if (corner < 0) continue;
    model.triangleArt = owner;
    model.selectedTriangle = triangle;
    model.selectedCorner = corner;
    return triangle;
  }
  return -1;
}

bool near(const Vec3<float>& a, const Vec3<float>& b) {
  constexpr float tolerance = 0.0005f;
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
         std::fabs(a.z - b.z) < tolerance;
}

// The corner must have an owner. Each corner goes through its own part's matrix, because the
// corners of one triangle may belong to parts with different transforms.
Vec3<float> worldCorner(const S_Corner& corner) {
  Vec3<float> world;
  const Vec3<float>& p = corner.owner->coord.value[unsigned(corner.vertex)];
  Matrix::transformPoint(world, corner.owner->worldMatrix, p.x, p.y, p.z);
  return world;
}

// The part's panel rows show the selected vertex, and a colour effect of the part the selected
// corner's colour; a part the node panel shows keeps its shown vertex inside its vertex list.
void syncVertexMarker(const Quiltex& model, Art& part) {
  if (M_<int>* shown = part.fieldInts(); shown && shown->count > 0) shown->data[0] = model.selectedVertex;
  Effect* effect = part.effectiveEffect;
  const M_<int>* entries = effect ? effect->fieldInts() : nullptr;
  if (const S_Corner* corner = selectedCornerOf(model); corner && entries && entries->count > 0)
    effect->setFirstFieldInt(corner->effectIndex);
  Art* panelPart = nodeControlPanel ? asPart(nodeControlPanel->shownNode.get()) : nullptr;
  M_<int>* panelShown = panelPart ? panelPart->fieldInts() : nullptr;
  // The panel may show a part other than the selected one, so its shown vertex is checked against
  // its own vertex count.
  if (panelShown && panelShown->count > 0 && panelShown->data[0] >= panelPart->vertexCount())
    panelShown->data[0] = 0;
  paintNodePanel();
}

}  // namespace

bool findTriangleWithVertex(const M_<S_Triangle>& triangles, const Art* part, int vertex, int& index) {
  for (int i = 0; i < triangles.count; ++i) {
    if (findCornerOfVertex(triangles.data[i], part, vertex) < 0) continue;
    index = i;
    return true;
  }
  return false;
}

int findCornerOfVertex(const S_Triangle& triangle, const Art* part, int vertex) {
  for (int c = 0; c < 3; ++c)
    if (cornerOnVertex(triangle.corners[c], part, vertex)) return c;
  return -1;
}

void refreshPolyEditSelection() {
  Art* part = asPart(selectedNodeIfAny());
  if (!part || !part->model) return;
  Quiltex& model = *part->model;
  // This case comes before the clamp because an empty part has no last vertex to clamp to.
  if (part->vertexCount() == 0) {
    model.selectedCorner = model.selectedTriangle = model.selectedVertex = 0;
    model.triangleArt.release();
    syncVertexMarker(model, *part);
    return;
  }
  if (model.selectedVertex > part->vertexCount() - 1) model.selectedVertex = part->vertexCount() - 1;
  if (model.selectedVertex < 0) model.selectedVertex = model.selectedTriangle = model.selectedCorner = 0;
  ensureTriangleOfVertex(model, *part);
  if (model.triangleArt) {
    const S_Triangle& triangle = model.triangleArt->triangles[unsigned(model.selectedTriangle)];
    // ensureTriangleOfVertex may have changed the triangle without touching the corner, so the
    // corner is looked up again.
    model.selectedCorner = std::max(findCornerOfVertex(triangle, part, model.selectedVertex), 0);
  }
  syncVertexMarker(model, *part);
}

int nextTriangleAroundVertex(Quiltex& model, Art& part) {
  return stepAroundVertex(model, part, +1);
}

int previousTriangleAroundVertex(Quiltex& model, Art& part) {
  return stepAroundVertex(model, part, -1);
}

bool findDegenerateTriangle(Quiltex& model) {
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art* part = model.flatParts.data[p];
    for (int t = part->triangles.count - 1; t >= 0; --t) {
      const S_Triangle& triangle = part->triangles.data[t];
      bool missing = false;
      for (const S_Corner& corner : triangle.corners) missing |= !corner.owner;
      // worldCorner reads through the owner, so a triangle with an ownerless corner cannot be
      // measured.
      if (missing) continue;
      const Vec3<float> a = worldCorner(triangle.corners[0]), b = worldCorner(triangle.corners[1]),
                        c = worldCorner(triangle.corners[2]);
      // One coinciding pair is enough to collapse a triangle; the third corner may lie anywhere.
      if (!near(a, b) && !near(b, c) && !near(a, c)) continue;
      // The triangle, vertex and corner are set before the refresh, which then finds them valid
      // and keeps this triangle instead of taking the first one on the vertex. The row selected is
      // that of corner 0's owner, since the vertex index belongs to that part and not necessarily
      // to the one listing the triangle.
      model.selectedTriangle = t;
      model.selectedVertex = triangle.corners[0].vertex;
      model.selectedCorner = 0;
      model.triangleArt = part;
      selectSceneTreeRowOf(triangle.corners[0].owner);
      refreshPolyEditSelection();
      return true;
    }
  }
  return false;
}
