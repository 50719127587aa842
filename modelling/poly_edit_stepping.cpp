// Walking the poly-edit selection with the function keys: vertices (F3, F4), triangles (F5, F6) and
// corners (F7, F8) of the model's parts, the next thin triangle (Alt F), and the view centred on the
// edited part (Alt Num 0). Only the selection moves; the geometry stays as it is.

#include <algorithm>

#include "builds/ring_build.h"
#include "builds/subdivision_build.h"
#include "commands/selection_state.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/place.h"
#include "model/quiltex.h"
#include "modelling/other_node_commands.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/poly_edit_selection.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

// The part at the flat index, or none outside the list.
Art* flatPartAt(Quiltex& model, int index) {
  return index >= 0 && index < model.flatParts.count ? model.flatParts.data[index] : nullptr;
}

void selectPartAtVertex(Art& part, int vertex) {
  selectSceneTreeRowOf(&part);
  part.model->selectedVertex = vertex;
  refreshPolyEditSelection();
}

void stepVertex(int direction) {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  Quiltex& model = *art->model;
  const int next = model.selectedVertex + direction;
  if (next >= 0 && next < art->vertexCount()) {
    model.selectedVertex = next;
    return refreshPolyEditSelection();
  }
  Art* neighbour = flatPartAt(model, art->flatIndex + direction);
  if (!neighbour) return;
  selectPartAtVertex(*neighbour, direction > 0 ? 0 : std::max(neighbour->vertexCount() - 1, 0));
}

// The first part with triangles from the flat index on, in the direction; none when none has any.
Art* partWithTriangles(Quiltex& model, int from, int direction) {
  for (Art* part = flatPartAt(model, from); part; part = flatPartAt(model, part->flatIndex + direction))
    if (part->triangles.count > 0) return part;
  return nullptr;
}

// The selected corner moves on (or back) until it names a vertex of the triangle's part.
void settleCornerOnOwnPart(Quiltex& model, Art& holder, int direction) {
  const S_Triangle& triangle = holder.triangles[unsigned(model.selectedTriangle)];
  for (int tries = 0; tries < 3 && triangle.corners[model.selectedCorner].owner != &holder; ++tries)
    model.selectedCorner = (model.selectedCorner + (direction > 0 ? 1 : 2)) % 3;
  model.selectedVertex = triangle.corners[model.selectedCorner].vertex;
}

void stepTriangle(Quiltex& model, int direction) {
  Art* holder = model.triangleArt.get();
  if (!holder) return;
  int t = model.selectedTriangle + direction;
  if (t < 0 || t >= holder->triangles.count) {
    holder = partWithTriangles(model, holder->flatIndex + direction, direction);
    if (!holder) return;
    t = direction > 0 ? 0 : holder->triangles.count - 1;
  }
  model.selectedTriangle = t;
  model.triangleArt = holder;
  selectSceneTreeRowOf(holder);
  settleCornerOnOwnPart(model, *holder, direction);
  refreshPolyEditSelection();
}

void stepCorner(Quiltex& model, int direction) {
  Art* holder = model.triangleArt.get();
  if (!holder) return;
  model.selectedCorner = (model.selectedCorner + (direction > 0 ? 1 : 2)) % 3;
  const S_Corner& corner = holder->triangles[unsigned(model.selectedTriangle)].corners[model.selectedCorner];
  if (corner.owner) selectSceneTreeRowOf(corner.owner);
  model.selectedVertex = corner.vertex;
  refreshPolyEditSelection();
}

// F6, F7 and F8 choose the transform tool's rotation axis x, y or z (the others are cleared).
void chooseRotationAxis(int key) {
  if (!g_transformCP) return;
  TransformCP& tool = *g_transformCP;
  if (key == 6) tool.rotAxisX.set(true);
  if (key == 7) tool.rotAxisY.set(true);
  if (key == 8) tool.rotAxisZ.set(true);
}

// F5 on a patch: the model's selected cage face steps back and the patch's handles follow.
void stepPatchCageSelection(NurbsPatch& patch) {
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) model->selectPreviousCageFace();
  refreshSelectedVisualAid();
}

// F5 to F8 on the selected node; key is the function key's number.
void stepFunctionKey(int key) {
  Node* node = selectedNodeIfAny();
  if (Art* art = asPart(node); art && art->model) {
    Quiltex& model = *art->model;
    if (key >= 6 && model.animCP.value) return chooseRotationAxis(key);
    if (key <= 6) return stepTriangle(model, key == 6 ? 1 : -1);
    return stepCorner(model, key == 8 ? 1 : -1);
  }
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) {
    if (key == 5) return stepPatchCageSelection(*patch);
    return chooseRotationAxis(key);
  }
  if (dynamic_cast<Subdivision*>(node) && key <= 6)
    return runOtherNodeCommand(key == 5 ? "selectPreviousSubdivisionFace" : "selectNextSubdivisionFace");
  msgPartMustBeSelected();
}

// The view centred on the build's selected ring: its location after the build's own scale, rotation
// and translation. Nothing without a selected ring.
void centreViewOnRing(RingBuild& build) {
  const M_<int>* selection = build.fieldInts();
  if (!selection || selection->count == 0) return;
  const int ring = selection->data[0];
  if (ring < 0 || ring >= build.location.value.count || !currentScene) return;
  Matrix own;
  own.setTransform(build.translation.value, build.rotation.value, build.scale.value);
  const Vec3<float>& location = build.location.value[unsigned(ring)];
  Vec3<float> centre;
  Matrix::transformPoint(centre, own, location.x, location.y, location.z);
  currentScene->viewCenter = {-centre.x, -centre.y, -centre.z};
  placeDragPoint({0, 0, 0});
}

Quiltex* selectedModelOrPartModel() {
  Node* node = selectedNodeIfAny();
  if (auto* model = dynamic_cast<Quiltex*>(node)) return model;
  Art* art = asPart(node);
  return art ? art->model : nullptr;
}

}  // namespace

void selectPreviousVertex() {
  stepVertex(-1);
}

void selectNextVertex() {
  stepVertex(1);
}

void selectPreviousTriangle() {
  stepFunctionKey(5);
}

void selectNextTriangle() {
  stepFunctionKey(6);
}

void selectPreviousCorner() {
  stepFunctionKey(7);
}

void selectNextCorner() {
  stepFunctionKey(8);
}

void findThinTriangle() {
  if (Quiltex* model = selectedModelOrPartModel()) findDegenerateTriangle(*model);
}

void centreViewOnSelection() {
  Node* node = selectedNodeIfAny();
  if (Art* art = asPart(node)) return centreViewOnPart(*art);
  if (auto* joint = dynamic_cast<CenterJoint*>(node)) {
    Art* part = asPart(joint->part.value.get());
    if (!part) return msgCenterJointWithoutPart();
    return centreViewOnPart(*part);
  }
  if (auto* build = dynamic_cast<RingBuild*>(node)) return centreViewOnRing(*build);
  msgPartOrToolNodeMustBeSelected();
}
