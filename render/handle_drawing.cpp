/*
 * Draws the editor's handles straight to the device: coloured balls at joints and viewpoints, the
 * x-ray lines of a model, and a camera body for viewpoints. drawModelXray and drawViewpointAid set
 * up white light and material through setupHandleDrawing and then place balls with drawBall. The
 * device state is shared, and drawBall leaves its own world transform set, so code that draws
 * something else afterwards has to set the transform again.
 */
#include "render/handle_drawing.h"

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "nodes/render_buffers.h"
#include "nodes/shape.h"
#include "nodes/viewpoint.h"
#include "render/geometry_drawing.h"
#include "render/gizmo_scene.h"
#include "render/primitive_tessellation.h"
#include "render/renderer.h"


namespace {

// Skeleton edit and the two colour-code painting modes highlight the selected joint.
constexpr int kJointHighlightModeBits =
    kSkeletonEditModeBit | kPaintColorCodedVerticesModeBit | kPaintColorCodedControlPointsModeBit;

DeviceMatrix translationTo(const Vec3<float>& at) {
  Matrix m;
  m.setTranslation(at.x, at.y, at.z);
  return toDeviceMatrix(m);
}

Vec3<float> through(const Matrix& m, const Vec3<float>& p) {
  Vec3<float> out;
  Matrix::transformPoint(out, m, p.x, p.y, p.z);
  return out;
}

// Brings world points into the space in which the joint balls are drawn; without a current scene a
// default Matrix is used.
Matrix cameraMatrix() {
  return currentScene ? worldToViewMatrix(*currentScene) : Matrix{};
}

// A box-shaped body with a lens in front (towards -z, where a viewpoint looks), in dark grey.
void loadCameraPart(Quiltex& model, const Vec3<float>& size, const Vec3<float>& centre, const Color3f& color) {
  Ptr<Mesh> mesh = new Mesh;
  tessellateBox(*new ColorEffect, size, *mesh);
  // The offset goes into the points themselves, so the part needs no transform of its own to sit
  // at the centre given.
  for (Vec3<float>& p : mesh->coord.value) p = {p.x + centre.x, p.y + centre.y, p.z + centre.z};
  mesh->color.value.resize(mesh->coord.value.count);
  for (Color3f& c : mesh->color.value) c = color;
  Ptr<Node> part(new Part);
  model.skeleton.append(part);
  model.rebuildParts();
  loadMeshIntoPart(static_cast<Art&>(*part), *mesh);
}

// A line set's vertex buffer takes the points; false when it cannot be locked.
bool writeLinePoints(RenderBuffers& buffers, const M_<Vec3<float>>& points) {
  // The buffer has to hold exactly one vertex per point, because the copy below overwrites it in
  // place and cannot grow it. It also treats each vertex as a bare position.
  if (!buffers.vertexBuffer || buffers.vertexCount != points.count) return false;
  auto* out = static_cast<Vec3<float>*>(buffers.vertexBuffer->lock());
  if (!out) return false;
  for (int i = points.count - 1; i >= 0; --i) out[i] = points.data[i];
  buffers.vertexBuffer->unlock();
  return true;
}

// Moves point i of the line set to the joint of x-ray part i, then copies the points into the
// existing buffer instead of rebuilding it. A shape that doesn't fit is reported by throwing,
// which drawModelXray catches. There may be fewer points than parts, but not more.
void drawXrayLines(Shape& shape, Quiltex& model, const Vec3<float>& scale) {
  auto* lines = dynamic_cast<IndexedLineSet*>(shape.geometry.value.get());
  auto* coord = lines ? dynamic_cast<Coordinate*>(lines->coord.value.get()) : nullptr;
  if (!coord) throw &shape;
  M_<Vec3<float>>& points = coord->point.value;
  const M_<Ptr<Node>>& parts = model.xRayParts;
  if (points.count > parts.count) throw &shape;
  for (int i = points.count - 1; i >= 0; --i) {
    auto* part = dynamic_cast<Art*>(parts.data[i].get());
    if (!part) throw &shape;
    points.data[i] = jointOrigin(*part);
  }
  if (!shape.renderBuffers) {
    rebuildLineSetBuffer(*lines, shape.renderBuffers);  // logs "Unable to render" when it fails
    // Returns rather than throws, since the failure is already logged and the caller's catch would
    // log it a second time.
    if (!shape.renderBuffers) return;
  }
  if (!writeLinePoints(*shape.renderBuffers, points)) throw &shape;
  // The joint origins are used as they stand, so the world transform must add nothing.
  g_device->setTransform(TransformState::world, toDeviceMatrix(Matrix{}));
  shape.render(Matrix{}, scale);
}

}  // namespace

// Changes the shared g_light0 itself, keeping only its diffuse alpha, so the white light stays in
// force after the handles are drawn.
void setupHandleDrawing() {
  g_light0.diffuse = {1, 1, 1, g_light0.diffuse.a};
  g_device->setLight(0, g_light0);
  DeviceMaterial material;
  material.diffuse = {1, 1, 1, 1};
  material.ambient = {1, 1, 1, 1};
  g_device->setMaterial(material);
}

// Builds the ball's buffers on first use and draws nothing if that gives no index buffer. The ball
// is moved by the world transform alone, so one mesh serves every position.
void drawBall(GeomRender& ball, const Vec3<float>& at) {
  if (!ball.renderBuffers) ball.fillRenderBuffers(ball.renderBuffers, ball.appearance.get());
  RenderBuffers* buffers = ball.renderBuffers;
  if (!buffers || !buffers->indexBuffer) return;
  g_device->setTransform(TransformState::world, translationTo(at));
  g_device->setStreamSource(buffers->vertexBuffer.get(), 28);
  g_device->setVertexFormat(kColoredMeshFormat);
  g_device->setIndices(buffers->indexBuffer.get(), 0);
  g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, buffers->vertexCount, 0, buffers->indexCount / 3);
}

