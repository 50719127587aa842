// The commands on the selected vertex: break it away from the other triangles (B), drop it onto the
// surface under it (P), put it on the mirror plane (Alt X), make it the mirror image of the copied
// vertex (F), nudge it along an axis (Ctrl or Alt with the number pad), and swap it with its
// neighbour in the part's vertex order (U, I).

#include <climits>
#include <optional>

#include "commands/key_dispatch.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "commands/vertex_regrouping.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/picked_vertex.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/other_node_commands.h"
#include "modelling/patch_membership_commands.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/transfer_numbering.h"
#include "nurbs/nurbs_patch.h"
#include "platform/keys.h"
#include "render/gizmo_scene.h"
#include "render/model_mesh.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "ui/poly_edit_selection.h"
#include "ui/value_steps.h"
#include "ui/window.h"
#include "view/model_view_matrices.h"
#include "view/node_selection.h"
#include "view/radial_tug.h"
#include "view/tool_seams.h"
#include "view/vertex_edit_stand_ins.h"
#include "view/vertex_owner.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

template <class T>
void appendCopyOf(M_<T>& list, int index) {
  const T copy = list[unsigned(index)];
  list.append(copy);
}

// The selected corner: the corner of the selected triangle on the selected vertex; none when the
// model keeps no triangle for it.
S_Corner* selectedCorner(Quiltex& model) {
  Art* holder = model.triangleArt.get();
  if (!holder || unsigned(model.selectedTriangle) >= unsigned(holder->triangles.count)) return nullptr;
  return &holder->triangles.data[model.selectedTriangle].corners[model.selectedCorner];
}

// Whether a triangle other than the selected one uses the vertex.
bool otherTriangleUses(Quiltex& model, const Art& owner, int vertex) {
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art* part = model.flatParts.data[p];
    for (int t = part->triangles.count - 1; t >= 0; --t) {
      if (part == model.triangleArt.get() && t == model.selectedTriangle) continue;
      for (const S_Corner& corner : part->triangles.data[t].corners)
        if (corner.owner == &owner && corner.vertex == vertex) return true;
    }
  }
  return false;
}

// A copy of vertex v at the end of the part's vertex lists.
int appendVertexCopy(Art& part, int v) {
  const int n = part.vertexCount();
  appendCopyOf(part.coord.value, v);
  if (part.normal.value.count == n) appendCopyOf(part.normal.value, v);
  if (part.model && part.model->bnspe.value) {
    if (part.uvCoord.value.count == n) appendCopyOf(part.uvCoord.value, v);
    if (part.vertexPatches.count == n) appendCopyOf(part.vertexPatches, v);
  }
  return n;
}

// The corner gets an entry of its own in the effect: a copy of the one it shared.
void giveCornerOwnEntry(Effect* effect, S_Corner& corner) {
  if (auto* colours = dynamic_cast<ColorEffect*>(effect)) {
    appendCopyOf(colours->color.value, corner.effectIndex);
    corner.effectIndex = colours->color.value.count - 1;
  } else if (auto* texture = dynamic_cast<TextureEffect*>(effect)) {
    appendCopyOf(texture->texCoord.value, corner.effectIndex);
    corner.effectIndex = texture->texCoord.value.count - 1;
  }
}

void breakOtherNodeJoin(Node* node) {
  if (requestBorderPointBreak()) return;
  if (dynamic_cast<NurbsPatch*>(node)) {
    if (selectedControlPoints.count == 0) return;
    // The first selected point, on the patch it belongs to.
    const ControlPoint& first = selectedControlPoints.data[0];
    if (auto* patch = dynamic_cast<NurbsPatch*>(first.node)) detachControlPoint(first.index, *patch);
    return;
  }
  msgPartMustBeSelected();
}

void breakVertexOfPart(Art& art) {
  Quiltex& model = *art.model;
  raiseModelInFlag(model);
  if (selectedTriangles.count > 0) return detachSelectedTriangles(model);
  if (art.vertexCount() == 0) return;
  S_Corner* corner = selectedCorner(model);
  if (!corner) return;
  if (!otherTriangleUses(model, *corner->owner, corner->vertex))
    return refuseCommand("This vertex belongs to only one triangle so can not break away");
  markModified();
  Art& owner = *corner->owner;
  corner->vertex = appendVertexCopy(owner, corner->vertex);
  model.selectedVertex = corner->vertex;
  giveCornerOwnEntry(model.triangleArt->effectiveEffect, *corner);
  selectedVertices.resize(0);
  selectedControlPointStarts.resize(0);
  markModelChanged(model);
  flushModelChanges(model);
  rebuildModelMesh(model);
  refreshPolyEditSelection();
}

