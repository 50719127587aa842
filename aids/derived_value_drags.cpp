/*
 * Turns pointer moves on aid handles into the values from which nodes build their shape:
 * distances, radii, sweeps, weighted points and key values. Callers reach the drag functions
 * through the table filled by addDerivedValueDrags. A drag typically carries the pointer from the
 * view to the world and on into the node's own frame, writes the entry picked by selectedHandle,
 * updates the node where needed and ends with finishHandleDrag. In matrix products the left factor
 * acts first, so inverse frames are built by undoing the outermost placement first. Which part of
 * a ring is dragged comes from the shared grabbedRingBuildHandle and grabbedRingHandle, which must
 * be set before the drag.
 */
#include "aids/derived_value_drags.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "anim/pose_keying.h"
#include "builds/bendy_lathe.h"
#include "builds/color_sweep.h"
#include "builds/nurbs_lathe.h"
#include "builds/ring_build.h"
#include "core/editor_hooks.h"
#include "core/held_keys.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "effects/tugs.h"
#include "model/art.h"
#include "model/transform_matrices.h"
#include "nodes/deformers.h"
#include "nodes/grid.h"
#include "nodes/grouping.h"
#include "nurbs/point_math.h"
#include "render/renderer.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

Matrix worldToView() {
  return worldToViewNow();
}

// Drops the depth, so angles taken from the result are those seen on the screen.
Vec2<float> minus2(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y};
}

bool leftShiftHeld() {
  return heldKeys().isDown(vkLeftShift);
}

// The view's z axis turned back into the world, then by `into` (the build's own turn, inverted).
Vec3<float> viewAxisInWorld(const Rotation& into) {
  Vec3<float> axis{0, 0, 1};
  // Without a current scene the axis starts as the world's own z.
  if (currentScene) axis = currentScene->viewOrientation.inverse().rotateVector(axis);
  axis = into.inverse().rotateVector(axis);
  Vec3<float> unit;
  Vec3<float>::normalize(unit, axis);
  return unit;
}

// The turn about the view axis that carries the handle h round the centre c onto the pointer m.
Rotation turnedAboutViewAxis(const Rotation& old, const Vec3<float>& c, const Vec3<float>& h,
                             const Vec3<float>& m, const Rotation& buildTurn) {
  // Both angles are measured on the screen round c. The difference may pass half a turn, which
  // does no harm: from 170 to -170 degrees gives -340, the same rotation as 20.
  const float angle = angleOfVec2(minus2(m, c)) - angleOfVec2(minus2(h, c));
  const Vec3<float> axis = viewAxisInWorld(buildTurn);
  return old * Rotation{axis.x, axis.y, axis.z, angle};
}

// ---- sine tug

Matrix tugFrame(SineTug& tug, int i) {
  // The frame has no scale, so lengths measured in it are world lengths.
  return transformMatrix({1, 1, 1}, tug.orientation.value[unsigned(i)], tug.location.value[unsigned(i)]);
}

// The tug's distance handle sits 8 distances along its frame's y axis; the pointer's length in the
// tug's frame gives the distance (its sign kept) and the pointer's turn round the centre the turn.
void dragSineTug(Node& node, const Vec3<float>& view) {
  auto& tug = static_cast<SineTug&>(node);
  const int i = selectedHandle(tug);
  handleDragMoved = true;
  float& distance = tug.distance.value[unsigned(i)];
  // Taken before distance and orientation change: centre and handle must be the old positions,
  // since the turn is measured from the old handle to the pointer.
  const Matrix toViewFrame = product(tugFrame(tug, i), worldToView());
  const Vec3<float> centre = carried(toViewFrame, {0, 0, 0});
  const Vec3<float> handle = carried(toViewFrame, {0, 8 * distance, 0});
  // The inverse of the tug's frame: first the location is taken off, then the turn undone.
  const Matrix toLocal = product(translationMatrix(-tug.location.value[unsigned(i)]),
                                 rotationMatrix(tug.orientation.value[unsigned(i)].inverse()));
  // The factor 0.125 undoes the 8 distances at which the handle sits: a pointer 4 units from the
  // centre gives a distance of 0.5.
  const float reach = carried(toLocal, viewToWorldPoint(view)).length() * 0.125f;
  // A length has no sign, so a negative distance is negated again; otherwise its handle would jump
  // to the other side of the centre.
  distance = distance < 0 ? -reach : reach;
  Rotation& orientation = tug.orientation.value[unsigned(i)];
  orientation = turnedAboutViewAxis(orientation, centre, handle, view, Rotation{});
  // The frame is built again here because the orientation has just changed.
  placeDragPoint(carried(product(tugFrame(tug, i), worldToView()), {0, 8 * distance, 0}));
  finishHandleDrag(tug);
}

