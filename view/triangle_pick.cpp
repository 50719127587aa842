#include "view/triangle_pick.h"

#include <cmath>

#include "core/editor_hooks.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/ptr.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/triangle_2d.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/triangle.h"
#include "nodes/sensors.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "view/geometry_2d.h"
#include "view/model_view_matrices.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"


// The ray from the eye (0, 0, eyeDistance) through the point, turned onto the view axis: the
// corners, relative to the eye and turned back the same way, give the distance along the ray as
// their depth at the axis.
bool pointOnEyeRay(Vec3<float>& out, const Vec3<float> (&view)[3], const Vec3<float>& through,
                   bool frontOnly) {
  const float eye = g_eyeDistance;
  if (through.z == eye) return false;
  const float throughScale = eye / std::fabs(eye - through.z);
  const Vec2<float> onPlane = {through.x * throughScale, through.y * throughScale};
  Vec3<float> scaled[3];
  Vec2<float> corners[3];
  for (int i = 0; i < 3; ++i) {
    if (view[i].z == eye) return false;  // a corner at the eye projects nowhere
    const float scale = eye / std::fabs(eye - view[i].z);
    scaled[i] = {view[i].x * scale, view[i].y * scale, view[i].z * scale};
    corners[i] = {scaled[i].x, scaled[i].y};
  }
  if (frontOnly && !isTriangleFrontFacing2D(corners[0], corners[1], corners[2])) return false;
  float height = 0;
  if (!isPointInTriangle2D(corners[0], corners[1], corners[2], onPlane) ||
      !triangleHeightAt(scaled[0], scaled[1], scaled[2], onPlane, height))
    return false;
  const Rotation ray = Rotation::fromTo({0, 0, -eye}, {onPlane.x, onPlane.y, -eye});
  const Rotation back = ray.inverse();
  Vec3<float> alongRay[3];
  for (int i = 0; i < 3; ++i) alongRay[i] = back.rotateVector({view[i].x, view[i].y, view[i].z - eye});
  float distance = 0;
  if (!triangleHeightAt(alongRay[0], alongRay[1], alongRay[2], {0, 0}, distance)) return false;
  out = ray.rotateVector({0, 0, distance});
  out.z += eye;
  return true;
}

namespace {

Vec2<float> planar(const Vec3<float>& p) {
  return {p.x, p.y};
}

bool frontFacingAndUnder(const Vec2<float> (&corners)[3], Vec2<float> mouse) {
  return isTriangleFrontFacing2D(corners[0], corners[1], corners[2]) &&
         isPointInTriangle2D(corners[0], corners[1], corners[2], mouse);
}

// A triangle under the mouse: its corners in view space and on the view plane, and the hit depth.
struct TriangleHit {
  const S_Corner* corners[3];
  Vec3<float> view[3];
  Vec2<float> projected[3];
  float depth = 0;
};

// What one pass over the triangles computes once: the projection, the mouse on the view plane and,
// for the corner owner met last, its world matrix times the camera matrix (corners of one triangle
// mostly share their owner, and the triangles of a part mostly have the part itself).
struct PickPass {
  explicit PickPass(bool perspective)
      : perspective(perspective), mouse(pickProjection(mouseViewPosition, perspective)) {}

  // The corner's vertex through its owner's world matrix and the camera matrix.
  Vec3<float> viewPosition(const S_Corner& corner) {
    if (corner.owner != matrixOwner) {
      Matrix::multiply(ownerToView, corner.owner->worldMatrix, cachedCameraMatrix);
      matrixOwner = corner.owner;
    }
    const Vec3<float>& local = corner.owner->coord.value[unsigned(corner.vertex)];
    Vec3<float> view;
    Matrix::transformPoint(view, ownerToView, local.x, local.y, local.z);
    return view;
  }

