/*
 * Finds the vertex under the mouse, or the vertices in a selection rectangle, and records them as
 * the selection. The passes share buffers indexed by a part's firstVertex plus the vertex number:
 * positions with morph offsets, and for each vertex the index of its transform in pickMatrices.
 * Hit tests read from these buffers, so they must be filled before a test runs. A mouse pick tries
 * the selected vertices, then the corners of the remembered triangle, then the whole model, and
 * stops at the first hit. A hit fills the pick result first, then the selection and its start
 * positions.
 */
#include "view/vertex_pick.h"

#include <algorithm>
#include <cmath>

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "core/vertex_index.h"
#include "model/art.h"
#include "model/picked_vertex.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "model/triangle.h"
#include "nodes/cp_morpher.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/model_drawing.h"
#include "ui/text_cell_commands.h"
#include "view/control_point_selection.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/triangle_pick.h"
#include "view/view_mapping.h"

VertexPickState vertexPick;
EDITOR_STATE(vertexPick)

namespace {

// Scale applies before rotation. The angle is a parameter because each vertex group turns by its
// own weighted share of the part's angle.
Matrix scaleRotation(const Art& part, float angle) {
  Matrix s, r;
  const Vec3<float>& scale = part.scale.value;
  const Rotation& rotation = part.rotation.value;
  s.setScale(scale.x, scale.y, scale.z);
  r.setRotation(rotation.x, rotation.y, rotation.z, angle);
  return product(s, r);
}

// The highest end index, not the sum of the counts, because the buffers are addressed through
// firstVertex: parts at 0 with 8 vertices and at 10 with 4 need 14 slots.
int totalVertices(Quiltex& model) {
  int total = 0;
  for (int i = 0; i < model.flatParts.count; ++i) {
    const Art& part = *model.flatParts.data[i];
    total = std::max(total, part.firstVertex + part.coord.value.count);
  }
  return total;
}

bool backfaceIgnored() {
  return settingsNode && settingsNode->backfaceIgnore.value;
}

Vec3<float> viewOf(const S_Corner& corner) {
  return pickVertexViewPosition(*corner.owner, corner.vertex);
}

bool frontFacing(const S_Triangle& triangle) {
  return isFrontFacing3D(viewOf(triangle.corners[0]), viewOf(triangle.corners[1]),
                         viewOf(triangle.corners[2]));
}

// A triangle around the vertex: the part whose list holds it, its index, the corner at the vertex.
struct AroundVertex {
  Art* part = nullptr;
  int triangle = -1;
  int corner = 0;
};

// The triangles that use the vertex, over the parts that use the part's vertices in that list's
// order, starting from the second and ending with the first; with back faces ignored the first
// front face of that walk.
bool triangleAroundVertex(Art& owner, int vertex, AroundVertex& found) {
  const bool skipBackFaces = backfaceIgnored();
  AroundVertex first;
  bool haveFirst = false;
  for (int u = 0; u < owner.userParts.count; ++u) {
    Art& user = *owner.userParts.data[u];
    for (int t = 0; t < user.triangles.count; ++t) {
      const S_Triangle& triangle = user.triangles.data[t];
      for (int c = 0; c < 3; ++c) {
        if (triangle.corners[c].owner != &owner || triangle.corners[c].vertex != vertex) continue;
        const AroundVertex candidate{&user, t, c};
        // The first match is set aside as a last resort. If triangles 4, 7 and 9 use the vertex
        // and back faces count, 7 is returned; 4 is returned only when no later one qualifies.
        if (!haveFirst) {
          first = candidate;
          haveFirst = true;
        } else if (!skipBackFaces || frontFacing(triangle)) {
          found = candidate;
          return true;
        }
        break;
      }
    }
  }
  if (!haveFirst) return false;
  // The first match was stored without a facing test, so it gets one here.
  if (skipBackFaces && !frontFacing(first.part->triangles.data[first.triangle])) return false;
  found = first;
  return true;
}

void recordVertexSelection(Quiltex& model, Art& owner, int vertex) {
  if (M_<int>* slot = owner.fieldInts(); slot && slot->count > 0) slot->data[0] = vertex;
  model.selectedVertex = vertex;
  rememberPickedVertexPosition(model, owner.coord.value[unsigned(vertex)]);
}

// Start i belongs to selectedVertices entry i. The pick buffer's position is preferred because it
// includes morph offsets; an index outside the buffer falls back to the part's own coordinate.
void startsFromSelection() {
  selectedControlPointStarts.resize(0);
  for (int i = 0; i < selectedVertices.count; ++i) {
    const S_VertexIndex& entry = selectedVertices.data[i];
    const int at = entry.part->firstVertex + entry.vertexIndex;
    selectedControlPointStarts.append(at >= 0 && at < g_modelPickVertices.count
                                          ? g_modelPickVertices.data[at]
                                          : entry.part->coord.value[unsigned(entry.vertexIndex)]);
  }
}

void noteAnimGrab() {
  if (activeAnim() && (editModeBits() & kPolyEditModeBit)) animVertexGrab = true;
}

bool belongsTo(const Art* part, const Quiltex& model) {
  for (int i = 0; i < model.flatParts.count; ++i)
    if (model.flatParts.data[i] == part) return true;
  return false;
}

// A selected vertex its part no longer has ends the pick with one log line.
bool selectionIsStale() {
  for (int i = 0; i < selectedVertices.count; ++i) {
    const S_VertexIndex& entry = selectedVertices.data[i];
    if (entry.part && entry.vertexIndex >= 0 && entry.vertexIndex < entry.part->coord.value.count) continue;
    appendDebugLog("3D view: a selected vertex is no longer in its part; the pick stops");
    return true;
  }
  return false;
}

// Tries the last selected entry first and leaves the list unchanged on a hit, so a multiple
// selection survives. Only the first entry's part is checked against the model.
bool pickSelectedVertex(Quiltex& model, bool perspective) {
  if (selectedVertices.count == 0 || !belongsTo(selectedVertices.data[0].part, model)) return false;
  for (int i = selectedVertices.count - 1; i >= 0; --i) {
    const S_VertexIndex entry = selectedVertices.data[i];
    bool hit = false;
    if (settingsNode) {
      const bool kept = settingsNode->backfaceIgnore.value;
      // Back faces are let through for this test, so a selected vertex can be hit even when its
      // triangles all face away. The setting is put back on hit and miss alike, because
      // triangleAroundVertex reads it in the later steps.
      settingsNode->backfaceIgnore.set(false);
      hit = pickVertexOfPart(*entry.part, perspective, entry.vertexIndex);
      settingsNode->backfaceIgnore.set(kept);
    } else {
      hit = pickVertexOfPart(*entry.part, perspective, entry.vertexIndex);
    }
    if (!hit) continue;
    vertexPick.hitSelectedVertex = true;
    hoveredSelectionIndex = i;
    recordVertexSelection(model, *entry.part, entry.vertexIndex);
    startsFromSelection();
    noteAnimGrab();
    return true;
  }
  return false;
}

void selectOnly(Quiltex& model, Art& owner, int vertex) {
  selectedVertices.resize(0);
  selectedVertices.append(S_VertexIndex{&owner, vertex, 0});
  recordVertexSelection(model, owner, vertex);
  hoveredSelectionIndex = 0;
  // Must follow the append above, because it reads the list.
  startsFromSelection();
}

// Needs a shown, non-empty part of this model as the selected node and no active animation. The
// corners tested may still belong to other parts.
bool pickRememberedCorners(Quiltex& model, bool perspective) {
  if (activeAnim()) return false;
  Art* selected = asPart(selectedNodeIfAny());
  Art* remembered = model.triangleArt.get();
  if (!selected || !selected->show || selected->coord.value.count == 0 || !belongsTo(selected, model) ||
      !remembered)
    return false;
  if (model.selectedTriangle < 0 || model.selectedTriangle >= remembered->triangles.count) return false;
  const S_Triangle& triangle = remembered->triangles.data[model.selectedTriangle];
  for (int k = 0; k < 3; ++k) {
    // Starts at the remembered corner and wraps around: selectedCorner 2 gives 2, 0, 1.
    const int corner = (model.selectedCorner + k) % 3;
    const S_Corner& c = triangle.corners[corner];
    if (!pickVertexOfPart(*c.owner, perspective, c.vertex)) continue;
    // pickVertexOfPart recorded whichever triangle triangleAroundVertex found; this puts the
    // remembered triangle and corner in its place.
    pickedTriangle = model.selectedTriangle;
    pickedPart = remembered;
    pickedCorner = corner;
    selectOnly(model, *c.owner, c.vertex);
    return true;
  }
  return false;
}

// Returns at the first hit, so walk order rather than depth decides between vertices that overlap
// under the mouse.
bool pickAnyVertex(Quiltex& model, bool perspective) {
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art& part = *model.flatParts.data[p];
    if (!part.show) continue;
    for (int t = part.triangles.count - 1; t >= 0; --t) {
      for (int c = 2; c >= 0; --c) {
        const S_Corner& corner = part.triangles.data[t].corners[c];
        if (!pickVertexOfPart(*corner.owner, perspective, corner.vertex)) continue;
        selectOnly(model, *corner.owner, corner.vertex);
        noteAnimGrab();
        updateSelectionCentroid();
        return true;
      }
    }
  }
  return false;
}