Vec3<float> cornerViewPosition(const S_Corner& corner, const Matrix& camera) {
  const Vec3<float>& p = corner.owner->coord.value[unsigned(corner.vertex)];
  Matrix toView;
  Matrix::multiply(toView, corner.owner->worldMatrix, camera);
  Vec3<float> q;
  Matrix::transformPoint(q, toView, p.x, p.y, p.z);
  return q;
}

// The first triangle of the shown parts (first part first, last triangle first) under the marker,
// other than the selected one of the selected part: the point of its plane there, in view space.
std::optional<Vec3<float>> surfaceUnderMarker(Quiltex& model, const Art& art, const Vec3<float>& marker,
                                              const Matrix& camera) {
  for (Art* part : model.flatParts) {
    if (!part->show) continue;
    for (int t = part->triangles.count - 1; t >= 0; --t) {
      if (part == &art && t == model.selectedTriangle) continue;
      Vec3<float> corners[3];
      for (int k = 0; k < 3; ++k) corners[k] = cornerViewPosition(part->triangles.data[t].corners[k], camera);
      if (auto point = pointOnTriangleUnderMarker(corners, marker, perspectiveView)) return point;
    }
  }
  return std::nullopt;
}

void projectImmediateVertex(Art& art) {
  Quiltex& model = *art.model;
  if (model.selectedVertex < 0 || model.selectedVertex >= art.vertexCount() || !currentScene) return;
  model.recomputeWorldMatrices();
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  const S_Corner self{&art, model.selectedVertex, 0};
  const Vec3<float> corner = cornerViewPosition(self, cachedCameraMatrix);
  placeDragPoint(corner);
  const std::optional<Vec3<float>> hit = surfaceUnderMarker(model, art, corner, cachedCameraMatrix);
  if (!hit) return;
  Vec3<float> world, local;
  Matrix::transformPoint(world, viewToWorldMatrix(*currentScene), hit->x, hit->y, hit->z);
  Matrix::transformPoint(local, art.inverseWorldMatrix, world.x, world.y, world.z);
  mirrorPartVertex(art, model.selectedVertex, local);
  art.coord.value[unsigned(model.selectedVertex)] = local;
  refreshPolyEditSelection();
  rebuildModelMesh(model);
  markModified();
}

bool selectedVertexInside(const Art& art) {
  return art.model && art.model->selectedVertex >= 0 && art.model->selectedVertex < art.vertexCount();
}

void centreStemVertex(Art& art) {
  Quiltex& model = *art.model;
  if (!model.triangleArt) return;
  const std::optional<VertexOwner> owner = findStemOwner(*model.triangleArt, model.selectedTriangle);
  if (!owner || owner->immediateSource) return;
  const int index = model.selectedVertex - owner->firstVertex;
  M_<Vec2<float>>& points = owner->stem->coord.value;
  if (index < 0 || index >= points.count) return;
  points.data[index].x = 0.5f;
  updateSelectedModelDropSelection();
}

// The number-pad key held with Ctrl or Alt: its axis (0 x, 1 y, 2 z) and direction; false for none.
bool heldNudgeKey(int& axis, int& direction) {
  struct Key {
    int code, axis, direction;
  };
  static const Key keys[] = {{vkNumpad0 + 4, 0, -1}, {vkNumpad0 + 6, 0, 1},  {vkNumpad0 + 2, 1, -1},
                             {vkNumpad0 + 8, 1, 1},  {vkNumpad0 + 9, 2, -1}, {vkNumpad0 + 3, 2, 1}};
  for (const Key& key : keys)
    if (heldKeys().isDown(key.code)) {
      axis = key.axis;
      direction = key.direction;
      return true;
    }
  return false;
}

float& component(Vec3<float>& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

ImmediatePart* selectedImmediatePart() {
  return dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
}

// Swaps the vertex with its neighbour in the direction and lets the selection follow it.
void swapImmediateVertex(Art& part, int vertex, int direction) {
  Quiltex& model = *part.model;
  const int other = vertex + direction;
  if (vertex < 0 || other < 0 || other >= part.vertexCount()) return;
  raiseModelInFlag(model);
  part.swapVertices(vertex, other);
  model.selectedVertex = other;
  markModelChanged(model);
  flushModelChanges(model);
  model.meshDirty = true;
  refreshPolyEditSelection();
  markModified();
}

// The first vertex of the model, in its flat part order, at exactly the position.
bool findVertexAt(Quiltex& model, const Vec3<float>& position, Art*& part, int& vertex) {
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art& candidate = *model.flatParts.data[p];
    const M_<Vec3<float>>& coord = candidate.coord.value;
    for (int v = 0; v < coord.count; ++v) {
      const Vec3<float>& c = coord.data[v];
      if (c.x != position.x || c.y != position.y || c.z != position.z) continue;
      part = &candidate;
      vertex = v;
      return true;
    }
  }
  return false;
}

