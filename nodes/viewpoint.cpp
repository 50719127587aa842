/*
 * Converts a camera's direction between its orientation and its lookAt and up, and moves the
 * program from one viewpoint to another. The current viewpoint is an index into viewpointList, so
 * the commands call collectViewpoints before they use it. Edits to a viewpoint reach the view
 * through reapply, which acts just for the current one.
 */
#include "nodes/viewpoint.h"

#include <cmath>

#include "nodes/visual_aid.h"
#include "core/program_state.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/pick_data.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "nodes/viewpoint_view.h"
#include "nodes/node_lists.h"

ViewpointState g_viewpoints;
EDITOR_STATE(g_viewpoints)

Viewpoint::Viewpoint() {
  setFields(&set_bind, &live, &aim, &perspective, &zoom, &fieldOfView, &orientation, &lookAt, &up, &position,
            &track, &jump, &description, &capture, &animCapture, &animDelete, &bindTime, &isBound);
}

namespace {

constexpr float kAimDistance = 3;
// Below this squared length a direction is taken as none.
constexpr double kDegenerate = 1e-20;

Vec3<double> toDouble(const Vec3<float>& v) {
  return {v.x, v.y, v.z};
}

double lengthSquared(const Vec3<double>& v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

bool isCurrentViewpoint(const Viewpoint* viewpoint) {
  // The index can lie outside the list, so both ends are tested before the entry is read.
  return currentViewpointIndex >= 0 && currentViewpointIndex < viewpointList.count &&
         viewpointList[unsigned(currentViewpointIndex)].get() == viewpoint;
}

}  // namespace

// An orientation holds no distance, so the target is put three units ahead. Without any turn,
// position (1, 2, 5) gives lookAt (1, 2, 2) and up (0, 1, 0).
void Viewpoint::aimFromOrientation() {
  const Rotation& turn = orientation.value;
  const Vec3<float> ahead = turn.rotateVector(Vec3<float>{0, 0, -kAimDistance});
  const Vec3<float>& p = position.value;
  lookAt.value = Vec3<float>{p.x + ahead.x, p.y + ahead.y, p.z + ahead.z};
  up.value = turn.rotateVector(Vec3<float>{0, 1, 0});
}

// Works in two steps: turn swings the default direction, -z, onto the line to lookAt, then roll
// tilts the camera about that line until its y axis leans towards up. The sums are done in double
// and rounded to float at the end.
void Viewpoint::orientationFromLookAt() {
  const Vec3<double> from = toDouble(position.value);
  const Vec3<double> to = toDouble(lookAt.value);
  const Vec3<double> d{to.x - from.x, to.y - from.y, to.z - from.z};
  if (lengthSquared(d) < kDegenerate) return;  // no viewing direction: keep the orientation
  const Rotation4d turn = Rotation4d::fromTo(Vec3<double>{0, 0, -1}, d);
  const Rotation4d unturn = turn.inverse();
  // This is up as seen before the turn, where the viewing direction is -z. Its z part cannot
  // affect the roll, so x and y alone are tested and used.
  Vec3<double> w = unturn.rotateVector(toDouble(up.value));
  if (w.x * w.x + w.y * w.y < kDegenerate) {
    // Up along the viewing direction gives no roll: keep the up of the orientation held so far.
    const Rotation& r = orientation.value;
    const Vec3<double> previousUp = Rotation4d{r.x, r.y, r.z, r.angle}.rotateVector(Vec3<double>{0, 1, 0});
    w = unturn.rotateVector(previousUp);
    // If the earlier up gives nothing either, y is turned onto y, which means no roll.
    if (w.x * w.x + w.y * w.y < kDegenerate) w = Vec3<double>{0, 1, 0};
  }
  const Rotation4d roll = Rotation4d::fromTo(Vec3<double>{0, 1, 0}, Vec3<double>{w.x, w.y, 0});
  // The roll was measured in the frame before the turn, about z, so it has to act first and the
  // turn after it.
  const Rotation4d result = roll * turn;
  orientation.value = Rotation{float(result.x), float(result.y), float(result.z), float(result.angle)};
}

bool Viewpoint::reapply() {
  // The false result tells followAim that the view did not change, and it then leaves the aid
  // alone.
  if (viewDetached || !currentScene || !isCurrentViewpoint(this)) return false;
  applyViewpoint(*currentScene, *this);
  return true;
}

void Viewpoint::setLive(const bool& newValue) {
  if (newValue == live.value) return;
  collectViewpoints();
  // Clears live on every entry and sets it on this one after its own clearing, so at most one
  // listed viewpoint is live. Switching live off still makes this viewpoint the current one. If it
  // is not in the list, its flag and the current index stay unchanged.
  for (int i = viewpointList.count - 1; i >= 0; --i) {
    Viewpoint* entry = viewpointList[unsigned(i)].get();
    entry->live.value = false;
    if (entry != this) continue;
    currentViewpointIndex = i;
    live.value = newValue;
  }
  // While animating with a viewpoint selected, the selection follows the live one.
  if (currentScene && inAnimationMode(*currentScene) && dynamic_cast<Viewpoint*>(selectedNodeIfAny())) {
    selectSceneTreeRowOf(this);
    repaintNodePanel();
  }
  // Has to follow the loop, since reapply declines until this viewpoint is the current one.
  reapply();
}

void Viewpoint::setAim(const bool& newValue) {
  aim.value = newValue;
  // Lets lookAt and up start from where the camera already faces; switching aim off leaves both as
  // they are.
  if (newValue) aimFromOrientation();
  reapply();
}

void Viewpoint::followAim() {
  orientationFromLookAt();
  if (reapply()) showAid();
}

void Viewpoint::capturePressed(const bool&) {
  if (currentScene) captureViewIntoViewpoint(*currentScene, *this);
  repaintTopWindow();
  refreshSelectedVisualAid();
}

void Viewpoint::animCapturePressed(const bool&) {
  // An aimed viewpoint keeps its fields as they stand. Otherwise the view is captured before the
  // keys are recorded, not after.
  if (!aim.value && currentScene) captureViewIntoViewpoint(*currentScene, *this);
  recordViewpointKeys(this);
}

void Viewpoint::animDeletePressed(const bool&) {
  deleteViewpointKeysAtCurrentTime();
}

// ---------------------------------------------------------------------------
// The list commands
// ---------------------------------------------------------------------------

namespace {

void applyCurrentViewpoint() {
  // The index is not tested here: callers need a list with entries and an index within it.
  if (currentScene) applyViewpoint(*currentScene, *viewpointList[unsigned(currentViewpointIndex)]);
}

}  // namespace

void bindFirstViewpoint() {
  currentViewpointIndex = 0;
  collectViewpoints();
  if (viewpointList.count > 0) applyCurrentViewpoint();
  refreshToolBarToggles();
}

void previousViewpoint() {
  collectViewpoints();
  if (viewpointList.count > 0) {
    --currentViewpointIndex;
    // With four viewpoints, stepping back from 0 gives -1, which wraps to 3. An index left too
    // high by a shorter list also ends on the last entry.
    if (currentViewpointIndex < 0 || currentViewpointIndex >= viewpointList.count)
      currentViewpointIndex = viewpointList.count - 1;
    applyCurrentViewpoint();
  }
  repaintNodePanel();
  refreshToolBarToggles();
}

void nextViewpoint() {
  collectViewpoints();
  if (viewpointList.count > 0) {
    ++currentViewpointIndex;
    // With four viewpoints, 3 steps to 4 and wraps to 0. An index of -1 steps to 0, the first
    // entry.
    if (currentViewpointIndex < 0 || currentViewpointIndex >= viewpointList.count) currentViewpointIndex = 0;
    applyCurrentViewpoint();
  }
  repaintNodePanel();
  refreshToolBarToggles();
}

void Viewpoint::render(Matrix world, Vec3<float> scale) {
  drawViewpoint(this, world, scale);
}

void Viewpoint::pickTraverse(const PickData& pick) {
  if (pick.ended()) return;
  pickViewpoint(this, pick);
}
