/*
 * Draws the aids of the node being edited and passes mouse drags to the joint or vertex code. What
 * is drawn depends on the selected node, the lists of selected vertices, triangles and control
 * points, and the shared gizmo shapes, which are skipped while they are null. Balls are drawn
 * after setupHandleDrawing. The scene-tree walk at the end turns a view axis into the frame of a
 * row.
 */
#include "view/clue_nodes.h"

#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "core/vertex_index.h"
#include "edits/mesh_edits.h"
#include "edits/place.h"
#include "edits/transfer_bcyl.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/triangle.h"
#include "nodes/creation_tools.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "nurbs/nurbs_patch.h"
#include "platform/device.h"
#include "render/geometry_drawing.h"
#include "render/gizmo_scene.h"
#include "view/view_drag_state.h"
#include "render/handle_drawing.h"
#include "render/renderer.h"
#include "view/control_point_selection.h"
#include "view/joint_drag.h"
#include "view/view_mapping.h"
#include "view/part_vertex_drag.h"
#include "view/tool_seams.h"

ClueNodes g_clueNodes;

namespace {

// The model of the selected part, when skeleton edit mode shows its x-ray: its joints are dragged.
Quiltex* skeletonModelOfSelection() {
  // Dragging joints needs all of these at once: a selected part that belongs to a model, skeleton
  // edit mode, and that model's x-ray on. Both drag methods treat null as not dragging a joint.
  Art* part = asPart(selectedNodeIfAny());
  if (!part || !part->model || !(editModeBits() & kSkeletonEditModeBit)) return nullptr;
  return part->model->xRay.value ? part->model : nullptr;
}

Vec3<float> through(const Matrix& m, const Vec3<float>& p) {
  Vec3<float> out;
  Matrix::transformPoint(out, m, p.x, p.y, p.z);
  return out;
}

// A vertex where the part's mesh draws it: its offset from the part's centre through the joint.
Vec3<float> drawnVertex(const Art& part, int index) {
  const Vec3<float>& p = part.coord.value[unsigned(index)];
  const Vec3<float>& c = part.worldCentre;
  // blendMatrix expects offsets from the part's centre, so the centre is taken off first; passing
  // the raw coordinate would shift the vertex by the centre.
  return through(part.blendMatrix, Vec3<float>{p.x - c.x, p.y - c.y, p.z - c.z});
}

// The selected triangle's outline from the selected corner c: corners c, c + 2, c + 1 as A, B, C,
// edges A-B, B-C, C-A in the outline's red, green and blue; with the radial tug armed, its radius
// ball beside A and its lines at A.
void drawSelectedTriangleOutline(Quiltex& model, const Vec3<float>& scale) {
  Art* holder = model.triangleArt.get();
  const int c = model.selectedCorner;
  if (!holder || model.selectedTriangle < 0 || model.selectedTriangle >= holder->triangles.count || c < 0 || c > 2 ||
      !g_triangleOutlineShape || !g_triangleOutlineCoord)
    return;
  const S_Triangle& triangle = holder->triangles.data[model.selectedTriangle];
  Vec3<float> corners[3];
  for (int k = 0; k < 3; ++k) {
    // Stepping by two modulo three walks the corners backwards: c = 1 gives corners 1, 0, 2.
    const S_Corner& corner = triangle.corners[(c + 2 * k) % 3];
    // A corner without an owner ends the drawing before the shared outline points are touched.
    if (!corner.owner) return;
    corners[k] = drawnVertex(*corner.owner, corner.vertex);
  }
  M_<Vec3<float>>& outline = g_triangleOutlineCoord->point.value;
  // The lines are separate pairs of ends, so each corner appears twice.
  const Vec3<float> ends[6] = {corners[0], corners[1], corners[1], corners[2], corners[2], corners[0]};
  for (int i = 0; i < outline.count && i < 6; ++i) outline.data[i] = ends[i];
  // The corners have already been carried through their joints, so the outline is drawn with no
  // further transform.
  const Matrix identity;
  g_device->setTransform(TransformState::world, toDeviceMatrix(identity));
  // The points were overwritten in place, so the line buffer is rebuilt before drawing; otherwise
  // it would show the previous triangle.
  if (g_triangleOutlineLines) rebuildLineSetBuffer(*g_triangleOutlineLines, g_triangleOutlineShape->renderBuffers);
  g_triangleOutlineShape->render(identity, scale);
  const auto* tug = dynamic_cast<Radial_Tug*>(radialTugTool());
  if (!tug || !tug->active || !g_blueBall || !currentScene) return;
  const Vec3<float>& a = corners[0];
  // The radius is scaled by the view: radius 2 at a view scale of 1.5 puts the ball 3 units from A
  // along x.
  drawBall(*g_blueBall, Vec3<float>{a.x + tug->radius.value * currentScene->viewScale.x, a.y, a.z});
  if (!g_tugLineShape) return;
  // The tug lines are modelled around the origin and are moved to A by this matrix.
  Matrix atA;
  atA.setTranslation(a.x, a.y, a.z);
  g_device->setTransform(TransformState::world, toDeviceMatrix(atA));
  g_tugLineShape->render(atA, scale);
}

void drawEditPartJoint(Node* part) {
  Art* art = asPart(part);
  if (!art) return;
  setupHandleDrawing();
  drawPartJointBall(*art);
}

}  // namespace