// ---- ring build

Matrix buildFrame(RingBuild& build) {
  return transformMatrix(build.scale.value, build.rotation.value, build.translation.value);
}

Matrix inverseBuildFrame(RingBuild& build) {
  return inverseTransformMatrix(build.scale.value, build.rotation.value, build.translation.value);
}

// The ring's own turn and place come first, then the build's scale, rotation and translation.
Matrix ringFrameOf(RingBuild& build, int i) {
  return product(
      transformMatrix({1, 1, 1}, build.orientation.value[unsigned(i)], build.location.value[unsigned(i)]),
      buildFrame(build));
}

// Where handle `kind` of ring i lies in the ring's frame.
Vec3<float> ringHandlePoint(RingBuild& build, int i, int kind) {
  // In both lists x holds the radius on the negative side and y the one on the positive side, each
  // stored without the sign of its direction.
  const Vec2<float> x = build.scaleX.value[unsigned(i)], z = build.scaleZ.value[unsigned(i)];
  switch (kind) {
    case 0:
      return {0, 0, -z.x};
    case 1:
      return {-x.x, 0, 0};
    case 2:
      return {0, 0, z.y};
    case 3:
      return {x.y, 0, 0};
    default:
      return {0, 0, 0};
  }
}

// Returns a reference into the build's lists, so assigning to the result changes the ring itself.
// The kinds match those of ringHandlePoint for 0 to 3; the centre, kind 4, must not be passed, as
// it would yield the +x radius.
float& ringRadius(RingBuild& build, int i, int kind) {
  Vec2<float>& x = build.scaleX.value[unsigned(i)];
  Vec2<float>& z = build.scaleZ.value[unsigned(i)];
  switch (kind) {
    case 0:
      return z.x;
    case 1:
      return x.x;
    case 2:
      return z.y;
    default:
      return x.y;
  }
}

void dragRingCentre(RingBuild& build, int i, const Vec3<float>& view) {
  const Vec3<float> p = carried(inverseBuildFrame(build), viewToWorldPoint(view));
  Vec3<float>& location = build.location.value[unsigned(i)];
  // Each flag frees its own axes; with both off the ring stays where it is.
  if (build.dragLocationY.value) location.y = p.y;
  if (build.dragLocationXZ.value) {
    location.x = p.x;
    location.z = p.z;
  }
}

void dragRingExtent(RingBuild& build, int i, int kind, const Vec3<float>& view) {
  const Matrix toView = product(ringFrameOf(build, i), worldToView());
  const Vec3<float> centre = carried(toView, {0, 0, 0});
  // The handle's place under the old radius and orientation, kept as the starting point of the
  // turn below.
  const Vec3<float> handle = carried(toView, ringHandlePoint(build, i, kind));
  // Undoes the build's frame, then the ring's location, then its turn.
  const Matrix toRing = product(inverseBuildFrame(build),
                                product(translationMatrix(-build.location.value[unsigned(i)]),
                                        rotationMatrix(build.orientation.value[unsigned(i)].inverse())));
  // The radius is the pointer's full distance from the ring's centre, not its share along the
  // handle's axis, so it cannot go negative. Sideways movement therefore lengthens it too, even
  // when dragOrientation is off.
  ringRadius(build, i, kind) = carried(toRing, viewToWorldPoint(view)).length();
  equaliseRingXRadii(build, kind);
  if (build.dragOrientation.value) {
    Rotation& orientation = build.orientation.value[unsigned(i)];
    // The ring's orientation lives inside the build's frame, so the build's rotation is passed to
    // have it taken out of the view axis.
    orientation = turnedAboutViewAxis(orientation, centre, handle, view, build.rotation.value);
  }
  placeDragPoint(carried(product(ringFrameOf(build, i), worldToView()), ringHandlePoint(build, i, kind)));
}

