#include "view/nik_handles.h"

#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/held_keys.h"
#include "view/handle_hover.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

// The points the interpolator's aid draws markers on: one per pair, of the side chosen.
const M_<Vec3<float>>& shownPoints(const NikInterpolator& track) {
  return track.selectShortFlag ? track.shortPolygon : track.longPolygon;
}

bool pointsShown(const NikInterpolator& track) {
  return track.model && track.keyValue.value.count > 0;
}

// The grabbed pair's point of the chosen side becomes the selected value: in the key at the shown
// animation's slider when there is one, else in the first key's block.
void selectGrabbedPair(NikInterpolator& track, int pair) {
  if (auto* anim = dynamic_cast<Anim*>(activeAnimation())) {
    track.selectKey(anim->slider.value, pair, track.valuesPerKey());
    return;
  }
  M_<int>& selection = *track.fieldInts();
  selection[0u] = 0;
  selection[1u] = 2 * pair + track.selectShortFlag;
}

}  // namespace

bool hoverNikInterpolatorPoints(NikInterpolator& track) {
  return pointsShown(track) && hoverPointsFromLast(track, shownPoints(track));
}

bool hoverSelectedNikInterpolator(Node* selected) {
  auto* track = dynamic_cast<NikInterpolator*>(selected);
  if (!track) return false;
  const bool hit = hoverNikInterpolatorPoints(*track);
  chooseViewCursor(hit ? kHandleHoverCursor : kPlainViewCursor);
  return true;
}

bool grabNikKeyPoint(NikInterpolator& track) {
  if (!pointUnderMouse || dragTarget.get() != &track) return false;
  const int pair = hoveredSelectionIndex;
  const M_<Vec3<float>>& points = shownPoints(track);
  if (pair < 0 || pair >= points.count || 2 * pair + 1 >= track.valuesPerKey()) {
    appendDebugLog("3D view: the hovered IK point is no longer in its interpolator");
    resetHoverState();
    return false;
  }
  selectGrabbedPair(track, pair);
  mouseViewPosition = carried(cachedCameraMatrix, points.data[pair]);
  transformCPGrabOffset = {0, 0, 0};
  track.showAid();
  lowerSelectedModelIn();
  if (!heldKeys().isDown(vkControl)) {
    editDragActive = true;
    setViewCursorVisible(false);
  }
  return true;
}