// Elements 12 to 14 are the translation of the part's blend matrix.
Vec3<float> jointOrigin(const Art& part) {
  const float* m = part.blendMatrix.m;
  return {m[12], m[13], m[14]};
}

// Returns the origin even when no ball is drawn, which is the case for a part whose model has xRay
// set.
Vec3<float> drawPartJointBall(Art& part) {
  const Vec3<float> origin = jointOrigin(part);
  if (!(part.model && part.model->xRay.value) && g_yellowBall) drawBall(*g_yellowBall, origin);
  return origin;
}

void drawJointBalls(Quiltex& model, Node* highlighted) {
  if (!g_yellowBall || !g_greenBall || !g_redBall) return;
  const Matrix camera = cameraMatrix();
  for (Art* part : model.flatParts) {
    // A part with ik on and no nikInterpolator gets a green ball at its target. ikPos has to go
    // through the camera matrix, while joint origins are drawn unchanged.
    if (!part->ik.value || part->nikInterpolator) {
      if (part != highlighted) drawBall(*g_yellowBall, jointOrigin(*part));
      continue;
    }
    drawBall(*g_greenBall, through(camera, part->ikPos.value));
  }
  auto* selected = dynamic_cast<Art*>(highlighted);
  // The red ball comes last and only for a part of this model. A selected ik part therefore shows
  // both its green target and a red joint.
  if (selected && selected->model == &model) drawBall(*g_redBall, jointOrigin(*selected));
}

// Lines need a Shape record and at least two x-ray parts, but the joint balls are drawn in any
// case, even after the lines have failed.
void drawModelXray(Node* record, Quiltex& model, const Vec3<float>& scale) {
  setupHandleDrawing();
  auto* shape = dynamic_cast<Shape*>(record);
  if (shape && model.xRayParts.count > 1) {
    try {
      drawXrayLines(*shape, model, scale);
    } catch (...) {
      appendDebugLog("Unable to render");
      freeRenderBuffers(shape->renderBuffers);
    }
    // Drawing the lines may have changed light or material, so both are set again for the balls.
    setupHandleDrawing();
  }
  Node* highlighted = (editModeBits() & kJointHighlightModeBits) ? selectedNodeIfAny() : nullptr;
  drawJointBalls(model, highlighted);
}

Quiltex& cameraModel() {
  if (g_cameraModel) return *g_cameraModel;
  g_cameraModel = new Quiltex;
  g_cameraModel->effect.set(Ptr<Node>(new ColorEffect));
  loadCameraPart(*g_cameraModel, {0.12f, 0.16f, 0.24f}, {0, 0, 0}, {0.3f, 0.3f, 0.35f});
  // The lens offset 0.16 is half the body's depth plus half the lens's, 0.12 + 0.04, so the two
  // boxes meet.
  loadCameraPart(*g_cameraModel, {0.08f, 0.08f, 0.08f}, {0, 0, -0.16f}, {0.1f, 0.1f, 0.1f});
  return *g_cameraModel;
}

namespace {

// Home mode shows no viewpoint aids, nor animation mode with its cameras switched off.
bool viewpointAidsHidden(int mode) {
  return (mode & kHomeModeBit) || ((mode & kAnimationModeBit) && !g_showCamerasInAnimation);
}

}  // namespace

// In animation mode this also needs g_showCamerasInAnimation; in select-object mode without the
// animation bit that switch has no effect.
bool viewpointBodiesShown() {
  const int mode = editModeBits();
  return !viewpointAidsHidden(mode) && (mode & (kAnimationModeBit | kSelectObjectModeBit));
}

void drawViewpointAid(Viewpoint& viewpoint, const Matrix& world, const Vec3<float>& scale) {
  if (viewpointAidsHidden(editModeBits())) return;
  if (viewpointBodiesShown()) {
    Quiltex& camera = cameraModel();
    // One model serves all viewpoints, so it takes on this viewpoint's pose right before each
    // render.
    camera.translation.value = viewpoint.position.value;
    camera.rotation.value = viewpoint.orientation.value;
    camera.render(world, scale);
  }
  if (selectedNodeIfAny() != &viewpoint || !g_blueBall) return;
  // With the depth test off, the selected viewpoint's balls and lines show through the scene. The
  // early return above comes before this, so the test is always switched back on below.
  g_device->setRenderState(RenderState::zEnable, 0);
  setupHandleDrawing();
  const Vec3<float> position = viewpoint.position.value;
  const Vec3<float> up = viewpoint.up.value;
  drawBall(*g_blueBall, through(world, position));
  drawBall(*g_yellowBall, through(world, viewpoint.lookAt.value));
  // Green marks the tip of the up vector: position (0, 0, 10) with up (0, 1, 0) gives (0, 1, 10),
  // which world then transforms.
  drawBall(*g_greenBall, through(world, {position.x + up.x, position.y + up.y, position.z + up.z}));
  // The balls left their own translation on the device, so the cage lines need the world transform
  // put back.
  g_device->setTransform(TransformState::world, toDeviceMatrix(world));
  rebuildLineSetBuffer(*g_cageLines, g_cageShape->renderBuffers);
  g_cageHolder->render(world, scale);
  g_device->setRenderState(RenderState::zEnable, 1);
  g_device->setTransform(TransformState::world, toDeviceMatrix(world));
  if (auto* lever = dynamic_cast<IndexedLineSet*>(g_leverLineShape->geometry.value.get()))
    rebuildLineSetBuffer(*lever, g_leverLineShape->renderBuffers);
}