// The vertex's model-space position through its group matrix, without the camera.
Vec3<float> groupPosition(Art& part, int vertex) {
  // The position is made relative to worldCentre first, because the matrix itself adds the
  // translation and pivot. The indexes are not checked here, so callers must pass a vertex the
  // buffers cover.
  const int at = part.firstVertex + vertex;
  const Vec3<float>& p = g_modelPickVertices.data[at];
  const Vec3<float>& joint = part.worldCentre;
  Vec3<float> out;
  Matrix::transformPoint(out, pickMatrices.data[pickVertexMatrix.data[at]], p.x - joint.x, p.y - joint.y,
                         p.z - joint.z);
  return out;
}

}  // namespace

// Sizes both buffers before filling them, because the fill steps write by index and do not grow
// them.
void indexModelVerticesForPicking(Quiltex& model) {
  g_modelPickVertices.resize(totalVertices(model));
  pickVertexMatrix.resize(g_modelPickVertices.count);
  buildPickMatrices(model);
  fillPickPositions(model);
}

void buildPickMatrices(Quiltex& model) {
  pickMatrices.resize(0);
  const Matrix root = model.transformMatrix();
  model.forEachTopPart([&](Art& part) { addPartPickMatrices(part, root); });
}

// coordGroup splits the vertices into consecutive groups, each turning by the part's angle times
// its weight, or the full angle if it has no weight. Angle 0.8 with weight 0.5 turns by 0.4.
void addPartPickMatrices(Art& part, const Matrix& parent) {
  const Vec3<float> t = part.translation.value, pivot = part.pivotPoint.value;
  Matrix move;
  move.setTranslation(t.x + pivot.x, t.y + pivot.y, t.z + pivot.z);
  const Matrix placed = product(move, parent);
  const int count = part.coord.value.count;
  const float angle = part.rotation.value.angle;
  int next = 0;
  for (int g = 0; g < part.coordGroup.value.count && next < count; ++g) {
    // Clamped to the vertices left: 10 vertices with group sizes 4 and 8 give groups of 4 and 6.
    const int size = std::min(part.coordGroup.value.data[g], count - next);
    if (size <= 0) continue;
    const float weight = g < part.weight.value.count ? part.weight.value.data[g] : 1;
    // The count is the index the matrix appended next will get, so this loop must run before the
    // append.
    for (int v = 0; v < size; ++v) pickVertexMatrix.data[part.firstVertex + next + v] = pickMatrices.count;
    pickMatrices.append(product(scaleRotation(part, angle * weight), placed));
    next += size;
  }
  // Serves the vertices beyond the last group and is the parent transform of the children, which
  // group weights therefore do not affect.
  const Matrix whole = product(scaleRotation(part, angle), placed);
  if (next < count) {
    for (int v = next; v < count; ++v) pickVertexMatrix.data[part.firstVertex + v] = pickMatrices.count;
    pickMatrices.append(whole);
  }
  part.forEachChild([&](Art& child) { addPartPickMatrices(child, whole); });
}