// The grabbed handle (grabbedRingBuildHandle): 4 the centre, 0 to 3 the -z, -x, +z and +x radii.
void dragRingBuild(Node& node, const Vec3<float>& view) {
  auto& build = static_cast<RingBuild&>(node);
  const int i = selectedHandle(build);
  // Every list of the ring is read before anything is written.
  (void)build.location.value[unsigned(i)];
  (void)build.orientation.value[unsigned(i)];
  (void)build.scaleX.value[unsigned(i)];
  (void)build.scaleZ.value[unsigned(i)];
  const int kind = grabbedRingBuildHandle;
  if (kind == 4)
    dragRingCentre(build, i, view);
  else
    dragRingExtent(build, i, kind, view);
  finishHandleDrag(build);
}

// ---- CCLathe

float wrapped(float angle) {
  // Brings an angle of no less than -2 pi into the range from 0 up to 2 pi. fmod keeps the sign of
  // its first argument, hence the added turn: -90 degrees becomes 270, and 450 becomes 90.
  return std::fmod(angle + kTwoPi, kTwoPi);
}

// The sweep of arc k once its end is dragged to p, snapped with left Shift to a full turn, onto the
// axis or onto a multiple of 45 degrees; the arc keeps its turning sense.
float draggedArcAngle(const CCLathe::Segment& s, float oldAngle, float x, float y) {
  // The arc's circle is fixed by its start: r is its radius and a0 the direction of the start seen
  // from the centre.
  const float r = std::hypot(s.startOffsetX, s.startOffsetY);
  const float a0 = std::atan2(s.startOffsetY, s.startOffsetX);
  float vx = x - s.centerX, vy = y - s.centerY;
  const float length = std::hypot(vx, vy);
  // Pulls the pointer onto the circle. A pointer exactly on the centre has no direction; it stays
  // zero and atan2 then gives 0.
  if (length > 0) {
    vx *= r / length;
    vy *= r / length;
  }
  const float d = std::atan2(vy, vx);
  float e = wrapped(d - a0);
  if (leftShiftHeld()) {
    const float zoom = viewZoom();
    // The tolerance shrinks as the circle grows on the screen: zoom * r of 0.8 gives 0.05, while
    // 4.8 gives 0.01. It counts as radians in the full turn test and as eighths of a turn in the
    // last one.
    const float g = 0.05f / (zoom * r + 0.2f);
    if (e < g || e > kTwoPi - g) {
      // The end's x is centerX + vx, so this asks whether it lies near the axis. The test on r
      // keeps the square root below from a negative argument when the circle does not reach the
      // axis.
      e = kTwoPi;
    } else if (std::fabs(s.centerX + vx) * zoom < 0.05f * std::fabs(std::sin(d)) &&
               r >= std::fabs(s.centerX)) {
      // The circle crosses the axis at two heights; the pointer's half picks one. With centerX 3
      // and r 5 the crossing lies at -3, 4 or -3, -4 from the centre.
      const float side = std::sin(d) < 0 ? -1.0f : 1.0f;
      const float ax = -s.centerX, ay = side * std::sqrt(r * r - s.centerX * s.centerX);
      e = wrapped(std::atan2(ay, ax) - a0);
    } else {
      // The multiples of 45 degrees are directions seen from the centre, not sweeps, so the start
      // angle is taken off afterwards.
      const float eighths = d / (kPi / 4), nearest = std::floor(eighths + 0.5f);
      if (std::fabs(eighths - nearest) < g) e = wrapped(nearest * kPi / 4 - a0);
    }
  }
  // The same end point reached the other way round: 90 degrees becomes -270. A snapped full turn
  // becomes 0 here, and the next line makes it -360 degrees.
  if (oldAngle < 0) e -= kTwoPi;
  // An end dragged back onto the start means a full circle, so the sweep never comes out as zero.
  if (std::fabs(e) < 0.0001f) e = oldAngle < 0 ? -kTwoPi : kTwoPi;
  return e;
}

