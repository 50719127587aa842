/*
 * Places spheres, boxes and lathes by clicks in the view. A build...ForSelPart function makes the
 * build with its start values and arms it for the target part; placementToolClick then takes each
 * click to the tool whose step is set, and placementToolMove sizes a sphere or box between clicks.
 * Pointer positions become rays that are met with a large square in the drawing plane or in the
 * build's own frame. The steps and held nodes live in armedTools and the AddLathe tool. A build
 * joins the model once it is placed, a lathe once its profile has three points, and mirror drawing
 * adds a twin then.
 */
#include "modelling/placement_tools.h"

#include <cmath>

#include "aids/creation_tool_aids.h"
#include "builds/box_rectangle_builds.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/field_by_name.h"
#include "core/node_factory.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "modelling/build_insertion.h"
#include "modelling/geometry_creation.h"
#include "nodes/creation_tools.h"
#include "nodes/grid.h"
#include "nurbs/knots.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "sceneio/node_naming.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_refresh.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {


enum class Plane { xz, xy, yz };

// Without a grid the xz plane is used. The yz plane is the fallback when neither of the other two
// flags is set.
Plane drawingPlane() {
  if (!g_grid || g_grid->xzPlane.value) return Plane::xz;
  return g_grid->xyPlane.value ? Plane::xy : Plane::yz;
}

bool mirrorDrawing() {
  return currentScene && (currentScene->mode.value & kMirrorObjectModeBit) != 0;
}

// Gives 0 without a grid, which turns off the pull towards x = 0 in placedPoint, since no distance
// is below 0.
float gridStep() {
  return g_grid ? g_grid->step() : 0.0f;
}