// U and I on a vertex no Stem owns (an ownership transfer moved it): the build cycle runs again
// watching the vertex, which finds the TransferOwnership after which the selected Part holds it;
// the vertex is swapped in the ImmediatePart behind that transfer's source, and the selection
// follows the vertex's position to wherever the rebuild put it.
void swapTransferredVertex(Art& art, int direction) {
  Quiltex& model = *art.model;
  if (!watchVertexForTransfer(model)) return;
  const Vec3<float> watched = art.coord.value.data[model.selectedVertex];
  markModelChanged(model);
  flushModelChanges(model);
  auto* transfer = dynamic_cast<TransferOwnership*>(model.ownershipEditMarker.get());
  Art* source = transfer ? dynamic_cast<Part*>(transfer->source.value.get()) : nullptr;
  if (source) {
    const int index = sourceIndexBeforeTransfer(*transfer, art, model.selectedVertex);
    const std::optional<VertexOwner> owner = findStemOwner(*source, INT_MAX);
    if (index >= 0 && owner && owner->immediateSource)
      swapImmediateVertex(*owner->immediateSource, index - owner->firstVertex, direction);
  }
  // Once found, the record stays: no later build claims the marker while the keys are not pressed.
  forgetWatchedVertex();
  Art* found = nullptr;
  int vertex = 0;
  if (!findVertexAt(model, watched, found, vertex)) return;
  if (selectedNodeIfAny() != found) selectPartShowInPanel(found, sceneTreeWindow.get());
  model.selectedVertex = vertex;
  refreshPolyEditSelection();
}

void swapGeneratedVertex(Art& art, int direction) {
  Quiltex& model = *art.model;
  if (!editModeBitSet(kPaintColorCodedVerticesModeBit) || !model.triangleArt) return;
  const std::optional<VertexOwner> owner = findStemOwner(*model.triangleArt, model.selectedTriangle);
  if (!owner) return swapTransferredVertex(art, direction);
  if (!owner->immediateSource) return;
  swapImmediateVertex(*owner->immediateSource, model.selectedVertex - owner->firstVertex, direction);
}

void swapVertexOrder(int direction) {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  if (dynamic_cast<ImmediatePart*>(art))
    return swapImmediateVertex(*art, art->model->selectedVertex, direction);
  swapGeneratedVertex(*art, direction);
}

}  // namespace

void breakVertexJoin() {
  Node* node = selectedNodeIfAny();
  Art* art = asPart(node);
  if (!art || !art->model) return breakOtherNodeJoin(node);
  breakVertexOfPart(*art);
}

void projectVertexOntoSurface() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  if (dynamic_cast<ImmediatePart*>(art)) projectImmediateVertex(*art);
}

void setVertexXToZero() {
  if (chatWindowOpen()) return;
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  if (!dynamic_cast<ImmediatePart*>(art)) return centreStemVertex(*art);
  if (!selectedVertexInside(*art)) return;
  art->coord.value[unsigned(art->model->selectedVertex)].x = 0;
  rebuildModelMesh(*art->model);
  refreshPolyEditSelection();
  markModified();
}

void mirrorCopiedVertex() {
  ImmediatePart* part = selectedImmediatePart();
  if (!part || !part->model) return msgImmediatePartMustBeSelected();
  auto* copied = dynamic_cast<ImmediatePart*>(copiedPart.get());
  if (!copied) return msgPartMustBeCopied();
  Quiltex& model = *part->model;
  if (!selectedVertexInside(*part) || model.copiedVertex < 0 || model.copiedVertex >= copied->vertexCount())
    return;
  markModified();
  Vec3<float> mirrored = copied->coord.value[unsigned(model.copiedVertex)];
  mirrored.x = -mirrored.x;
  part->coord.value[unsigned(model.selectedVertex)] = mirrored;
  refreshPolyEditSelection();
  rebuildModelMesh(model);
}

void nudgeVertex() {
  ImmediatePart* part = selectedImmediatePart();
  if (!part || !part->model) return msgImmediatePartMustBeSelected();
  int axis = 0, direction = 0;
  if (!selectedVertexInside(*part) || !heldNudgeKey(axis, direction)) return;
  Vec3<float> position = part->coord.value[unsigned(part->model->selectedVertex)];
  if (radialTugActive()) {
    Vec3<float> offset{0, 0, 0};
    component(offset, axis) = settingsStep() * float(direction);
    nudgeSelectedPart(position, offset);
    return updateSelectedPartModel();
  }
  float& value = component(position, axis);
  if (direction > 0)
    stepFloatUpBySetting(value);
  else
    stepFloatDownBySetting(value);
  mirrorPartVertex(*part, part->model->selectedVertex, position);
  part->coord.value[unsigned(part->model->selectedVertex)] = position;
  updateSelectedPartModel();
}

void swapVertexOrderBackward() {
  swapVertexOrder(-1);
}

void swapVertexOrderForward() {
  swapVertexOrder(1);
}
