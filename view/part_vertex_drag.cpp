#include "model/change_path.h"
#include "view/part_vertex_drag.h"

#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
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
#include "render/gizmo_scene.h"
#include "render/model_drawing.h"
#include "ui/window.h"
#include "view/clue_node_classes.h"
#include "view/stale_drag_log.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/node_selection.h"
#include "view/patch_vertex_slide.h"
#include "view/pick_state.h"
#include "view/radial_tug.h"
#include "view/control_point_selection.h"
#include "view/generated_vertex_drag.h"
#include "view/handle_grabs.h"
#include "view/tool_seams.h"
#include "view/triangle_pick.h"
#include "view/vertex_edit_stand_ins.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

bool validVertex(const Art* part, int vertex) {
  return part && vertex >= 0 && vertex < part->coord.value.count;
}

// The view point in the part's own frame.
Vec3<float> inPartFrame(const Art& part, const Vec3<float>& at) {
  const Vec3<float> world = currentScene ? carried(viewToWorldMatrix(*currentScene), at) : at;
  return carried(part.inverseWorldMatrix, world);
}

void fillDraggedVertices(Art& part, int picked) {
  g_draggedVertices.resize(0);
  if (selectedVertices.count == 0) {
    if (validVertex(&part, picked)) g_draggedVertices.append({&part, picked, part.coord.value.data[picked]});
    return;
  }
  for (int i = 0; i < selectedVertices.count && i < selectedControlPointStarts.count; ++i)
    g_draggedVertices.append({selectedVertices.data[i].part, selectedVertices.data[i].vertexIndex,
                              selectedControlPointStarts.data[i]});
}

// Vertex i of an immediate part to n, its mirror twin first.
void moveVertex(Art& part, int i, Vec3<float> n) {
  if (!validVertex(&part, i)) return logStaleDragStep("a dragged vertex is no longer in its part");
  mirrorPartVertex(part, i, n);
  part.coord.value.data[i] = n;
}

// Each step starts again from the positions at the press, so the tug follows the mouse, not the path.
void tugFromPress(ImmediatePart& part, Quiltex& model, const Vec3<float>& at) {
  const int vertex = model.selectedVertex;
  if (!validVertex(&part, vertex)) return logStaleDragStep("the tugged vertex is no longer in its part");
  if (tugRadiusGrabbed) {
    dragTugRadius(carried(cachedCameraMatrix, carried(part.worldMatrix, part.coord.value.data[vertex])), at);
    return part.showAid();
  }
  restorePartVertexPositions(model.flatParts);
  tugPartVertices(part, part.coord.value.data[vertex], at);
}

// A vertex of a part made from patches slides over its surface towards the mouse; the model's
// build cycle then places it.
void slidePickedVertex(Art& part, Quiltex& model, const Vec3<float>& at) {
  const int vertex = model.selectedVertex;
  if (vertex < 0 || vertex >= part.uvCoord.value.count)
    return logStaleDragStep("the dragged vertex is no longer on its patch");
  Vec2<float> uv = part.uvCoord.value.data[vertex];
  slideVertexOnPatch(uv.x, uv.y, part, vertex, inPartFrame(part, at));
  markModelChanged(model);
  model.meshDirty = true;
  markModified();
}

// The picked corner, when it holds the picked vertex of the part, becomes the poly-edit selection's
// triangle and corner, and the part's panel shows the vertex: the outline and the edge commands (S, M,
// Alt D, Q) then work where the press picked, the nearest edge with Alt held.
void selectPickedCorner(Quiltex& model, Art& part) {
  Art* holder = pickedPart;
  if (!holder || pickedTriangle < 0 || pickedTriangle >= holder->triangles.count || pickedCorner < 0 ||
      pickedCorner > 2)
    return;
  const S_Corner& corner = holder->triangles.data[pickedTriangle].corners[pickedCorner];
  if (corner.owner != &part || corner.vertex != pickedCornerVertex) return;
  model.triangleArt = holder;
  model.selectedTriangle = pickedTriangle;
  model.selectedCorner = pickedCorner;
  if (M_<int>* shown = part.fieldInts(); shown && shown->count > 0) shown->data[0] = pickedCornerVertex;
}

}  // namespace

