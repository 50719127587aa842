/*
 * Classifies bound lines and copied tracks into pose kinds and decides whether a kind takes part
 * in an operation. Lines and clipboard entries both end in the same field lookup when they stand
 * for a plain field. The resulting kind then selects a filter flag and the tracking test for its
 * node. A kind of none is refused throughout, so unrecognised fields and tracks drop out.
 */
#include "anim/pose_kinds.h"

#include <cstring>

#include "anim/track_bindings.h"
#include "anim/tracks.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/interpolators.h"
#include "nodes/pose_clipboard.h"
#include "nodes/timeline_filter.h"
#include "nodes/viewpoint.h"

namespace {

// Depends on the enum order: the camera field kinds must stay contiguous from cameraOrientation to
// cameraFieldOfView. cameraSelection follows them and is outside the range.
bool isCameraKind(PoseKind kind) {
  return kind >= PoseKind::cameraOrientation && kind <= PoseKind::cameraFieldOfView;
}

// Whether the line's track is of the class its kind of field is keyed in.
bool trackFitsKind(const Node* track, PoseKind kind) {
  switch (kind) {
    case PoseKind::partRotation:
    case PoseKind::cameraOrientation:
      return dynamic_cast<const OrientationInterpolator*>(track);
    case PoseKind::partTranslation:
    case PoseKind::cameraPosition:
    case PoseKind::cameraLookAt:
    case PoseKind::cameraUp:
      return dynamic_cast<const PositionInterpolator*>(track);
    case PoseKind::partFka:
    case PoseKind::partFkb:
    case PoseKind::cameraZoom:
    case PoseKind::cameraFieldOfView:
      return dynamic_cast<const ScalarInterpolator*>(track);
    // The none kind lands here too, so a line on an unrecognised field fits no track.
    default:
      return false;
  }
}

// The pointer refers into the caller's filter and lasts only as long as it; null means the kind
// has no flag.
const FD<bool, Single>* filterFlag(PoseKind kind, const TimelineFilter& filter) {
  switch (kind) {
    case PoseKind::partRotation: return &filter.rotation;
    case PoseKind::partTranslation: return &filter.translation;
    case PoseKind::partFka: return &filter.fka;
    case PoseKind::partFkb: return &filter.fkb;
    case PoseKind::partMorphAndIk: return &filter.morph;
    case PoseKind::partCompensation: return &filter.posCompensation;
    case PoseKind::cameraOrientation: return &filter.orientation;
    case PoseKind::cameraPosition: return &filter.position;
    case PoseKind::cameraLookAt: return &filter.lookAt;
    case PoseKind::cameraUp: return &filter.up;
    case PoseKind::cameraZoom: return &filter.zoom;
    case PoseKind::cameraFieldOfView: return &filter.fieldOfView;
    case PoseKind::cameraSelection: return &filter.live;
    default: return nullptr;
  }
}

}  // namespace

// A null node, another class of node or a part without a model gives false; the model is checked
// before its flag is read.
bool isTrackedPart(const Node* node) {
  const Art* part = dynamic_cast<const Art*>(node);
  return part && part->track.value && part->model && part->model->track.value;
}

bool isTrackedCamera(const Node* node) {
  const auto* camera = dynamic_cast<const Viewpoint*>(node);
  return camera && camera->track.value;
}

// Identity is by address, so a field of a different node gives none even if it is the same member.
// Parts return before the camera test.
PoseKind poseKindOfField(Node* node, const Field* field) {
  if (!field) return PoseKind::none;
  if (Art* part = asPart(node)) {
    if (field == &part->rotation || field == &part->ikRot) return PoseKind::partRotation;
    if (field == &part->translation || field == &part->ikPos) return PoseKind::partTranslation;
    if (field == &part->fka) return PoseKind::partFka;
    if (field == &part->fkb) return PoseKind::partFkb;
    return PoseKind::none;
  }
  auto* camera = dynamic_cast<Viewpoint*>(node);
  if (!camera) return PoseKind::none;
  if (field == &camera->orientation) return PoseKind::cameraOrientation;
  if (field == &camera->position) return PoseKind::cameraPosition;
  if (field == &camera->lookAt) return PoseKind::cameraLookAt;
  if (field == &camera->up) return PoseKind::cameraUp;
  if (field == &camera->zoom) return PoseKind::cameraZoom;
  if (field == &camera->fieldOfView) return PoseKind::cameraFieldOfView;
  return PoseKind::none;
}

PoseKind poseKindOfLine(const BoundLine& line) {
  const bool onPart = asPart(line.target) != nullptr;
  switch (line.kind) {
    case BoundLine::selectorLine:
      return PoseKind::cameraSelection;
    case BoundLine::morphLine:
    case BoundLine::calcLine:
      return onPart ? PoseKind::partMorphAndIk : PoseKind::none;
    case BoundLine::compLine:
      return onPart ? PoseKind::partCompensation : PoseKind::none;
    case BoundLine::fieldLine: {
      const PoseKind kind = poseKindOfField(line.target, line.field);
      // A part's rotation driven by a PositionInterpolator gives none, and deletePose then leaves
      // that track alone.
      return trackFitsKind(line.trackNode, kind) ? kind : PoseKind::none;
    }
  }
  return PoseKind::none;
}

PoseKind poseKindOfCopy(Node* target, int fieldId) {
  // The target's class is tested first, so a selector is recognised whatever its field id.
  if (dynamic_cast<CameraSelector*>(target)) return PoseKind::cameraSelection;
  // The clipboard's special ids must be handled before the range check below, which treats the id
  // as a field index.
  if (fieldId == PoseClipboard::kCompensationTrack) return asPart(target) ? PoseKind::partCompensation : PoseKind::none;
  if (fieldId == PoseClipboard::kMorphTrack || fieldId == PoseClipboard::kNikTrack)
    return asPart(target) ? PoseKind::partMorphAndIk : PoseKind::none;
  // Guards the field access: an id equal to fieldCount is already out of range.
  if (!target || fieldId < 0 || fieldId >= target->fieldCount()) return PoseKind::none;
  return poseKindOfField(target, target->field(fieldId));
}

bool isPoseKindTracked(PoseKind kind, Node* node, const TimelineFilter* filter) {
  if (kind == PoseKind::none) return false;
  if (filter) {
    const FD<bool, Single>* flag = filterFlag(kind, *filter);
    // The filter can only exclude: a set flag still leaves the tracking test to pass.
    if (!flag || !flag->value) return false;
  }
  // Returns before the node is looked at, since the node may be the selector itself and not a
  // Viewpoint.
  if (kind == PoseKind::cameraSelection) return true;
  // For partFka with its flag set, a part whose own track is on but whose model's track is off
  // still gives false.
  return isCameraKind(kind) ? isTrackedCamera(node) : isTrackedPart(node);
}
