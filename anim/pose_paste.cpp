// Pasting the pose clipboard at an animation's slider: the timing, the preparation of each pasted
// track, the insertion of its keys (mirrored, transformed or bent along a curve path), the tracks
// the paste leaves out, and the options' transform and curve.

#include "anim/pose_paste.h"

#include <cmath>
#include <unordered_set>

#include "anim/anim.h"
#include "anim/anim_timeline.h"
#include "anim/curve_path.h"
#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "anim/pos_compensator.h"
#include "anim/pose_kinds.h"
#include "anim/track_bindings.h"
#include "anim/track_creation.h"
#include "anim/tracks.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "model/art.h"
#include "model/transform_matrices.h"
#include "nodes/cp_morpher.h"
#include "nodes/interpolators.h"
#include "nodes/key_setting.h"
#include "nodes/option_tools.h"
#include "nodes/pose_clipboard.h"
#include "nodes/viewpoint.h"

// ---------------------------------------------------------------------------------------------
// Timing and options

void computePasteState(PasteOptions& options, const Anim& target) {
  PoseClipboard& clipboard = g_poseClipboard;
  PasteState& state = options.state;
  const double span = clipboard.copyEnd - clipboard.copyStart;
  const int frames = int(std::trunc(clipboard.stepsPerSecond * span * clipboard.sourcePeriod + 0.5));
  clipboard.copySeconds = double(frames) / clipboard.stepsPerSecond;
  clipboard.pasteSeconds = double(options.steps.value) / target.stepsPerSecond.value;
  state.timeScale = frames ? clipboard.pasteSeconds / clipboard.copySeconds : 1;
  state.copiedSeconds = span * clipboard.sourcePeriod;
  const double pasted = state.copiedSeconds * state.timeScale;
  const double period = target.period.value;
  state.newPeriod = options.insert.value ? pasted + period
                                         : pasted + (period > state.copiedSeconds ? period - state.copiedSeconds : 0);
  const double frameCount = std::trunc(target.stepsPerSecond.value * state.newPeriod + 0.5);
  state.frameFraction = frameCount > 0 ? 1 / frameCount : 0;
  state.copiedFraction = period > 0 ? state.copiedSeconds / period : 0;
  state.insertFraction = state.copiedFraction * state.timeScale;
  state.extraSeconds = clipboard.pasteSeconds - clipboard.copySeconds;
  state.insertEffective = options.insert.value && !(std::fabs(clipboard.copySeconds) < 1e-6);
}

namespace {

// The part's pose the transform follows: ikRot and ikPos while its ik is on.
const Rotation& currentRotation(const Art& part) {
  return part.ik.value ? part.ikRot.value : part.rotation.value;
}
const Vec3<float>& currentPosition(const Art& part) {
  return part.ik.value ? part.ikPos.value : part.translation.value;
}

}  // namespace

void applyCalcRot(PasteOptions& options, Node* selected, bool on) {
  Art* part = asPart(selected);
  if (!part) return;
  const PoseClipboard& clipboard = g_poseClipboard;
  const Vec3<float>& p = currentPosition(*part);
  if (on) {
    options.rotate.set(clipboard.referenceRotation * currentRotation(*part));
    options.translate.set(p - options.rotate.value.rotateVector(clipboard.referencePosition));
  } else {
    options.rotate.set(Rotation{0, 0, 1, 0});
    options.translate.set(p - clipboard.referencePosition);
  }
}

void applyCurveOption(PasteOptions& options, Node* selected, Node* copiedTreeNode, bool on) {
  options.curveDistance.set(0);
  g_curvePath.valid = false;
  if (!on) return;
  auto* track = dynamic_cast<NurbsTrack*>(selected);
  if (!track) track = dynamic_cast<NurbsTrack*>(copiedTreeNode);
  if (!track) return;
  const PoseClipboard& clipboard = g_poseClipboard;
  g_curvePath.build(*track, float((clipboard.copyEnd - clipboard.copyStart) * clipboard.sourcePeriod));
  if (g_curvePath.valid) options.curveDistance.set(g_curvePath.totalLength());
}