// The start direction (vertex 0's direction handle), in eighths of a turn; left Shift snaps it to
// the nearest eighth.
void dragStartDirection(CCLathe& lathe, float x, float y) {
  const CCLathe::Segment& start = lathe.segments[0u];
  float q = std::atan2(y - start.endY, x - start.endX) / (kPi / 4);
  const float nearest = std::floor(q + 0.5f);
  // Snaps only within a quarter of an eighth, about 11 degrees: 2.2 becomes 2, which is 90
  // degrees, while 2.4 stays as it is.
  if (leftShiftHeld() && std::fabs(q - nearest) * 0.2f < 0.05f) q = nearest;
  lathe.curve.value[0u] = q * kPi / 4;
}

void dragCCLathe(Node& node, const Vec3<float>& view) {
  auto& lathe = static_cast<CCLathe&>(node);
  const int k = selectedHandle(lathe);
  const Vec3<float> world = viewToWorldPoint(view);
  float x = world.x;
  const float y = world.y;
  if (!lathe.handleSelected) {
    // Near the axis the vertex is put a hair beside it, not at exactly 0.
    if (leftShiftHeld() && std::fabs(x) * viewZoom() < 0.05f) x = 0.0001f;
    lathe.moveCurveVertex(k, x, y);
  } else {
    // The centres and start offsets read below must match the present curve, so the segments are
    // made anew first.
    lathe.rebuildSegments();
    if (k == 0) {
      dragStartDirection(lathe, x, y);
    } else {
      const CCLathe::Segment s = lathe.segments[unsigned(k)];
      float& angle = lathe.curve.value[unsigned(k)];
      const float e = draggedArcAngle(s, angle, x, y);
      // Keeps the arc's length in step with its sweep: radius 2 and a sweep of -pi / 2 give pi.
      // The index is one lower because curve holds the start direction at 0, for which there is no
      // distance.
      lathe.distance.value[unsigned(k - 1)] = std::fabs(e * std::hypot(s.startOffsetX, s.startOffsetY));
      angle = e;
    }
  }
  lathe.update();
  finishHandleDrag(lathe);
}

// ---- NURBS lathe

// The profile point follows the pointer (with the grab's offset) in the lathe's frame; the profile's
// ends stay on the axis while beginSP and endSP say so, and the mirror partner takes the point
// mirrored in x.
void dragNurbsLathe(Node& node, const Vec3<float>& view) {
  auto& lathe = static_cast<NurbsLathe&>(node);
  handleDragMoved = true;
  const int k = selectedHandle(lathe);
  M_<Vec2<float>>& points = lathe.point.value;
  (void)points[unsigned(k)];
  // The grab offset is in view coordinates, so it is added before the pointer is carried into the
  // world.
  const Vec3<float> p = carried(lathe.inverseModelMatrix, viewToWorldPoint(view + transformCPGrabOffset));
  float x = p.x;
  const float y = p.y;
  if ((lathe.beginSP.value && k == 0) || (lathe.endSP.value && k == points.count - 1)) x = 0;
  const float w = lathe.weight.value.count ? lathe.weight.value[unsigned(k)] : 1.0f;
  // Points are stored multiplied by their weight: weight 2 at 3, 1 is kept as 6, 2. Without
  // weights the factor is 1.
  points[unsigned(k)] = {w * x, w * y};
  if (auto* partner = dynamic_cast<NurbsLathe*>(lathe.mirrorPartner())) {
    partner->point.value[unsigned(k)] = {-w * x, w * y};
    partner->updateMovedProfile();
  }
  if (points.count > 2) lathe.updateMovedProfile();
  // Uses the unweighted x and y after the axis rule, so the handle stays on the axis with its
  // point even when the pointer leaves it.
  const Vec3<float> handle = carried(product(lathe.modelMatrix, worldToView()), {x, y, 0});
  placeDragPoint(handle);
  handleMarker().translation.value = handle;
  finishHandleDrag(lathe);
}