void rememberSelectedVertexStarts(Art& part) {
  const int picked = part.model ? part.model->selectedVertex : -1;
  selectedControlPointStarts.resize(selectedVertices.count);
  for (int i = 0; i < selectedVertices.count; ++i) {
    const S_VertexIndex& entry = selectedVertices.data[i];
    if (!validVertex(entry.part, entry.vertexIndex)) continue;
    selectedControlPointStarts.data[i] = entry.part->coord.value.data[entry.vertexIndex];
    if (entry.part == &part && entry.vertexIndex == picked) hoveredSelectionIndex = i;
  }
}

void startPartVertexDrag(Art& part) {
  Quiltex* model = part.model;
  if (!model) return;
  resetStaleDragLog();
  model->selectedVertex = pickedCornerVertex;
  if (validVertex(&part, pickedCornerVertex))
    rememberPickedVertexPosition(*model, part.coord.value.data[pickedCornerVertex]);
  model->pickedPart = pickedPart;
  model->pickedTriangle = pickedTriangle;
  model->pickedCorner = pickedCorner;
  selectPickedCorner(*model, part);
  editDragActive = true;
  if (!heldKeys().isDown(vkControl)) setViewCursorVisible(false);
  mouseViewPosition = pickedCornerViewPosition;
  if (selectedNodeIfAny() != &part) selectPartShowInPanel(&part, sceneTreeWindow.get());
  // The starts are taken at every press, so each move computes from this press.
  rememberSelectedVertexStarts(part);
  fillDraggedVertices(part, pickedCornerVertex);
  g_tugActive = radialTugActive();
  if (g_tugActive) savePartVertexPositions(model->flatParts);
  // The part clue stands for the edited part: the moves of the drag go to it.
  g_partClue->model = model;
  pickedNode = g_partClue.get();
}

void dragPartVertex(Art& part, const Vec3<float>& at) {
  if (heldKeys().isDown(vkAlt)) return;
  if (auto* made = dynamic_cast<Part*>(selectedNodeIfAny());
      made == &part && made->model && made->model->bnspe.value) {
    aidDragged = true;
    Matrix identity;
    made->model->updateInverseWorldMatrices(identity);
    return slidePickedVertex(*made, *made->model, at);
  }
  if (auto* made = dynamic_cast<Part*>(selectedNodeIfAny()); made == &part && made->model) {
    aidDragged = true;
    return dragGeneratedVertex(*made, *made->model, at);
  }
  auto* selected = dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
  Quiltex* model = selected ? selected->model : nullptr;
  if (!model || selected != &part) return;
  aidDragged = true;
  Matrix identity;
  model->updateInverseWorldMatrices(identity);
  if (radialTugActive()) {
    tugFromPress(*selected, *model, at);
    return markModified();
  }
  const Vec3<float> target = inPartFrame(*selected, at);
  if (selectedVertices.count == 0) {
    moveVertex(*selected, model->selectedVertex, target);
  } else {
    if (hoveredSelectionIndex < 0 || hoveredSelectionIndex >= selectedControlPointStarts.count ||
        selectedControlPointStarts.count != selectedVertices.count)
      return logStaleDragStep("the grabbed vertex is no longer selected");
    const Vec3<float> d = target - selectedControlPointStarts.data[hoveredSelectionIndex];
    for (int i = selectedVertices.count - 1; i >= 0; --i) {
      auto* owner = dynamic_cast<ImmediatePart*>(selectedVertices.data[i].part);
      if (owner)
        moveVertex(*owner, selectedVertices.data[i].vertexIndex, selectedControlPointStarts.data[i] + d);
    }
  }
  model->meshDirty = true;
  markModified();
}

void endPartVertexDrag() {
  g_draggedVertices.resize(0);
  g_tugActive = false;
}
