/*
 * Stores the present value of a part's or camera's field as a key at the Anim's slider. A field
 * address is first mapped to a track class and kind; the tracks already bound to the field are
 * then keyed, and only when there were none is a track created from that class and kind. Part
 * keying and viewpoint capture share this path, while camera selectors are searched among the
 * Anim's children. Key changes to parts, viewpoints and compensations end by setting evaluateOnce
 * on the Anim.
 */
#include "anim/part_keys.h"

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/pos_compensator.h"
#include "anim/track_bindings.h"
#include "anim/track_creation.h"
#include "anim/tracks.h"
#include "core/editor_hooks.h"
#include "model/art.h"
#include "nodes/sample_pose.h"
#include "nodes/viewpoint.h"
#include "sceneio/node_naming.h"

namespace {

enum class TrackClass { orientation, position, scalar };

struct KeyedField {
  TrackClass trackClass;
  int kind;
};

// The class and kind of the track a part's field is keyed through; false for a field not keyed.
bool keyedPartField(const Art& part, const Field* field, KeyedField& keyed) {
  // Addresses are compared, so the field must belong to this very part; the same member of another
  // part is not recognised. The ik fields share kind and class with their plain counterparts.
  if (field == &part.rotation || field == &part.ikRot) {
    keyed = {TrackClass::orientation, kRotationTrack};
  } else if (field == &part.translation || field == &part.ikPos) {
    keyed = {TrackClass::position, kTranslationTrack};
  } else if (field == &part.fka) {
    keyed = {TrackClass::scalar, kFkaTrack};
  } else if (field == &part.fkb) {
    keyed = {TrackClass::scalar, kFkbTrack};
  } else {
    return false;
  }
  return true;
}

Ptr<Node> addTrackOfClass(Anim& anim, Node& target, int field, KeyedField keyed) {
  switch (keyed.trackClass) {
    case TrackClass::orientation:
      return addOrientationTrack(anim, target, field, keyed.kind);
    case TrackClass::position:
      return addPositionTrack(anim, target, field, keyed.kind);
    case TrackClass::scalar:
      return addScalarTrack(anim, target, field, keyed.kind);
  }
  // Reached only by a value outside the enumerators; keyNewTrack then finds no SamplePose in the
  // empty pointer and keys nothing.
  return Ptr<Node>();
}

// Every track bound to the node's field keys it at t; answers how many did.
int keyBoundTracks(Anim& anim, Node& node, Field* field, float t) {
  int keyed = 0;
  forEachTrackOfField(anim, &node, field, [&](SamplePose& track) {
    track.keyFromTarget(t, &node, field);
    ++keyed;
  });
  return keyed;
}

// A new track bound to the field, keyed at t; its first keys hold the field's value at both ends
// when asked.
void keyNewTrack(Anim& anim, Node& node, Field* field, KeyedField keyed, float t, bool endsFirst) {
  Ptr<Node> track = addTrackOfClass(anim, node, node.fieldIndex(field), keyed);
  auto* pose = dynamic_cast<SamplePose*>(track.get());
  if (!pose) return;
  // With t at 0.4 the keys are written at 0, 1 and 0.4, all from the same unchanged field value.
  if (endsFirst) {
    pose->keyFromTarget(0, &node, field);
    pose->keyFromTarget(1, &node, field);
  }
  pose->keyFromTarget(t, &node, field);
}

}  // namespace

// Shares the lookup with keyPartField, so the two cannot disagree about which fields are keyed.
bool isKeyedPartField(const Art& part, const Field* field) {
  KeyedField keyed;
  return keyedPartField(part, field, keyed);
}

bool keyPartField(Field* field, Anim& anim, Art& part) {
  KeyedField keyed;
  if (!keyedPartField(part, field, keyed)) return false;
  const float t = anim.slider.value;
  // The count decides: two bound tracks are both keyed and give 2, so nothing is created; 0 leads
  // to a new track without end keys.
  if (keyBoundTracks(anim, part, field, t) == 0) keyNewTrack(anim, part, field, keyed, t, false);
  anim.evaluateOnce = 1;
  return true;
}

void autoKeyPartField(Node* node, Field* field) {
  auto* part = dynamic_cast<Art*>(node);
  // A null node or one that is not an Art fails the cast and is ignored.
  if (!part || !g_autoCapture || !isKeyedPartField(*part, field)) return;
  auto* anim = dynamic_cast<Anim*>(activeAnimation());
  if (!anim || anim->play.value) return;
  keyPartField(field, *anim, *part);
}

void keyCameraSelectors(Viewpoint& viewpoint, Anim& anim) {
  if (viewpoint.live.value) nameNewNodeUniquely(viewpoint);
  const float t = anim.slider.value;
  bool keyed = false;
  for (const Ptr<Node>& child : anim.children.value)
    if (auto* selector = dynamic_cast<CameraSelector*>(child.get())) {
      selector->keyFromTarget(t, &viewpoint, &viewpoint.live);
      keyed = true;
    }
  // A selector is added only after the whole child list had none.
  if (keyed) return;
  Ptr<Node> track = addCameraTrack(anim, viewpoint, viewpoint.fieldIndex(&viewpoint.live));
  if (auto* selector = dynamic_cast<CameraSelector*>(track.get()))
    selector->keyFromTarget(t, &viewpoint, &viewpoint.live);
}

void captureViewpoint(Anim& anim, Viewpoint& viewpoint) {
  // Read once, so the table's used flags for orientation and for lookAt and up are opposites, and
  // one capture never keys both sets.
  const bool aim = viewpoint.aim.value;
  const struct {
    Field* field;
    KeyedField keyed;
    bool used;
  } fields[] = {
      {&viewpoint.zoom, {TrackClass::scalar, kZoomTrack}, true},
      {&viewpoint.fieldOfView, {TrackClass::scalar, kFieldOfViewTrack}, true},
      {&viewpoint.orientation, {TrackClass::orientation, kOrientationTrack}, !aim},
      {&viewpoint.lookAt, {TrackClass::position, kLookAtTrack}, aim},
      {&viewpoint.up, {TrackClass::position, kUpTrack}, aim},
      {&viewpoint.position, {TrackClass::position, kViewPositionTrack}, true},
  };
  const float t = anim.slider.value;
  for (const auto& f : fields)
    if (f.used && keyBoundTracks(anim, viewpoint, f.field, t) == 0)
      keyNewTrack(anim, viewpoint, f.field, f.keyed, t, true);
  anim.evaluateOnce = 1;
}

void removeCompensationAtFraction(Anim& anim, Node* target) {
  const float t = anim.slider.value;
  forEachCompensatorOf(anim, target, [&](PosCompensator& compensator) {
    M_<Vec2<float>>& ranges = compensator.moment.value;
    M_<Vec3<float>>& offsets = compensator.relPos.value;
    // Runs backwards so that an erase moves only entries already visited; going forwards, erasing
    // index 1 would bring entry 2 to index 1 and skip it.
    for (int i = ranges.count - 1; i >= 0; --i) {
      // Both ends count here: with the slider at 0.5, the ranges 0.2 to 0.5 and 0.5 to 0.8 are
      // both removed.
      if (!(ranges[unsigned(i)].x <= t && t <= ranges[unsigned(i)].y)) continue;
      ranges.erase(i);
      // relPos may hold fewer entries than moment, so the paired index is checked before it is
      // erased.
      if (i < offsets.count) offsets.erase(i);
    }
  });
  anim.evaluateOnce = 1;
}