// ---- bendy lathe

void dragBendyLathe(Node& node, const Vec3<float>& view) {
  auto& lathe = static_cast<BendyLathe&>(node);
  handleDragMoved = true;
  if (lathe.showRingControlPoints.value) {
    const int ring = selectedHandle(lathe, 2);
    // A negative grabbedRingHandle means the ring itself is held and slides along the spine;
    // otherwise it numbers the corner whose radius is dragged.
    if (grabbedRingHandle < 0) {
      Vec3<float> out;
      slideRing(lathe, view.x, view.y, view.z, ring, out);
    } else {
      dragRingRadius(lathe, view.x, view.y, view.z, ring);
    }
  } else {
    const int k = selectedHandle(lathe);
    const float w = lathe.weight.value.count ? lathe.weight.value[unsigned(k)] : 1.0f;
    const Vec3<float> p = carried(lathe.inverseModelMatrix, viewToWorldPoint(view));
    lathe.point.value[unsigned(k)] = {w * p.x, w * p.y, w * p.z};
  }
  lathe.update();
  finishHandleDrag(lathe);
}

// ---- colour sweep

// Handle 0 is the sweep's origin; handle k sits at the sum of the first k band distances along the
// sweep's y axis, so its drag sets distance k - 1.
void dragColorSweep(Node& node, const Vec3<float>& view) {
  auto& sweep = static_cast<ColorSweep&>(node);
  const int k = selectedHandle(sweep);
  const Vec3<float> world = viewToWorldPoint(view);
  if (k == 0) {
    sweep.location.set(world);
  } else {
    M_<float>& distance = sweep.distance.value;
    float before = 0;
    // With distances 2, 3, 4 and handle 3 the sum is 5, so a pointer at y = 9 sets the third
    // distance to 4. Later handles move along, as their places are sums that include it.
    for (int j = 0; j < k - 1; ++j) before += distance[unsigned(j)];
    distance[unsigned(k - 1)] = carried(sweep.inverseSweepMatrix, world).y - before;
  }
  sweep.update();
  finishHandleDrag(sweep);
}

// ---- NIK interpolator

// The short points between the key frame's first and last pair lie evenly on the line joining them.
void straightenShortPoints(M_<Vec3<float>>& values, int base, int pairs) {
  // A key frame stores its pairs one after another, the long point at base + 2j and the short one
  // right after it. With fewer than three pairs nothing lies between the ends.
  if (pairs < 3) return;
  const Vec3<float> first = values[unsigned(base + 1)];
  const Vec3<float> last = values[unsigned(base + 2 * (pairs - 1) + 1)];
  // With 4 pairs the two inner short points land at one third and two thirds of the line.
  for (int j = 1; j < pairs - 1; ++j)
    values[unsigned(base + 2 * j + 1)] = first + scaled(last - first, float(j) / float(pairs - 1));
}

// A dragged long point of the last pair takes its short twin along; with the begin twin the first
// pair's short point rests on its long point. Both read the key frame just written, so dragging the
// first long point moves the pair rather than snapping it back to the chain's old start.
void twinLongPoints(NikInterpolator& track, M_<Vec3<float>>& values, int base, int pair, int pairs) {
  if (track.autoEndTwin.value && pair == pairs - 1)
    values[unsigned(base + 2 * pair + 1)] = values[unsigned(base + 2 * pair)];
  if (track.autoBeginTwin.value && pairs > 0) values[unsigned(base + 1)] = values[unsigned(base)];
}