void preparePasteOptions(PasteOptions& options, const Anim& target, Node* selected, Node* copiedTreeNode) {
  options.pivotPoint.set(Vec3<float>{0, 0, 0});
  options.scale.set(Vec3<float>{1, 1, 1});
  options.rotate.set(Rotation{0, 0, 1, 0});
  options.translate.set(Vec3<float>{0, 0, 0});
  applyCalcRot(options, selected, options.calcRot.value);
  applyCurveOption(options, selected, copiedTreeNode, options.curve.value);
  const PoseClipboard& clipboard = g_poseClipboard;
  const double copied = (clipboard.copyEnd - clipboard.copyStart) * clipboard.sourcePeriod;
  options.steps.set(int(std::trunc(copied * target.stepsPerSecond.value + 0.5)));
}

// ---------------------------------------------------------------------------------------------
// One paste

namespace {

// A paste in progress: the target, the options, the slider and period it started at, and its
// cursors into the clipboard's lists (one per value list, so tracks of every kind read their own).
struct PasteRun {
  PasteRun(Anim& target, PasteOptions& pasteOptions, const TimelineFilter* timelineFilter, Node* selectedNode)
      : anim(target),
        options(pasteOptions),
        filter(timelineFilter),
        selected(selectedNode),
        at(target.slider.value),
        period(target.period.value) {}

  Anim& anim;
  PasteOptions& options;
  const TimelineFilter* filter;
  Node* selected;
  float at;
  double period;
  const PoseClipboard& clipboard = g_poseClipboard;
  int time = 0;
  int count = 0;
  int rotation = 0;
  int vector = 0;
  int scalar = 0;
  int camera = 0;
  // Tracks pasted into, or kept at their seconds because their kind is left out.
  std::unordered_set<const Node*> handled;