// Plain coordinates go in first because morphs add to what the buffer holds. Copying them afresh
// keeps offsets from piling up between calls, while several morphers on one part do add up.
void fillPickPositions(Quiltex& model) {
  for (int p = 0; p < model.flatParts.count; ++p) {
    const Art& part = *model.flatParts.data[p];
    for (int v = 0; v < part.coord.value.count; ++v)
      g_modelPickVertices.data[part.firstVertex + v] = part.coord.value.data[v];
  }
  for (int i = model.morphParts.count - 1; i >= 0; --i) {
    const CPMorpherPart& entry = model.morphParts.data[i];
    if (entry.morpher && entry.part) applyMorphToPickPositions(*entry.morpher, *entry.part);
  }
}

void applyMorphToPickPositions(CPMorpher& morpher, Art& part) {
  const M_<float>& keys = morpher.key.value;
  const M_<Vec3<float>>& values = morpher.keyValue.value;
  const M_<int>& indexes = morpher.cpIndex.value;
  const int m = keys.count, n = indexes.count;
  const float f = morpher.fraction;
  if (m < 2 || f < keys.data[0]) return;
  // The last segment is the default. With keys 0, 0.5 and 1, f = 0.25 stops at i = 1 and gives
  // segment 0, while f = 0.75 never stops and keeps segment 1. The return for f below the first
  // key keeps segment from becoming -1.
  int segment = m - 2;
  for (int i = 0; i <= m - 2; ++i) {
    if (f < keys.data[i]) {
      segment = i - 1;
      break;
    }
  }
  const float span = keys.data[segment + 1] - keys.data[segment];
  if (span == 0) return;  // no NaN enters the pick buffer
  // With the same keys, f = 0.75 gives 0.25 / 0.5 = 0.5. Past the last key t exceeds 1 and the
  // offsets extrapolate: f = 1.25 gives 1.5.
  const float t = std::fabs((f - keys.data[segment]) / span);
  for (int j = 0; j < n; ++j) {
    const int vertex = indexes.data[j];
    if (vertex < 0 || vertex >= part.coord.value.count) continue;
    // keyValue holds n offsets per key, key after key: with n = 3, segment 1 and j = 2, a is entry
    // 5 and b is entry 8.
    const Vec3<float>& a = values[unsigned(segment * n + j)];
    const Vec3<float>& b = values[unsigned((segment + 1) * n + j)];
    Vec3<float>& p = g_modelPickVertices.data[part.firstVertex + vertex];
    p = {p.x + a.x + t * (b.x - a.x), p.y + a.y + t * (b.y - a.y), p.z + a.z + t * (b.z - a.z)};
  }
}