void drawSelectedVertexBalls() {
  for (int i = selectedVertices.count - 1; i >= 0; --i) {
    const S_VertexIndex& vertex = selectedVertices.data[i];
    if (vertex.part && g_redBall) drawBall(*g_redBall, drawnVertex(*vertex.part, vertex.vertexIndex));
  }
}

void PartClue::render(Matrix world, Vec3<float> scale) {
  if (!asPart(selectedNodeIfAny())) return;
  setupHandleDrawing();
  // No texture may stay bound from earlier drawing, or it could show on the balls and lines.
  g_device->setTexture(0, nullptr);
  drawSelectedVertexBalls();
  if (auto* shown = dynamic_cast<Quiltex*>(model.get())) drawSelectedTriangleOutline(*shown, scale);
  if (fuseSurface && g_partClueLineShape) g_partClueLineShape->render(world, scale);
  if (selectedTriangles.count && g_partClueHighlightModel) g_partClueHighlightModel->render(world, scale);
  if (g_viewDrag.rubberBandRunning && g_selectionOutlineShape) g_selectionOutlineShape->render(world, scale);
}

void PartCageClue::render(Matrix world, Vec3<float> scale) {
  // The cage is drawn before the handle state is set up, so that state applies to the balls and
  // not to the cage lines.
  if (g_cageHolder) g_cageHolder->render(world, scale);
  setupHandleDrawing();
  for (int i = selectedControlPoints.count - 1; i >= 0; --i) {
    const ControlPoint& point = selectedControlPoints.data[i];
    auto* patch = dynamic_cast<NurbsPatch*>(point.node);
    if (!patch || !g_redBall) continue;
    // The patch's own matrix comes first and the world matrix second; design points are local to
    // their patch, so the order cannot be swapped.
    const Vec3<float> inModel = through(patch->matrix, patch->designPoint.value[unsigned(point.index)]);
    drawBall(*g_redBall, through(world, inModel));
  }
  if (selectedControlPoints.count && g_transformCP) g_transformCP->render(world, scale);
}

void CenterJointClue::render(Matrix, Vec3<float>) {
  if (auto* edit = dynamic_cast<CenterJoint*>(selectedNodeIfAny())) drawEditPartJoint(edit->part.value.get());
}

void TransferOwnershipClue::render(Matrix, Vec3<float>) {
  auto* edit = dynamic_cast<TransferOwnership*>(selectedNodeIfAny());
  // An edit with no destination yet draws nothing.
  if (edit && edit->dest.value.count) drawEditPartJoint(edit->dest.value.data[0].get());
}

void TransferBCylClue::render(Matrix world, Vec3<float> scale) {
  auto* edit = dynamic_cast<TransferBCyl*>(selectedNodeIfAny());
  if (!edit) return;
  // The joint ball depends on the source being a part, but the cylinder aid is drawn whether or
  // not it is.
  drawEditPartJoint(edit->source.value.get());
  if (g_cylinderAidHolder) g_cylinderAidHolder->render(world, scale);
}

int ClueNode::fieldInt(int&) {
  // The thrown value is a pointer to the clue, so a handler must catch a pointer type.
  throw this;
}

void ClueNode::setFieldInt(int&, int&) {
  throw this;
}

void PartClue::drag(float x, float y, float z) {
  // Joint dragging takes precedence; vertices move only when the skeleton conditions do not hold.
  if (Quiltex* model = skeletonModelOfSelection()) return dragJoint(*model, {x, y, z});
  if (Art* part = asPart(selectedNodeIfAny())) dragPartVertex(*part, {x, y, z});
}

void PartCageClue::drag(float x, float y, float z) {
  // Outside skeleton editing the drag has no effect here.
  if (Quiltex* model = skeletonModelOfSelection()) dragJoint(*model, {x, y, z});
}

Rotation accumulateLocalRotation(int row) {
  Rotation r{0, 0, 1, 0};
  // Every parent row lies above its child, so the walk ends at row 0 within the row count.
  for (int steps = 0; steps <= sceneTreeRows.count; ++steps) {
    // Stepping up before applying leaves out the row's own node: for row 5 under row 2 under row
    // 0, the nodes of rows 2 and 0 are applied, in that order.
    row = sceneTreeRows[unsigned(row)].parentRow;
    if (Node* node = sceneTreeRows[unsigned(row)].node.get()) node->toLocalRotation(r);
    // The test comes after the turn, so the Scene's own node is included.
    if (row == 0) break;
  }
  return r;
}