  const PasteState& state() const { return options.state; }
};

// The time of a pasted key: the paste point plus its stretched distance from the copy's start, as
// a fraction of the new period, on the frame grid when quantize is on.
float pastedTime(const PasteRun& run, float copiedTime) {
  const PoseClipboard& clipboard = run.clipboard;
  const PasteState& state = run.state();
  double t = (run.at * run.period +
              (copiedTime - clipboard.copyStart) * clipboard.sourcePeriod * state.timeScale) /
             state.newPeriod;
  if (run.options.quantize.value && state.frameFraction > 0) {
    const float q = float(state.frameFraction);
    t = std::floor(t / q + 0.5) * q;
  }
  return float(t);
}

// Seconds from the paste point to the pasted time, the way along the curve path.
double secondsIntoSection(const PasteRun& run, float t) {
  return t * run.state().newPeriod - run.at * run.period;
}

// The track keeps its keys at their seconds in the new period.
void keepSeconds(PasteRun& run, SamplePose& track, const Node* node) {
  if (!run.handled.insert(node).second) return;
  if (run.state().newPeriod != run.period) track.rescaleKeys(run.state().newPeriod - run.period, run.period);
}

// Room for the pasted keys: an insert opens the pasted length at the paste point; an overwrite
// deletes the copied length there (its edge keys stay, the pasted ones replace them) and moves the
// keys after it by the difference of the pasted and copied lengths. The keys end up as fractions of
// the new period. Answers the copied keys to paste: without beginEdge (endEdge) a first (last) key
// lying on the copy's start (end) is left out.
KeyRange prepareTrack(PasteRun& run, SamplePose& track, int n, int timeStride) {
  const PasteState& state = run.state();
  double period = run.period;
  if (state.insertEffective) {
    track.shiftKeys(run.at, run.at + state.insertFraction, run.options.beginEdge.value);
    period += state.insertFraction * run.period;
  } else {
    const double end = run.at + state.copiedFraction;
    track.deleteKeys(run.at, end, false, false, false);
    const double grown = state.insertFraction - state.copiedFraction;
    if (grown != 0 && 1 + grown > 0) {
      track.shiftKeys(end, end + grown, true);
      period += grown * run.period;
    }
  }
  if (period > 0 && std::fabs(period - state.newPeriod) > 1e-9) track.rescaleKeys(state.newPeriod - period, period);
  KeyRange keys{0, n - 1};
  if (n < 2) return keys;
  const PoseClipboard& clipboard = run.clipboard;
  auto lies = [](float time, double at) { return std::fabs(time - at) < kKeyTimeTolerance; };
  if (!run.options.beginEdge.value && lies(clipboard.keyTimes[unsigned(run.time)], clipboard.copyStart))
    keys.first = 1;
  if (!run.options.endEdge.value &&
      lies(clipboard.keyTimes[unsigned(run.time + (n - 1) * timeStride)], clipboard.copyEnd))
    keys.last = n - 2;
  return keys;
}

bool followsPart(const PasteRun& run, const Art& part) {
  return part.ik.value || &part == run.selected;
}

Vec3<float> transformedPoint(const PasteOptions& options, const Vec3<float>& p) {
  const Vec3<float>& pivot = options.pivotPoint.value;
  const Vec3<float>& scale = options.scale.value;
  const Vec3<float> d = p - pivot;
  return pivot + options.translate.value +
         options.rotate.value.rotateVector(Vec3<float>{scale.x * d.x, scale.y * d.y, scale.z * d.z});
}

Rotation pastedValue(const PasteRun& run, Node* target, Rotation r, float t) {
  const Art* part = asPart(target);
  if (!part) return r;
  const PasteOptions& options = run.options;
  if (options.mirror.value && part->mirror.value) r = {r.x, -r.y, -r.z, r.angle};
  if (!followsPart(run, *part)) return r;
  if (g_curvePath.valid) r = g_curvePath.mapRotation(r, secondsIntoSection(run, t));
  if (options.transform.value && options.rotate.value.angle != 0) r = r * options.rotate.value;
  return r;
}

Vec3<float> pastedValue(const PasteRun& run, Node* target, Vec3<float> p, float t) {
  const PasteOptions& options = run.options;
  if (const Art* part = asPart(target)) {
    if (options.mirror.value && part->mirror.value) p.x = -p.x;
    if (!followsPart(run, *part)) return p;
    if (g_curvePath.valid) p = g_curvePath.mapPosition(p, secondsIntoSection(run, t));
    return options.transform.value ? transformedPoint(options, p) : p;
  }
  if (dynamic_cast<Viewpoint*>(target) && options.transform.value) return transformedPoint(options, p);
  return p;
}

float pastedValue(const PasteRun&, Node*, float v, float) {
  return v;
}
Ptr<Node> pastedValue(const PasteRun&, Node*, const Ptr<Node>& camera, float) {
  return camera;
}

// How each class of keyed track is found among the Anim's bindings and made when missing.
template <class Track>
struct KeyedTrackOps;
template <>
struct KeyedTrackOps<OrientationInterpolator> {
  static OrientationInterpolator* find(Anim& a, Node* n, const Field* f) { return findOrientationTrack(a, n, f); }
  static Ptr<Node> add(Anim& a, Node& n, int f, int kind) { return addOrientationTrack(a, n, f, kind); }
};
template <>
struct KeyedTrackOps<PositionInterpolator> {
  static PositionInterpolator* find(Anim& a, Node* n, const Field* f) { return findPositionTrack(a, n, f); }
  static Ptr<Node> add(Anim& a, Node& n, int f, int kind) { return addPositionTrack(a, n, f, kind); }
};
template <>
struct KeyedTrackOps<ScalarInterpolator> {
  static ScalarInterpolator* find(Anim& a, Node* n, const Field* f) { return findScalarTrack(a, n, f); }
  static Ptr<Node> add(Anim& a, Node& n, int f, int kind) { return addScalarTrack(a, n, f, kind); }
};
template <>
struct KeyedTrackOps<CameraSelector> {
  static CameraSelector* find(Anim& a, Node* n, const Field* f) { return findCameraSelector(a, n, f); }
  static Ptr<Node> add(Anim& a, Node& n, int f, int) { return addCameraTrack(a, n, f); }
};

// The kind a new track of a part's or camera's field is named by.
int trackKindOf(PoseKind kind) {
  switch (kind) {
    case PoseKind::partRotation: return kRotationTrack;
    case PoseKind::partTranslation: return kTranslationTrack;
    case PoseKind::partFka: return kFkaTrack;
    case PoseKind::partFkb: return kFkbTrack;
    case PoseKind::cameraOrientation: return kOrientationTrack;
    case PoseKind::cameraPosition: return kViewPositionTrack;
    case PoseKind::cameraLookAt: return kLookAtTrack;
    case PoseKind::cameraUp: return kUpTrack;
    case PoseKind::cameraZoom: return kZoomTrack;
    case PoseKind::cameraFieldOfView: return kFieldOfViewTrack;
    default: return kCameraTrack;
  }
}

// The orientation, position, scalar and camera dispatchers: a pasted kind goes into the bound track
// (a new one when none is bound), key by key; a kind left out keeps its track's seconds.
template <class Track, class V>
void pasteIntoKeyedTrack(PasteRun& run, Node* target, int fieldIndex, PoseKind kind, int n, const M_<V>& values,
                         int& valueCursor) {
  Field* field = target->field(fieldIndex);
  Track* track = KeyedTrackOps<Track>::find(run.anim, target, field);
  if (!isPoseKindTracked(kind, target, run.filter)) {
    if (track) keepSeconds(run, *track, track);
  } else {
    if (!track) track = dynamic_cast<Track*>(KeyedTrackOps<Track>::add(run.anim, *target, fieldIndex, trackKindOf(kind)).get());
    if (track) {
      const KeyRange keys = prepareTrack(run, *track, n, 1);
      for (int i = keys.first; i <= keys.last; ++i) {
        const float t = pastedTime(run, run.clipboard.keyTimes[unsigned(run.time + i)]);
        setKeyValue(track->key.value, t, pastedValue(run, target, values[unsigned(valueCursor + i)], t),
                    track->keyValue.value, (*track->fieldInts())[0u]);
      }
      run.handled.insert(track);
    }
  }
  run.time += n;
  valueCursor += n;
}

void pasteIntoCompensationTrack(PasteRun& run, Node* target, int n) {
  Art* part = asPart(target);
  PosCompensator* compensator = part ? findPosCompensatorFor(run.anim, part) : nullptr;
  if (!isPoseKindTracked(PoseKind::partCompensation, target, run.filter)) {
    if (compensator) keepSeconds(run, *compensator, compensator);
  } else {
    if (!compensator) compensator = dynamic_cast<PosCompensator*>(addCompensationTrack(run.anim, *part).get());
    if (compensator) {
      const KeyRange ranges = prepareTrack(run, *compensator, n, 2);
      for (int i = ranges.first; i <= ranges.last; ++i) {
        const float from = pastedTime(run, run.clipboard.keyTimes[unsigned(run.time + 2 * i)]);
        const float to = pastedTime(run, run.clipboard.keyTimes[unsigned(run.time + 2 * i + 1)]);
        const Vec3<float> value = pastedValue(run, target, run.clipboard.vectors[unsigned(run.vector + i)], from);
        setVec2KeyVec3Value(compensator->moment.value, from, to, value, compensator->relPos.value,
                            (*compensator->fieldInts())[0u]);
      }
      run.handled.insert(compensator);
    }
  }
  run.time += 2 * n;
  run.vector += n;
}

// The columns of the morpher's cpIndex that hold the copied points (after the merge every one is
// there; one is -1 only when the morpher lost it).
M_<int> morphColumns(const CPMorpher& morpher, const M_<int>& stream, int start, int m) {
  M_<int> columns;
  const M_<int>& have = morpher.cpIndex.value;
  for (int j = 0, cursor = 0; j < m; ++j) {
    const int point = stream[unsigned(start + j)];
    while (cursor < have.count && have[unsigned(cursor)] < point) ++cursor;
    columns.append(cursor < have.count && have[unsigned(cursor)] == point ? cursor : -1);
  }
  return columns;
}

void pasteMorphKeys(PasteRun& run, CPMorpher& morpher, Node* target, int n, int indexStart, int m) {
  const KeyRange keys = prepareTrack(run, morpher, n, 1);
  const M_<int> columns = morphColumns(morpher, run.clipboard.counts, indexStart, m);
  const bool mirrored = run.options.mirror.value && asPart(target)->mirror.value;
  for (int i = keys.first; i <= keys.last; ++i) {
    const float t = pastedTime(run, run.clipboard.keyTimes[unsigned(run.time + i)]);
    for (int j = 0; j < m; ++j) {
      if (columns[unsigned(j)] < 0) continue;
      Vec3<float> v = run.clipboard.vectors[unsigned(run.vector + i * m + j)];
      if (mirrored) v.x = -v.x;
      morpher.findOrInsertKey(t, v, columns[unsigned(j)], morpher.cpIndex.value.count);
    }
  }
  run.handled.insert(&morpher);
}

void pasteIntoMorphTrack(PasteRun& run, Node* target, int n) {
  const int m = run.clipboard.counts[unsigned(run.count++)];
  const int indexStart = run.count;
  Art* part = asPart(target);
  CPMorpher* morpher = part ? findCPMorpherFor(run.anim, part) : nullptr;
  if (!isPoseKindTracked(PoseKind::partMorphAndIk, target, run.filter)) {
    if (morpher) keepSeconds(run, *morpher, morpher);
  } else {
    if (morpher) {
      mergeMorphIndices(run.clipboard.counts, indexStart, *morpher, m);
    } else if ((morpher = dynamic_cast<CPMorpher*>(addMorphTrack(*part, run.anim).get()))) {
      for (int j = 0; j < m; ++j) morpher->cpIndex.value.append(run.clipboard.counts[unsigned(indexStart + j)]);
    }
    if (morpher) pasteMorphKeys(run, *morpher, target, n, indexStart, m);
  }
  run.count += m;
  run.vector += m * n;
  run.time += n;
}

// The copied pairs go into the track's own blocks; a track whose blocks are of another size takes
// the pairs both have.
void pasteNikKeys(PasteRun& run, NikInterpolator& track, int n, int m) {
  const KeyRange keys = prepareTrack(run, track, n, 1);
  const int own = track.key.value.count ? track.valuesPerKey() : m;
  const int shared = own < m ? own : m;
  for (int i = keys.first; i <= keys.last; ++i) {
    const float t = pastedTime(run, run.clipboard.keyTimes[unsigned(run.time + i)]);
    for (int j = 0; j < shared; ++j)
      track.writeKey(t, run.clipboard.vectors[unsigned(run.vector + i * m + j)], j / 2, own, j % 2);
  }
  run.handled.insert(&track);
}

void pasteIntoNikTrack(PasteRun& run, Node* target, int n) {
  const int m = run.clipboard.counts[unsigned(run.count++)];
  Art* part = asPart(target);
  auto* track = part ? static_cast<NikInterpolator*>(findNikInterpolatorFor(run.anim, part)) : nullptr;
  if (!isPoseKindTracked(PoseKind::partMorphAndIk, target, run.filter)) {
    if (track) keepSeconds(run, *track, track);
  } else {
    Ptr<NikInterpolator> made;
    if (!track) {
      made = new NikInterpolator();
      if (made->setup(*part, run.anim)) track = made.get();
    }
    if (track) pasteNikKeys(run, *track, n, m);
  }
  run.time += n;
  run.vector += n * m;
}

// A copied field track whose kind is neither a part's nor a camera's: its values are passed over in
// the list of the field's type.
void skipFieldTrack(PasteRun& run, Node* target, int fieldIndex, int n) {
  run.time += n;
  const Field* field = target && fieldIndex >= 0 && fieldIndex < target->fieldCount() ? target->field(fieldIndex) : nullptr;
  if (!field) return;
  const int type = field->typeCode();
  if (type == fieldTypeCode<Rotation, Single>()) run.rotation += n;
  else if (type == fieldTypeCode<Vec3<float>, Single>()) run.vector += n;
  else if (type == fieldTypeCode<float, Single>()) run.scalar += n;
}

void pasteCopiedTrack(PasteRun& run, Node* target, int fieldId, int n) {
  switch (fieldId) {
    case PoseClipboard::kCompensationTrack: return pasteIntoCompensationTrack(run, target, n);
    case PoseClipboard::kMorphTrack: return pasteIntoMorphTrack(run, target, n);
    case PoseClipboard::kNikTrack: return pasteIntoNikTrack(run, target, n);
    default: break;
  }
  const PoseKind kind = poseKindOfCopy(target, fieldId);
  const PoseClipboard& clipboard = run.clipboard;
  switch (kind) {
    case PoseKind::cameraSelection:
      return pasteIntoKeyedTrack<CameraSelector>(run, target, fieldId, kind, n, clipboard.cameras, run.camera);
    case PoseKind::partRotation:
    case PoseKind::cameraOrientation:
      return pasteIntoKeyedTrack<OrientationInterpolator>(run, target, fieldId, kind, n, clipboard.rotations,
                                                          run.rotation);
    case PoseKind::partTranslation:
    case PoseKind::cameraPosition:
    case PoseKind::cameraLookAt:
    case PoseKind::cameraUp:
      return pasteIntoKeyedTrack<PositionInterpolator>(run, target, fieldId, kind, n, clipboard.vectors, run.vector);
    case PoseKind::partFka:
    case PoseKind::partFkb:
    case PoseKind::cameraZoom:
    case PoseKind::cameraFieldOfView:
      return pasteIntoKeyedTrack<ScalarInterpolator>(run, target, fieldId, kind, n, clipboard.floats, run.scalar);
    default:
      return skipFieldTrack(run, target, fieldId, n);
  }
}

// Every other bound track: with an insert, a tracked node's keys move with the inserted time;
// otherwise they keep their seconds in the new period.
void shiftUnpastedTracks(PasteRun& run) {
  const PasteState& state = run.state();
  forEachBoundLine(run.anim, [&](const BoundLine& line) {
    if (run.handled.count(line.trackNode)) return;
    const bool tracked = line.kind == BoundLine::selectorLine || isTrackedPart(line.target) || isTrackedCamera(line.target);
    if (tracked && state.insertEffective) {
      run.handled.insert(line.trackNode);
      line.track->shiftKeys(run.at, run.at + state.insertFraction, run.options.beginEdge.value);
    } else {
      keepSeconds(run, *line.track, line.trackNode);
    }
  });
}

}  // namespace