Vec3<float> plus(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3<float> minus(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3<float> cross(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vec3<float>& a, const Vec3<float>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The direction is not normalised, so the t found by hitTriangle counts in lengths of it, not in
// world units.
struct Ray {
  Vec3<float> origin, direction;
  bool forwardOnly;
};

// The line of sight through the pointer's view-plane point m in world space: from the eye in
// perspective view, straight along the view's z otherwise.
Ray pickRay(const Vec3<float>& m) {
  // Reads currentScene without a test; hitSquare checks it before it calls this.
  const Matrix toWorld = viewToWorldMatrix(*currentScene);
  Vec3<float> near{m.x, m.y, 1}, far{m.x, m.y, 0};
  if (perspectiveView) {
    const float e = g_eyeDistance;
    // Carries m along the line from the eye to the plane z = 0: with the eye distance 10 and m =
    // (3, 0, 4), q is 10 / 6 and the far point (5, 0, 0).
    const float q = e / (e - m.z);
    near = {0, 0, e};
    far = {m.x * q, m.y * q, 0};
  }
  Vec3<float> a, b;
  Matrix::transformPoint(a, toWorld, near.x, near.y, near.z);
  Matrix::transformPoint(b, toWorld, far.x, far.y, far.z);
  return {a, minus(b, a), perspectiveView};
}

// The ray's point on the triangle, either winding.
bool hitTriangle(const Ray& ray, const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c,
                 Vec3<float>& hit) {
  const Vec3<float> e1 = minus(b, a), e2 = minus(c, a);
  // Solves for the barycentric coordinates u and v and the distance t. Dividing by the signed det
  // makes both windings work; a det near zero means that the ray runs along the triangle's plane
  // or that the triangle has no area.
  const Vec3<float> p = cross(ray.direction, e2);
  const float det = dot(e1, p);
  if (std::fabs(det) < 1e-12f) return false;
  const Vec3<float> s = minus(ray.origin, a);
  const float u = dot(s, p) / det;
  // The bounds are inclusive, so a hit on the diagonal that the two triangles of a square share
  // counts.
  if (u < 0 || u > 1) return false;
  const Vec3<float> q = cross(s, e1);
  const float v = dot(ray.direction, q) / det;
  if (v < 0 || u + v > 1) return false;
  const float t = dot(e2, q) / det;
  // In perspective a point behind the eye must not be hit. Otherwise the ray's start is just a
  // point on the line of sight, so hits on either side of it count.
  if (ray.forwardOnly && t < 0) return false;
  hit = plus(ray.origin, {ray.direction.x * t, ray.direction.y * t, ray.direction.z * t});
  return true;
}

// Points of a build's frame (its rotation, then its translation) and back.
Vec3<float> fromFrame(const ShapeBuild& build, const Vec3<float>& p) {
  return plus(build.rotation.value.rotateVector(p), build.translation.value);
}

Vec3<float> toFrame(const ShapeBuild& build, const Vec3<float>& p) {
  // Undoes fromFrame in reverse order: the translation comes off first, then the rotation is
  // inverted.
  return build.rotation.value.inverse().rotateVector(minus(p, build.translation.value));
}

// Takes a world-space handle. The drag point is its view-space position through
// cachedCameraMatrix, while the target is kept in world space until takePointerTarget fetches it.
void setPointerTarget(const Vec3<float>& handle) {
  placeDragPoint(carried(cachedCameraMatrix, handle));
  armedTools.pointerTarget = handle;
  armedTools.pointerTargetSet = true;
}

void chooseArmedCursor() {
  chooseViewCursor(mirrorDrawing() ? kMirrorDrawingCursor : kDrawingCursor);
}

Vec3<float> placedPoint(const Vec3<float>& at) {
  Vec3<float> p = drawingPlanePoint(at);
  // While mirror drawing, a point less than one grid step from x = 0 is put on the mirror plane:
  // with a step of 0.5, x = 0.3 becomes 0. addMirrorTwin makes no twin for a build at x = 0, so
  // this avoids two builds almost on top of each other.
  if (mirrorDrawing() && std::fabs(p.x) < gridStep()) p.x = 0;
  if (g_grid) g_grid->snapPoint(p);
  return p;
}

// Arms a tool: the build is tied to the target part and waits for the tool's first click.
bool armPlacement(const Ptr<Node>& build) {
  Art* part = takeCreationTarget(selectedCreationTarget());
  // Without a target part nothing is armed, and on false the callers leave their steps as they
  // were.
  if (!part) return false;
  static_cast<ShapeBuild&>(*build).part.set(Ptr<Node>(part));
  armedTools.placedBuild = build;
  armedTools.placedPart = part;
  chooseArmedCursor();
  return true;
}

// Looks for the field both as a single node and as a list, and empties whichever the build has.
void clearTextureMapper(Node& build) {
  if (auto* single = typedField<Ptr<Node>, Single>(&build, "textureMapper")) single->value.release();
  if (auto* list = typedField<Ptr<Node>, Multiple>(&build, "textureMapper")) list->value.resize(0);
}

// A build of the placed build's type and values, mirrored in x and turned inside out; the two are
// each other's mirror partner.
Ptr<Node> mirroredCopy(ShapeBuild& placed) {
  Ptr<Node> twinNode = newNodeOfType(placed.typeId());
  auto& twin = static_cast<ShapeBuild&>(*twinNode);
  twin.copyFieldValuesQuiet(placed);
  twin.translation.value.x = -placed.translation.value.x;
  twin.insideOut.value = true;
  // A reflection in x keeps a rotation's x part and reverses y and z: a quarter turn about z
  // becomes one the other way, while a turn about x stays as it is.
  twin.rotation.value.y = -placed.rotation.value.y;
  twin.rotation.value.z = -placed.rotation.value.z;
  placed.setMirrorPartner(&twin);  // pairs both sides
  if (auto* lathe = dynamic_cast<NurbsLathe*>(&twin)) mirrorVec2FieldX(*lathe);
  return twinNode;
}

void nameMirrorPair(ShapeBuild& placed, ShapeBuild& twin) {
  placed.name = "r_side";
  // The placed build's name is made unique first, so the twin can take over its ending: r_side2
  // would give l_side2.
  makeNodeNameUnique(placed);
  twin.name = String("l") + placed.name.substring(1);
  makeNodeNameUnique(twin);
}

// The mirror twin of a placed build away from x = 0 (mirror drawing on), added for the part's
// mirror partner (the part itself without one) and named after the placed build.
void addMirrorTwin(ShapeBuild& placed, Art& part) {
  if (!mirrorDrawing()) return;
  // The flag is set even when no twin follows, so a build on the mirror plane is marked as
  // mirrored too.
  placed.mirror.value = true;
  Quiltex* model = modelOfPart(part);
  if (placed.translation.value.x == 0 || !model) return;
  Ptr<Node> twinNode = mirroredCopy(placed);
  auto& twin = static_cast<ShapeBuild&>(*twinNode);
  Art& side = part.mirrorPartner ? *part.mirrorPartner : part;
  // The values copied from the placed lathe include its part, so the twin has to be pointed at its
  // own side.
  if (dynamic_cast<NurbsLathe*>(&twin)) twin.part.value = &side;
  // The copy may carry the placed build's mapper, so it is cleared before the twin gets one made
  // for its own part.
  clearTextureMapper(twin);
  setTextureMapper(twin, newTextureMapperFor(side));
  addBuildToSelectedPart(twin, *model, &side);
  nameMirrorPair(placed, twin);
  armedTools.placedTwin = twinNode;
  selectSceneTreeRowOf(&placed);
  paintNodePanel();
  model->linkMirrorPartners();
  placed.update();
}

// Adds the placed build (textured like its part) with its mirror twin.
void addPlacedBuild(ShapeBuild& placed) {
  auto* part = dynamic_cast<Art*>(armedTools.placedPart.get());
  Quiltex* model = part ? modelOfPart(*part) : nullptr;
  if (!model) return;
  setTextureMapper(placed, newTextureMapperFor(*part));
  addBuildToSelectedPart(placed, *model, part);
  addMirrorTwin(placed, *part);
}

// ---- the sphere tool

void sphereToolClick(SphereBuild& sphere, const Vec3<float>& at) {
  // The first click places the sphere. The second ends the sizing and keeps the radius that the
  // last move set.
  if (armedTools.sphereStep != 1) {
    armedTools.sphereStep = 0;
    chooseViewCursor(kPlainViewCursor);
    return;
  }
  const Vec3<float> p = placedPoint(at);
  sphere.translation.set(p);
  // The handle lies 0.1 from the centre, the radius the sphere starts with, and within the drawing
  // plane; an offset in x would leave the yz plane, so z is used there.
  const Vec3<float> radiusHandle{drawingPlane() == Plane::yz ? Vec3<float>{0, 0, -0.1f}
                                                             : Vec3<float>{0.1f, 0, 0}};
  // Holds the sphere while it is added, and the slot is set again afterwards, so the sizing moves
  // find it whatever the adding did to the slot.
  Ptr<Node> keep(&sphere);
  addPlacedBuild(sphere);
  armedTools.placedBuild = keep;
  armedTools.sphereStep = 2;
  setPointerTarget(plus(p, radiusHandle));
  chooseViewCursor(kSizingCursor);
}

void sphereToolMove(SphereBuild& sphere, const Vec3<float>& at) {
  Vec3<float> square[4];
  drawingPlaneSquare(square);
  Vec3<float> hit;
  // A ray that misses the plane leaves the radius alone. Otherwise the radius is the distance from
  // the centre: centre (1, 0, 1) and hit (4, 0, 5) give 5.
  if (!hitSquare(hit, square, at)) return;
  const Vec3<float> d = minus(hit, sphere.translation.value);
  sphere.radius.set(std::sqrt(dot(d, d)));
}

// ---- the box tool

Vec3<float> boxStartSize(Plane plane) {
  switch (plane) {
    case Plane::xz:
      return {0.1f, 0.001f, 0.1f};
    case Plane::xy:
      // y is negative because sizeBoxInPlane measures a box on the xy plane downwards: a handle
      // 0.1 below the start gives the size 0.1.
      return {0.1f, -0.1f, 0.001f};
    case Plane::yz:
      return {0.001f, 0.1f, 0.1f};
  }
  return {};
}

// The size across the drawing plane starts at 0.001, so the box looks flat until its height is
// picked. The other two sizes match the handle offset in boxStartSize. On the xz plane the
// centring flags keep their own values.
void setBoxStartFields(BoxBuild& box) {
  switch (drawingPlane()) {
    case Plane::xz:
      box.scale.value = {0.1f, 0.001f, 0.1f};
      return;
    case Plane::xy:
      box.xCentred.value = true;
      box.yCentred.value = true;
      box.zCentred.value = false;
      box.scale.value = {0.1f, 0.1f, 0.001f};
      return;
    case Plane::yz:
      box.xCentred.value = mirrorDrawing();
      box.yCentred.value = true;
      box.zCentred.value = true;
      box.scale.value = {0.001f, 0.1f, 0.1f};
      return;
  }
}

// The size in the drawing plane from the plane point q.
void sizeBoxInPlane(BoxBuild& box, bool snapped, const Vec3<float>& at) {
  Vec3<float> square[4];
  drawingPlaneSquare(square);
  Vec3<float> q;
  if (!hitSquare(q, square, at)) return;
  if (snapped && g_grid) g_grid->snapPoint(q);
  const Vec3<float> t = box.translation.value;
  // The size across the plane is left for the height step, so the change starts from the current
  // scale. Sizes are signed: on the xy plane, t.y = 2 and q.y = 0.5 give 1.5, and a pointer above
  // the start gives a negative size.
  Vec3<float> scale = box.scale.value;
  switch (drawingPlane()) {
    case Plane::xz:
      scale.x = q.x - t.x;
      scale.z = q.z - t.z;
      break;
    case Plane::xy:
      scale.x = q.x - t.x;
      scale.y = t.y - q.y;
      break;
    case Plane::yz:
      scale.y = q.y - t.y;
      scale.z = q.z - t.z;
      break;
  }
  box.scale.set(scale);
}

// The upright square through the box's frame that the height is picked on: the frame's plane
// y = 0 for a box drawn on the xy plane, its plane z = 0 otherwise.
void heightSquare(const BoxBuild& box, Vec3<float> corners[4]) {
  // The square must contain the axis along which the height grows, or the ray could not measure
  // it: z for a box on the xy plane, y or x for the other two, both of which lie in z = 0.
  const bool xy = drawingPlane() == Plane::xy;
  const float s = 5000;
  const Vec3<float> local[4] = {xy ? Vec3<float>{-s, 0, -s} : Vec3<float>{-s, -s, 0},
                                xy ? Vec3<float>{s, 0, -s} : Vec3<float>{s, -s, 0},
                                xy ? Vec3<float>{s, 0, s} : Vec3<float>{s, s, 0},
                                xy ? Vec3<float>{-s, 0, s} : Vec3<float>{-s, s, 0}};
  for (int i = 0; i < 4; ++i) corners[i] = fromFrame(box, local[i]);
}

void sizeBoxHeight(BoxBuild& box, bool snapped, const Vec3<float>& at) {
  Vec3<float> square[4];
  heightSquare(box, square);
  Vec3<float> hit;
  if (!hitSquare(hit, square, at)) return;
  // The height is read in the box's own frame, as the distance from its origin. It is halved, so
  // h.y = 3 gives 1.5, except on the yz plane with xCentred set, where h.x is taken whole.
  Vec3<float> h = toFrame(box, hit);
  if (snapped && g_grid) g_grid->snapPoint(h);
  Vec3<float> scale = box.scale.value;
  switch (drawingPlane()) {
    case Plane::xz:
      scale.y = h.y / 2;
      break;
    case Plane::xy:
      scale.z = h.z / 2;
      break;
    case Plane::yz:
      scale.x = box.xCentred.value ? h.x : h.x / 2;
      break;
  }
  box.scale.set(scale);
}

// Three clicks: the first places and adds the box, the second fixes its two sizes in the plane,
// the third its height. The clicks snap to the grid, while the moves between them size freely.
void boxToolClick(BoxBuild& box, const Vec3<float>& at) {
  switch (armedTools.boxStep) {
    case 1: {
      const Vec3<float> p = placedPoint(at);
      box.translation.set(p);
      Ptr<Node> keep(&box);
      addPlacedBuild(box);
      armedTools.placedBuild = keep;
      armedTools.boxStep = 2;
      setPointerTarget(plus(p, boxStartSize(drawingPlane())));
      chooseViewCursor(kSizingCursor);
      return;
    }
    case 2:
      sizeBoxInPlane(box, true, at);
      armedTools.boxStep = 3;
      return;
    default:
      sizeBoxHeight(box, true, at);
      armedTools.boxStep = 0;
      chooseViewCursor(kPlainViewCursor);
  }
}

void boxToolMove(BoxBuild& box, const Vec3<float>& at) {
  if (armedTools.boxStep == 2) sizeBoxInPlane(box, false, at);
  if (armedTools.boxStep == 3) sizeBoxHeight(box, false, at);
}

// ---- the NURBS lathe tool

void appendProfilePoint(NurbsLathe& lathe, const Vec2<float>& p) {
  // The three lists must stay equally long, one entry per control point. With a weight of 1 the
  // weighted and the plain point are the same.
  lathe.point.value.append(p);
  lathe.designPoint.value.append(p);
  lathe.weight.value.append(1);
}

// The square z = 0 of the lathe's frame, side 10000.
void frameXYSquare(const NurbsLathe& lathe, Vec3<float> corners[4]) {
  const float s = 5000;
  const Vec3<float> local[4] = {{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}};
  for (int i = 0; i < 4; ++i) corners[i] = fromFrame(lathe, local[i]);
}

// The twin follows a new profile point: its last point again, then the point mirrored.
void extendTwinProfile(NurbsLathe& lathe, const Vec2<float>& p) {
  auto* twin = dynamic_cast<NurbsLathe*>(lathe.mirrorPartner());
  if (!twin) return;
  // The twin's last point is already mirrored and is repeated as it is; the new point alone
  // changes the sign of x. The twin thus grows by two points, as the lathe did in this click.
  if (twin->point.value.count > 0)
    appendProfilePoint(*twin, twin->point.value.data[twin->point.value.count - 1]);
  appendProfilePoint(*twin, {-p.x, p.y});
  twin->bands.value = lathe.bands.value;
  twin->knot.value = lathe.knot.value;
  twin->update();
}

void copyMirrorToLathePatches(NurbsLathe& lathe) {
  auto* part = dynamic_cast<Art*>(lathe.part.value.get());
  if (part) copyPartMirrorToPatches(lathe, *part);
  auto* twin = dynamic_cast<NurbsLathe*>(lathe.mirrorPartner());
  auto* twinPart = twin ? dynamic_cast<Art*>(twin->part.value.get()) : nullptr;
  if (twinPart) copyPartMirrorToPatches(*twin, *twinPart);
}

// A new profile point where the pointer meets the lathe's own plane, snapped; from the fourth point
// on the previous end is repeated first, so that each click adds a control point and a new end.
void addProfilePoint(NurbsLathe& lathe, const Vec3<float>& at) {
  Vec3<float> square[4];
  frameXYSquare(lathe, square);
  Vec3<float> hit;
  if (!hitSquare(hit, square, at)) return;
  const Vec3<float> local = toFrame(lathe, hit);
  Vec2<float> p{local.x, local.y};
  if (g_grid) g_grid->snapPoint2D(p);
  M_<Vec2<float>>& profile = lathe.point.value;
  // The first three clicks add one point each; every later one adds two, so the count goes 1, 2,
  // 3, 5, 7. Each quadratic segment then has three control points and shares its end with the
  // next.
  if (profile.count > 2) appendProfilePoint(lathe, profile.data[profile.count - 1]);
  appendProfilePoint(lathe, p);
  const int count = profile.count;
  auto* part = dynamic_cast<Art*>(armedTools.placedPart.get());
  Quiltex* model = part ? modelOfPart(*part) : nullptr;
  // One set of bands per segment: five points are two segments, and with a tesselate of 4 they
  // give 8 bands.
  lathe.bands.value = (count / 2) * (model ? model->tesselate.value : 4);
  const Vec3<float> handle = fromFrame(lathe, {p.x, p.y, 0});
  placeDragPoint(carried(cachedCameraMatrix, handle));
  // Three points make the first whole quadratic segment, so the lathe joins the model here, and
  // its twin, if any, is made with the same three points. Until then the tool alone keeps the
  // lathe.
  if (count == 3) {
    lathe.knot.value = M_<float>{0, 0, 0, 1, 1, 1};
    addPlacedBuild(lathe);
    showNodeInNodePanel(&addLatheTool());
    return;
  }
  if (count < 3) return;
  lathe.knot.value.resize(0);
  makeQuadraticBezierSplineKnots(lathe.knot.value, count);
  lathe.update();
  extendTwinProfile(lathe, p);
  if (model) model->linkMirrorPartners();
  copyMirrorToLathePatches(lathe);
}

// Profile point k is the lathe's grabbed handle, and the press goes on as a drag of it through the
// tool, which hands each move to the lathe; the tool is what the press picked.
void grabProfilePoint(NurbsLathe& lathe, AddLathe& tool, int k, Node*& picked) {
  M_<int>* handles = lathe.fieldInts();
  // Also covers a first click that missed the lathe's plane: the profile is still empty, k is -1
  // and no drag starts.
  if (!handles || handles->count == 0 || k < 0 || k >= lathe.point.value.count) return;
  handles->data[0] = k;
  // The callers have already put the drag point on the profile point itself, so no offset is
  // needed.
  transformCPGrabOffset = {0, 0, 0};
  picked = &tool;
  editDragActive = true;
  handleDragMoved = false;
}

void latheToolClick(NurbsLathe& lathe, AddLathe& tool, const Vec3<float>& at, Node*& picked) {
  if (tool.state == 1) {
    lathe.translation.set(placedPoint(at));
    tool.state = 2;
    chooseViewCursor(kSizingCursor);
    showAddLatheAid(lathe, 2);
    return;
  }
  // A click on an offered axis direction turns the lathe onto it; the next clicks add the profile.
  const M_<Rotation>& turns = tool.handleOrientations;
  if (tool.state == 2 && pointUnderMouse && dragTarget.get() == &tool && hoveredPointIndex >= 0 &&
      hoveredPointIndex < turns.count) {
    lathe.rotation.set(turns.data[hoveredPointIndex]);
    tool.state = 3;
    // The hover result is cleared because it still names this tool; the next click in state 3
    // could otherwise take it for a profile point to grab.
    dragTarget = Ptr<Node>();
    pointUnderMouse = false;
    showAddLatheAid(lathe, 3);
    return;
  }
  // A profile point the hover found under the mouse is grabbed where it stands.
  if (tool.state == 3 && pointUnderMouse && dragTarget.get() == &tool &&
      hoveredSelectionIndex >= 0 && hoveredSelectionIndex < lathe.designPoint.value.count) {
    const Vec2<float> p = lathe.designPoint.value[unsigned(hoveredSelectionIndex)];
    placeDragPoint(carried(product(lathe.modelMatrix, cachedCameraMatrix), {p.x, p.y, 0}));
    grabProfilePoint(lathe, tool, hoveredSelectionIndex, picked);
    return;
  }
  // A click in state 2 that hits no offered direction also ends up here: the lathe keeps its
  // rotation and the click becomes a profile point. The reference holds the lathe while it is
  // added to the model, and the tool's lathe and state are set again afterwards.
  Ptr<Node> keep(&lathe);
  tool.state = 3;
  addProfilePoint(lathe, at);
  tool.lathe = keep;
  tool.state = 3;
  grabProfilePoint(lathe, tool, lathe.point.value.count - 1, picked);
  showAddLatheAid(lathe, 3);
}

}  // namespace

void drawingPlaneSquare(Vec3<float> corners[4]) {
  // The corners must follow one another round the square, since hitSquare splits it along the
  // diagonal from corner 0 to corner 2. Points more than 5000 from the origin on either axis are
  // missed.
  const float s = 5000;
  static const Vec3<float> xz[4] = {{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}};
  static const Vec3<float> xy[4] = {{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}};
  static const Vec3<float> yz[4] = {{0, -s, -s}, {0, s, -s}, {0, s, s}, {0, -s, s}};
  const Plane plane = drawingPlane();
  const Vec3<float>* chosen = plane == Plane::xz ? xz : plane == Plane::xy ? xy : yz;
  for (int i = 0; i < 4; ++i) corners[i] = chosen[i];
}

bool hitSquare(Vec3<float>& hit, const Vec3<float> corners[4], const Vec3<float>& at) {
  if (!currentScene) return false;
  // hit is written on success alone, so on a miss the caller's value stays.
  const Ray ray = pickRay(at);
  return hitTriangle(ray, corners[0], corners[1], corners[2], hit) ||
         hitTriangle(ray, corners[2], corners[3], corners[0], hit);
}

Vec3<float> drawingPlanePoint(const Vec3<float>& at) {
  Vec3<float> corners[4];
  drawingPlaneSquare(corners);
  Vec3<float> hit{0, 0, 0};
  // A line of sight that misses the plane gives the origin, so a build placed by such a click
  // lands there, before any snapping.
  if (!hitSquare(hit, corners, at)) return {0, 0, 0};
  return hit;
}

void buildSphereForSelPart() {
  Ptr<SphereBuild> sphere = new SphereBuild();
  sphere->radius.value = 0.1f;
  if (armPlacement(sphere)) armedTools.sphereStep = 1;
}

void buildBoxForSelPart() {
  Ptr<BoxBuild> box = new BoxBuild();
  setBoxStartFields(*box);
  if (armPlacement(box)) armedTools.boxStep = 1;
}

void buildNurbsLatheForSelPart() {
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  lathe->point.value.resize(0);
  lathe->designPoint.value.resize(0);
  lathe->weight.value.resize(0);
  lathe->endSP.value = false;
  lathe->beginSP.value = false;
  if (!armPlacement(lathe)) return;
  AddLathe& tool = addLatheTool();
  tool.lathe = armedTools.placedBuild;
  // The lathe moves from the shared slot to its tool, so the sphere and box tests do not see it.
  // placedPart stays set, as addPlacedBuild needs it at the third profile point.
  armedTools.placedBuild = Ptr<Node>();
  tool.state = 1;
  g_creationToolRunning = true;
}

bool placementToolClick(const Vec3<float>& at, Node*& picked) {
  // Refreshed before any tool runs, because the click handlers carry their handles into view space
  // with this matrix.
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  AddLathe& latheTool = addLatheTool();
  // An active lathe tool takes the click before a sphere or box. Each test needs both a step and a
  // held build of the right type, so a step left over from another tool does nothing.
  if (auto* lathe = dynamic_cast<NurbsLathe*>(latheTool.lathe.get()); lathe && latheTool.state) {
    latheToolClick(*lathe, latheTool, at, picked);
    return true;
  }
  if (auto* sphere = dynamic_cast<SphereBuild*>(armedTools.placedBuild.get());
      sphere && armedTools.sphereStep) {
    sphereToolClick(*sphere, at);
    return true;
  }
  if (auto* box = dynamic_cast<BoxBuild*>(armedTools.placedBuild.get()); box && armedTools.boxStep) {
    boxToolClick(*box, at);
    return true;
  }
  return false;
}

bool placementToolMove() {
  // Moves matter only while a sphere or box is being sized. A profile point of the lathe is moved
  // by the drag that grabProfilePoint starts.
  if (armedTools.sphereStep != 2 && armedTools.boxStep < 2) return false;
  const Vec3<float> at = updateMouseViewPosition();
  if (auto* sphere = dynamic_cast<SphereBuild*>(armedTools.placedBuild.get());
      sphere && armedTools.sphereStep == 2) {
    sphereToolMove(*sphere, at);
    return true;
  }
  if (auto* box = dynamic_cast<BoxBuild*>(armedTools.placedBuild.get()); box && armedTools.boxStep >= 2) {
    boxToolMove(*box, at);
    return true;
  }
  return false;
}

bool takePointerTarget(Vec3<float>& target) {
  if (!armedTools.pointerTargetSet) return false;
  // The target is handed out once; later calls return false until a tool sets a new one.
  armedTools.pointerTargetSet = false;
  target = armedTools.pointerTarget;
  return true;
}
