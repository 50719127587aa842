#include "view/triangle_pick.h"

#include "core/held_keys.h"
#include "core/ptr.h"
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
#include "view/view_camera.h"

Node* pickedNode = nullptr;
Art* pickedPart = nullptr;
int pickedTriangle = 0;
int pickedCorner = 0;
int pickedCornerVertex = 0;
float pickDepth = 0;
Vec3<float> pickedPoint;
Vec3<float> pickedCornerViewPosition;
void (*g_sendTouchToServer)(TouchSensor& sensor) = nullptr;

namespace {

// A triangle under the mouse: its corners in view space and on the view plane, and the hit depth.
struct TriangleHit {
  const S_Corner* corners[3];
  Vec3<float> view[3];
  Vec2<float> projected[3];
  Vec2<float> mouse;
  float depth = 0;
};

Vec2<float> pickProjection(const Vec3<float>& p, bool perspective) {
  if (!perspective) return {p.x, p.y};
  const float distance = g_eyeDistance - p.z;
  return {p.x / distance, p.y / distance};
}

// The corner's vertex through its owner's world matrix and the camera matrix.
Vec3<float> cornerViewPosition(const S_Corner& corner) {
  const Vec3<float>& local = corner.owner->coord.value[unsigned(corner.vertex)];
  Vec3<float> world, view;
  Matrix::transformPoint(world, corner.owner->worldMatrix, local.x, local.y, local.z);
  Matrix::transformPoint(view, cachedCameraMatrix, world.x, world.y, world.z);
  return view;
}

// Whether the triangle lies under the mouse and is nearer the eye than the pick so far (a tie keeps
// the earlier pick).
bool triangleBeatsPick(Art& part, bool perspective, int firstCorner, TriangleHit& hit) {
  for (int i = 0; i < 3; ++i) {
    hit.corners[i] = &part.triangles[unsigned(firstCorner + i) / 3].corners[(firstCorner + i) % 3];
    hit.view[i] = cornerViewPosition(*hit.corners[i]);
    hit.projected[i] = pickProjection(hit.view[i], perspective);
  }
  hit.mouse = pickProjection(mouseViewPosition, perspective);
  const Vec2<float>* q = hit.projected;
  if (!isTriangleFrontFacing2D(q[0], q[1], q[2]) || !isPointInTriangle2D(q[0], q[1], q[2], hit.mouse)) {
    return false;
  }
  float depth = 0;
  if (!triangleHeightAt({q[0].x, q[0].y, hit.view[0].z}, {q[1].x, q[1].y, hit.view[1].z},
                        {q[2].x, q[2].y, hit.view[2].z}, hit.mouse, depth)) {
    depth = 0;
  }
  hit.depth = depth;
  return !pickedNode || pickDepth < depth;
}

// With Alt held the edge whose line lies nearest the mouse, else the nearest corner; a later one
// wins only when strictly nearer.
int chosenCorner(const TriangleHit& hit) {
  const bool edges = heldKeys().isDown(vkAlt);
  int chosen = 0;
  float nearest = 0;
  for (int i = 0; i < 3; ++i) {
    const float distance = edges ? distanceToTriangleEdgeLine(i, hit.projected, hit.mouse.x, hit.mouse.y)
                                 : distance2D(hit.projected[i], hit.mouse);
    if (i == 0 || distance < nearest) {
      chosen = i;
      nearest = distance;
    }
  }
  return chosen;
}

template <class PickOne>
void pickShownParts(Quiltex& model, PickOne pickOne) {
  const Ptr<Node> selectedDuringPass = selectedNodeIfAny();
  const bool perspective = perspectiveView != 0;
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art& part = *model.flatParts[unsigned(p)];
    if (!part.show) continue;
    for (int t = part.triangles.count - 1; t >= 0; --t) pickOne(part, perspective, 3 * t);
  }
}

}  // namespace

bool pickPartTriangle(Art& part, bool perspective, int firstCorner) {
  TriangleHit hit;
  if (!triangleBeatsPick(part, perspective, firstCorner, hit)) return false;
  const int corner = chosenCorner(hit);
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

bool pickTouchSensorTriangle(Art& part, TouchSensor& sensor, bool perspective, int firstCorner) {
  TriangleHit hit;
  if (!triangleBeatsPick(part, perspective, firstCorner, hit)) return false;
  if (sensor.name != "" && g_sendTouchToServer) g_sendTouchToServer(sensor);
  pickDepth = hit.depth;
  sensor.touched = true;
  pickedNode = &sensor;
  pickedPart = &part;
  return true;
}

void pickModelTriangles(Quiltex& model) {
  pickShownParts(model, pickPartTriangle);
}

void pickModelTrianglesWith(Quiltex& model, TouchSensor& sensor) {
  pickShownParts(model, [&sensor](Art& part, bool perspective, int firstCorner) {
    pickTouchSensorTriangle(part, sensor, perspective, firstCorner);
  });
}