Vec3<float> pickVertexViewPosition(Art& part, int vertex) {
  const Vec3<float> model = groupPosition(part, vertex);
  Vec3<float> view;
  Matrix::transformPoint(view, cachedCameraMatrix, model.x, model.y, model.z);
  return view;
}

// The pick result is written only after all tests pass, so a miss leaves an earlier hit intact.
// pickedNode is the vertex's owner and pickedPart the part whose triangle uses it; the two can
// differ.
bool pickVertexOfPart(Art& part, bool perspective, int vertex) {
  if (vertex < 0 || vertex >= part.coord.value.count) return false;
  if (part.firstVertex + vertex >= g_modelPickVertices.count) return false;  // not indexed with its model
  const Vec3<float> p = pickVertexViewPosition(part, vertex);
  if (!std::isfinite(p.z) || !isInMouseSquare(p, perspective, viewUnitsPerPixel)) return false;
  AroundVertex around;
  // A vertex that no triangle uses cannot be picked.
  if (!triangleAroundVertex(part, vertex, around)) return false;
  // A larger view z is nearer the eye, and an equal depth replaces the earlier hit.
  if (pickedNode && !(pickDepth <= p.z)) return false;
  pickDepth = p.z;
  pickedCornerViewPosition = p;
  pickedPart = around.part;
  pickedTriangle = around.triangle;
  pickedCorner = around.corner;
  pickedCornerVertex = vertex;
  pickedNode = &part;
  return true;
}