void dragNikInterpolator(Node& node, const Vec3<float>& view) {
  dragNikKeyPoint(static_cast<NikInterpolator&>(node), viewToWorldPoint(view), false);
}

}  // namespace

// The angle of v from the x axis, between -pi and pi; 0, -2 gives -pi / 2. A zero vector gives 0
// rather than a division by zero, and the clamp keeps a quotient rounded past 1 out of acos.
float angleOfVec2(const Vec2<float>& v) {
  const float length = std::hypot(v.x, v.y);
  if (length == 0) return 0;
  const float a = std::acos(std::clamp(v.x / length, -1.0f, 1.0f));
  return v.y < 0 ? -a : a;
}

// ownership holds how many rings belong to each part in turn, so the owner is the first part whose
// running sum exceeds the ring's index: with 3, 2 ring 3 belongs to part 1. Counts beyond the
// parts keep the last part. The result is null without parts or when the part found is not an Art.
Art* ringOwnerPart(RingBuild& build) {
  const M_<Ptr<Node>>& parts = build.part.value;
  if (!parts.count) return nullptr;
  const int ring = selectedHandle(build);
  Art* owner = dynamic_cast<Art*>(parts.data[0].get());
  int sum = 0;
  for (int j = 0; j < build.ownership.value.count; ++j) {
    sum += build.ownership.value.data[j];
    if (j < parts.count) owner = dynamic_cast<Art*>(parts.data[j].get());
    if (sum > ring) break;
  }
  return owner;
}

// Acts only on the x radii of a ring whose part is mirrored without a partner. The side named by
// kind is copied over the other, so the dragged radius must be written before the call.
void equaliseRingXRadii(RingBuild& build, int kind) {
  if (kind != 1 && kind != 3) return;
  Art* owner = ringOwnerPart(build);
  if (!owner || !owner->mirror.value || owner->mirrorPartner) return;
  Vec2<float>& x = build.scaleX.value[unsigned(selectedHandle(build))];
  if (kind == 1)
    x.y = x.x;
  else
    x.x = x.y;
}

void dragRingRadius(BendyLathe& lathe, float x, float y, float z, int i) {
  const Vec3<float> centre = lathe.ringCentres[unsigned(i)];
  const Rotation turn = lathe.ringFrames[unsigned(i)];
  float& radius = lathe.radius.value[unsigned(i)];
  // The handle's angle round the ring, halfway along its stave: with 4 staves handle 0 sits at 45
  // degrees and handle 1 at 135.
  const float h = kPi / float(lathe.controlStaves) * float(2 * grabbedRingHandle + 1);
  const float k = float(lathe.cornerScale);
  Matrix toRing = inverseTransformMatrix(lathe.scale.value, lathe.rotation.value, lathe.translation.value);
  toRing = product(toRing, translationMatrix(-centre));
  toRing = product(toRing, rotationMatrix(turn.inverse()));
  // Turning back by h brings the handle's direction onto the negative z axis, so z alone tells its
  // reach.
  toRing = product(toRing, rotationMatrix(Rotation{0, 1, 0, -h}));
  const float zl = carried(toRing, viewToWorldPoint({x, y, z})).z;
  // cornerScale times the radius is the handle's distance from the centre, so it is divided out.
  // Pointer movement across the handle's direction has no effect.
  radius = -zl / k;
  const Vec3<float> around{-std::sin(h) * radius * k, 0, -std::cos(h) * radius * k};
  const Vec3<float> inLathe = turn.rotateVector(around) + centre;
  placeDragPoint(carried(product(lathe.modelMatrix, worldToView()), inLathe));
}

