#include "view/tool_handle_drawing.h"

#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "platform/device.h"
#include "render/geometry_drawing.h"
#include "render/gizmo_scene.h"
#include "render/handle_drawing.h"
#include "render/renderer.h"
#include "view/clue_nodes.h"
#include "view/view_mapping.h"

namespace {

// The line shape's buffers refreshed from its points and the shape drawn without a transform of its
// own: its points are where they are drawn.
void drawLineShapeAsItStands(Shape* shape, const Vec3<float>& scale) {
  if (!shape) return;
  const Matrix identity;
  g_device->setTransform(TransformState::world, toDeviceMatrix(identity));
  if (auto* lines = dynamic_cast<IndexedLineSet*>(shape->geometry.value.get()))
    rebuildLineSetBuffer(*lines, shape->renderBuffers);
  shape->render(identity, scale);
}

// A ball at each point as stored, from the last.
void drawBalls(GeomRender* ball, const M_<Vec3<float>>& points) {
  if (!ball) return;
  for (int i = points.count - 1; i >= 0; --i) drawBall(*ball, points.data[i]);
}

Vec3<float> movedPivot(const TransformCP& tool) {
  return tool.pivotPoint.value + tool.translation.value;
}

void drawTransformObj(TransformObj& tool, const Matrix& world, const Vec3<float>& scale) {
  if ((editModeBits() & kSingleActiveModeBit) || !g_blueBall) return;
  g_device->setRenderState(RenderState::zEnable, 0);
  setupHandleDrawing();
  drawBall(*g_blueBall, carried(world, {0, 0, 0}));
  drawBalls(g_greenBall.get(), tool.handlePoints);
  drawLineShapeAsItStands(g_toolLineShape.get(), scale);
  g_device->setRenderState(RenderState::zEnable, 1);
}

// Whether the tool's aid has written the axis gizmo's lines; the shape makes its buffers from them
// at its first draw.
bool axisLinesFilled() {
  auto* lines = g_axisLineShape ? dynamic_cast<IndexedLineSet*>(g_axisLineShape->geometry.value.get()) : nullptr;
  auto* coord = lines ? dynamic_cast<Coordinate*>(lines->coord.value.get()) : nullptr;
  return coord && coord->point.value.count > 0;
}

// The axis gizmo at the moved pivot and the arrow of each axis the tool may move along.
void drawTugAxes(TransformCP& tool, const Matrix& world, const Vec3<float>& scale) {
  const Vec3<float> pivot = movedPivot(tool);
  Matrix atPivot, placed;
  atPivot.setTranslation(pivot.x, pivot.y, pivot.z);
  Matrix::multiply(placed, atPivot, world);
  g_device->setTransform(TransformState::world, toDeviceMatrix(placed));
  g_axisLineShape->render(placed, scale);
  const std::pair<bool, Transform*> arrows[] = {{tool.xTug.value, g_xArrowTransform.get()},
                                                {tool.yTug.value, g_yArrowTransform.get()},
                                                {tool.zTug.value, g_zArrowTransform.get()}};
  for (const auto& [allowed, arrow] : arrows)
    if (allowed && arrow) arrow->render(world, scale);
}

void drawTransformCP(TransformCP& tool, const Matrix& world, const Vec3<float>& scale) {
  const int selected = selectedControlPoints.count;
  if (!selected || !g_blueBall) return;
  g_device->setRenderState(RenderState::zEnable, 0);
  setupHandleDrawing();
  if (!(editModeBits() & kSingleActiveModeBit) && selected >= tool.leverSelection.value) {
    drawBall(*g_blueBall, carried(world, movedPivot(tool)));
    drawBalls(g_greenBall.get(), tool.leverTips);
    drawLineShapeAsItStands(g_toolLineShape.get(), scale);
  }
  if (tool.showTugAxes && axisLinesFilled() && (editModeBits() & kModellingModeBit)) drawTugAxes(tool, world, scale);
  g_device->setRenderState(RenderState::zEnable, 1);
}

// The lever's points while fewer control points are selected than the transform tool's levers need;
// the selected vertices unless the model animates its cage; the lever's lines.
void drawAnimLever(AnimLever& lever, const Matrix& world, const Vec3<float>& scale) {
  Art* part = asPart(selectedNodeIfAny());
  if (!part) return;
  const bool animatedCage = part->model && part->model->animCPActive;
  if (animatedCage && g_partCageClue) g_partCageClue->render(world, scale);
  if (!lever.ready || !g_greenBall) return;
  g_device->setRenderState(RenderState::zEnable, 0);
  const int leverSelection = g_transformCP ? g_transformCP->leverSelection.value : 3;
  if (selectedControlPoints.count < leverSelection) {
    setupHandleDrawing();
    g_device->setTexture(0, nullptr);
    drawBalls(g_greenBall.get(), lever.handlePoints);
    if (!animatedCage) drawSelectedVertexBalls();
    drawLineShapeAsItStands(g_leverLineShape.get(), scale);
  }
  g_device->setRenderState(RenderState::zEnable, 1);
}

}  // namespace

void drawToolNodeHandles(Node* tool, const Matrix& world, const Vec3<float>& scale) {
  if (auto* cp = dynamic_cast<TransformCP*>(tool)) return drawTransformCP(*cp, world, scale);
  if (auto* object = dynamic_cast<TransformObj*>(tool)) return drawTransformObj(*object, world, scale);
  if (auto* lever = dynamic_cast<AnimLever*>(tool)) drawAnimLever(*lever, world, scale);
}