void pickModelVertex(Quiltex& model) {
  vertexPick.hitSelectedVertex = false;
  indexModelVerticesForPicking(model);
  const bool perspective = perspectiveView != 0;
  // Comes first because startsFromSelection later reads all the selected entries without checking
  // them.
  if (selectionIsStale()) return;
  if (pickSelectedVertex(model, perspective)) return;
  if (pickRememberedCorners(model, perspective)) return;
  pickAnyVertex(model, perspective);
}

// Adds to selectedVertices without clearing it or looking for entries already there. Facing plays
// no part, and vertices without a triangle count too.
void selectVerticesInRectangle(Quiltex& model) {
  indexModelVerticesForPicking(model);
  if (!model.renderMesh) return;
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art& part = *model.flatParts.data[p];
    if (!part.show) continue;
    for (int v = 0; v < part.coord.value.count; ++v)
      if (isPointInSelectionRectangle(groupPosition(part, v)))
        selectedVertices.append(S_VertexIndex{&part, v, 0});
  }
}

void selectFrontVerticesInRectangle(Quiltex& model) {
  if (!model.renderMesh) return;
  indexModelVerticesForPicking(model);
  // One flag per model-wide vertex index, seeded from the current selection, so a vertex already
  // selected or shared by several triangles is not appended again.
  M_<unsigned char> taken;
  taken.resize(g_modelPickVertices.count);
  for (int i = 0; i < taken.count; ++i) taken.data[i] = 0;
  for (int i = 0; i < selectedVertices.count; ++i) {
    const S_VertexIndex& entry = selectedVertices.data[i];
    const int at = entry.part->firstVertex + entry.vertexIndex;
    if (at >= 0 && at < taken.count) taken.data[at] = 1;
  }
  // The edit mode bit decides here, not the setting that backfaceIgnored reads.
  const bool skipBackFaces = editModeBits() & kBackfaceSelectModeBit;
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art& part = *model.flatParts.data[p];
    if (!part.show) continue;
    for (int t = part.triangles.count - 1; t >= 0; --t) {
      const S_Triangle& triangle = part.triangles.data[t];
      if (skipBackFaces && !frontFacing(triangle)) continue;
      for (const S_Corner& corner : triangle.corners) {
        // The corner may belong to another part than the one being walked, so the index and the
        // new entry both use its owner.
        const int at = corner.owner->firstVertex + corner.vertex;
        if (taken.data[at]) continue;
        Vec3<float> q;
        const Vec3<float> g = groupPosition(*corner.owner, corner.vertex);
        Matrix::transformPoint(q, cachedCameraMatrix, g.x, g.y, g.z);
        if (!isViewPointInSelectionRectangle(q.x, q.y)) continue;
        taken.data[at] = 1;
        selectedVertices.append(S_VertexIndex{corner.owner, corner.vertex, 0});
      }
    }
  }
}