void mergeMorphIndices(const M_<int>& stream, int start, CPMorpher& morpher, int m) {
  M_<int>& have = morpher.cpIndex.value;
  int perKey = have.count;
  for (int j = 0, cursor = 0; j < m; ++j) {
    const int point = stream[unsigned(start + j)];
    while (cursor < have.count && have[unsigned(cursor)] < point) ++cursor;
    if (cursor < have.count && have[unsigned(cursor)] == point) {
      ++cursor;
      continue;
    }
    CPMorpher::insertPointSlot(cursor, point, have, perKey, morpher.key.value.count, morpher.keyValue.value);
  }
}

void Anim::pastePose(PasteOptions& options, const TimelineFilter* filter, Node* selected) {
  computePasteState(options, *this);
  const PasteState& state = options.state;
  if (!(state.newPeriod > 0)) {
    appendDebugLog("paste: the pasted animation would have no length; nothing pasted");
    return;
  }
  PasteRun run(*this, options, filter, selected);
  const PoseClipboard& clipboard = g_poseClipboard;
  for (int i = 0; i < clipboard.targets.count; ++i) {
    Node* target = clipboard.targets[unsigned(i)].get();
    if (Art* part = asPart(target); part && options.mirror.value && part->mirrorPartner) target = part->mirrorPartner;
    const int n = clipboard.counts[unsigned(run.count++)];
    pasteCopiedTrack(run, target, clipboard.fieldIds[unsigned(i)], n);
  }
  shiftUnpastedTracks(run);
  if (hasVideo()) repeatVideoFrames(video.value.get(), options.steps.value);
  slider.set(float(period.value / state.newPeriod * slider.value));
  period.set(state.newPeriod);
  selectionStart = selectionEnd = 0;
  scrollTimelineToFraction(*this);
  evaluateOnce = 1;
  markModified();
}