  const bool perspective;
  const Vec2<float> mouse;
  const Art* matrixOwner = nullptr;
  Matrix ownerToView;
};

// Corner c of triangle t is corner number 3t + c of the part's list.
const S_Corner& cornerOf(Art& part, int corner) {
  return part.triangles[unsigned(corner / 3)].corners[corner % 3];
}

// Whether the triangle lies under the mouse and is nearer the eye than the pick so far (a tie keeps
// the earlier pick).
bool triangleBeatsPick(Art& part, PickPass& pass, int firstCorner, TriangleHit& hit) {
  const S_Triangle& triangle = part.triangles[unsigned(firstCorner / 3)];
  for (int i = 0; i < 3; ++i) {
    hit.corners[i] = &triangle.corners[i];
    hit.view[i] = pass.viewPosition(*hit.corners[i]);
    hit.projected[i] = pickProjection(hit.view[i], pass.perspective);
  }
  const Vec2<float>* q = hit.projected;
  if (!frontFacingAndUnder(hit.projected, pass.mouse)) return false;
  float depth = 0;
  if (!triangleHeightAt({q[0].x, q[0].y, hit.view[0].z}, {q[1].x, q[1].y, hit.view[1].z},
                        {q[2].x, q[2].y, hit.view[2].z}, pass.mouse, depth)) {
    depth = 0;
  }
  hit.depth = depth;
  return !pickedNode || pickDepth < depth;
}

// With Alt held the edge whose line lies nearest the mouse, else the nearest corner; a later one
// wins only when strictly nearer.
int chosenCorner(const TriangleHit& hit, Vec2<float> mouse) {
  const bool edges = heldKeys().isDown(vkAlt);
  int chosen = 0;
  float nearest = 0;
  for (int i = 0; i < 3; ++i) {
    const float distance = edges ? distanceToTriangleEdgeLine(i, hit.projected, mouse.x, mouse.y)
                                 : distance2D(hit.projected[i], mouse);
    if (i == 0 || distance < nearest) {
      chosen = i;
      nearest = distance;
    }
  }
  return chosen;
}

bool pickPointOrthographic(Vec3<float>& out, const Vec3<float> (&view)[3]) {
  const Vec2<float> mouse = planar(mouseViewPosition);
  const Vec2<float> corners[3] = {planar(view[0]), planar(view[1]), planar(view[2])};
  float depth = 0;
  if (!frontFacingAndUnder(corners, mouse) || !triangleHeightAt(view[0], view[1], view[2], mouse, depth))
    return false;
  out = {mouse.x, mouse.y, depth};
  return true;
}

bool pickPointPerspective(Vec3<float>& out, const Vec3<float> (&view)[3]) {
  return pointOnEyeRay(out, view, mouseViewPosition, true);
}

bool pickPointOnViewTriangle(Vec3<float>& out, const Vec3<float> (&view)[3], bool perspective) {
  return perspective ? pickPointPerspective(out, view) : pickPointOrthographic(out, view);
}

// One triangle of the part, given by the index of its first corner; true when it became the pick.
bool pickPartTriangle(Art& part, PickPass& pass, int firstCorner) {
  TriangleHit hit;
  if (!triangleBeatsPick(part, pass, firstCorner, hit)) return false;
  const int corner = chosenCorner(hit, pass.mouse);
  pickDepth = hit.depth;
  pickedCornerViewPosition = hit.view[corner];
  pickedPoint = {mouseViewPosition.x, mouseViewPosition.y, hit.depth};
  pickedPart = &part;
  pickedTriangle = firstCorner / 3;
  pickedCorner = corner;
  pickedCornerVertex = hit.corners[corner]->vertex;
  pickedNode = hit.corners[corner]->owner;
  return true;
}

bool pickTouchSensorTriangle(Art& part, TouchSensor& sensor, PickPass& pass, int firstCorner) {
  TriangleHit hit;
  if (!triangleBeatsPick(part, pass, firstCorner, hit)) return false;
  if (sensor.name != "") sendTouchToServer(sensor);
  pickDepth = hit.depth;
  sensor.touched = true;
  pickedNode = &sensor;
  pickedPart = &part;
  return true;
}

template <class PickOne>
void pickShownParts(Quiltex& model, PickOne pickOne) {
  const Ptr<Node> selectedDuringPass = selectedNodeIfAny();
  PickPass pass(perspectiveView != 0);
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art& part = *model.flatParts[unsigned(p)];
    if (!part.show) continue;
    for (int t = part.triangles.count - 1; t >= 0; --t) pickOne(part, pass, 3 * t);
  }
}

}  // namespace

void pickModelTriangles(Quiltex& model) {
  pickShownParts(model, pickPartTriangle);
}

void pickModelTrianglesWith(Quiltex& model, TouchSensor& sensor) {
  pickShownParts(model, [&sensor](Art& part, PickPass& pass, int firstCorner) {
    pickTouchSensorTriangle(part, sensor, pass, firstCorner);
  });
}

bool pickPointOnPartTriangle(Vec3<float>& out, int firstCorner, Art& part, bool perspective) {
  if (!currentScene) return false;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  PickPass pass(perspective);
  Vec3<float> view[3];
  for (int i = 0; i < 3; ++i) view[i] = pass.viewPosition(cornerOf(part, firstCorner + i));
  return pickPointOnViewTriangle(out, view, perspective);
}

bool pickPointOnWorldTriangle(Vec3<float>& out, const Vec3<float>& corner0, const Vec3<float>& corner1,
                              const Vec3<float>& corner2) {
  if (!currentScene) return false;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  const Vec3<float>* world[3] = {&corner0, &corner1, &corner2};
  Vec3<float> view[3];
  for (int i = 0; i < 3; ++i)
    Matrix::transformPoint(view[i], cachedCameraMatrix, world[i]->x, world[i]->y, world[i]->z);
  Vec3<float> hit;
  if (!pickPointOnViewTriangle(hit, view, perspectiveView != 0)) return false;
  Matrix::transformPoint(out, viewToWorldMatrix(*currentScene), hit.x, hit.y, hit.z);
  return true;
}