void slideRing(BendyLathe& lathe, float x, float y, float, int i, Vec3<float>& out) {
  float& at = lathe.at.value[unsigned(i)];
  const M_<float>& knots = lathe.knot.value;
  const float u0 = knots[unsigned(lathe.degree)];
  const float u1 = knots[unsigned(knots.count - lathe.degree)];
  const Matrix toView = product(lathe.modelMatrix, cachedCameraMatrix);
  // at runs from 0 to 1 over the parameter range: with u0 = 0, u1 = 4 and at = 0.25, u is 1.
  const float u = u0 + (u1 - u0) * at;
  const Vec3<float> a = carried(toView, lathe.spinePoint(u));
  // A second point a tiny step further along gives the spine's direction on the screen.
  const Vec3<float> b = carried(toView, lathe.spinePoint(u0 + (u1 - u0) * (at + 0.0001f)));
  const float turn = -angleOfVec2(minus2(b, a));
  const float dx = x - a.x, dy = y - a.y;
  // The pointer's offset turned so that the spine's direction becomes x. For a spine running
  // straight up, turn is -90 degrees and an offset of 0, 2 gives 2.
  const float along = dx * std::cos(turn) - dy * std::sin(turn);
  // Each call moves by a tenth of the offset, 2 units giving 0.2, and stops at the spine's ends.
  at = std::clamp(at + 0.1f * along, 0.0f, 1.0f);
  // This is the ring's place before the move just made.
  out = a;
  placeDragPoint(out);
}

void dragNikKeyPoint(NikInterpolator& track, Vec3<float> world, bool snap) {
  auto* anim = dynamic_cast<Anim*>(activeAnimation());
  // Without an Anim, or with less than one long and short pair per key, nothing is changed.
  const int m = track.valuesPerKey();
  if (!anim || m < 2) return;
  handleDragMoved = true;
  // The index within the key frame, halved: with m = 6 handle 9 is value 3 of its key, hence pair
  // 1.
  const int pair = (selectedHandle(track, 1) % m) / 2;
  const int side = track.selectShortFlag;
  if (snap && g_grid) {
    const float weight = track.weight.value.count ? track.weight.value[unsigned(pair)] : 1.0f;
    const float w = weight != 0 ? weight : 1.0f;
    // The grid is applied to the position times its weight, and the weight is divided out again
    // afterwards; a weight of 0 counts as 1 to allow that division.
    world = scaled(world, w);
    g_grid->snapPoint(world);
    world = scaled(world, 1 / w);
  }
  g_poseKeying.keyNikInterpolator(*anim, track);
  track.writeKey(anim->slider.value, world, pair, m, side);
  // Rounds the handle down to the first value of its key: handle 9 with m = 6 gives 6.
  const int base = selectedHandle(track, 1) / m * m;
  M_<Vec3<float>>& values = track.keyValue.value;
  if (track.autoStraightShort.value) straightenShortPoints(values, base, m / 2);
  // Only a dragged long point takes its twin along; a short point can still be moved by itself.
  if (side == 0) twinLongPoints(track, values, base, pair, m / 2);
  track.update();
  finishHandleDrag(track);
  // The flag is raised for this one step only, after the track holds its new values, so that the
  // step works with them.
  anim->evaluateOnce = 1;
  anim->stepFrame();
  anim->evaluateOnce = 0;
}

// Each type is given its drag operation alone; the other operations are left at their defaults.
void addDerivedValueDrags(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::SineTug), AidOperations{.drag = dragSineTug});
  add(int(NodeTypeId::RingBuild), AidOperations{.drag = dragRingBuild});
  add(int(NodeTypeId::CCLathe), AidOperations{.drag = dragCCLathe});
  add(int(NodeTypeId::NurbsLathe), AidOperations{.drag = dragNurbsLathe});
  add(int(NodeTypeId::BendyLathe), AidOperations{.drag = dragBendyLathe});
  add(int(NodeTypeId::ColorSweep), AidOperations{.drag = dragColorSweep});
  add(int(NodeTypeId::NikInterpolator), AidOperations{.drag = dragNikInterpolator});
}
