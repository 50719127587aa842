// Recognising track bindings in compiled script lines, and turning the orientation keys bound to a
// node whose rotation is baked into its geometry.

#include "anim/track_bindings.h"

#include "anim/anim.h"
#include "anim/pos_compensator.h"
#include "anim/tracks.h"
#include "core/field_by_name.h"
#include "core/node_type_ids.h"
#include "model/art.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/interpolators.h"
#include "nodes/sample_pose.h"
#include "nodes/timeline_filter.h"
#include "nodes/viewpoint.h"
#include "sceneio/import_scene.h"
#include "script/words.h"

namespace {

// An index outside the word list counts as "not this kind", so the matchers can probe ahead
// without a bounds check of their own.
bool isWord(const Function& function, int index, WordKind kind) {
  return index >= 0 && index < int(function.words.size()) &&
         function.words[std::size_t(index)]->kind() == int(kind);
}

// Recurses into a block before visiting the line that opens it, which gives the exact reverse of
// forEachLineInOrder: for A { B, C } followed by D the visits run D, C, B, A. The visitor is taken
// by reference, so one lambda serves the whole recursion and callers have to pass a named one.
template <class Visit>
void forEachLineFromLast(const std::vector<Ptr<CodeLine>>& lines, Visit& visit) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    forEachLineFromLast((*line)->lines, visit);
    visit(**line);
  }
}

// Goes from the opening line into its block, so A { B, C } followed by D is visited as A, B, C, D.
template <class Visit>
void forEachLineInOrder(const std::vector<Ptr<CodeLine>>& lines, Visit& visit) {
  for (const auto& line : lines) {
    visit(*line);
    forEachLineInOrder(line->lines, visit);
  }
}

// The first line, searched from the last (block lines before the line that opens them), that the
// test accepts; null when none does.
template <class Test>
const CodeLine* findLineFromLast(const std::vector<Ptr<CodeLine>>& lines, const Test& test) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    // The block is searched before its opening line because its lines come later in the script;
    // the result is therefore the last match in script order, at whatever depth it lies.
    if (const CodeLine* inner = findLineFromLast((*line)->lines, test)) return inner;
    if (test(**line)) return line->get();
  }
  return nullptr;
}

// Every compiled script function under root, the last first.
template <class Visit>
void forEachCompiledFunctionUnder(Node* root, Visit visit) {
  // The nodes are gathered into a list first, and the visits then run over that list rather than
  // over the tree itself.
  if (!root) return;
  M_<Ptr<Node>> nodes;
  collectNodesUnder(root, nodes);
  for (int i = nodes.count - 1; i >= 0; --i)
    if (auto* function = dynamic_cast<Function*>(nodes.data[i].get()); function && function->compiled)
      visit(*function);
}

// Gate for the lookups that work on an Anim: an onFrame that is null, is not a Function or has not
// been compiled yields null, and the callers then find nothing or do nothing.
Function* compiledOnFrame(Anim& anim) {
  auto* function = dynamic_cast<Function*>(anim.onFrame.value.get());
  return function && function->compiled ? function : nullptr;
}

// Matches the shape "node.member( ... node ... )". The two outputs are written only on success,
// and the type of the node that owns the member is not checked here, so callers have to test it.
bool matchNodeCallLine(const Function& function, const CodeLine& line, const char* member, W_Field*& call,
                       W_Node*& target) {
  const int first = line.firstWord;
  if (line.endWord - first < 2 || !isWord(function, first, WordKind::Field) ||
      !isWord(function, first + 1, WordKind::OpenBracket))
    return false;
  auto* head = static_cast<W_Field*>(function.words[std::size_t(first)].get());
  if (!(head->fieldName == member)) return false;
  // Scans back from the end of the line, endWord being one past its last word, so with several
  // node words between the brackets the last one becomes the target. The scan stops before the
  // opening bracket, and a call that names no node does not match.
  for (int i = line.endWord - 1; i > first + 1; --i)
    if (isWord(function, i, WordKind::Node)) {
      call = head;
      target = static_cast<W_Node*>(function.words[std::size_t(i)].get());
      return true;
    }
  return false;
}

// The track of type T that the latest "node.field = track.g" line binds.
template <class T>
T* findFieldTrack(Anim& anim, Node* node, const Field* field) {
  // The result leaves the search through the captured variable, since findLineFromLast itself
  // returns only the line. Fields are compared by identity after looking up the script's field
  // name on the node.
  Function* function = compiledOnFrame(anim);
  if (!function || !node) return nullptr;
  T* found = nullptr;
  findLineFromLast(function->lines, [&](const CodeLine& line) {
    W_Field *target = nullptr, *source = nullptr;
    if (!matchFieldAssignLine(*function, line, target, source) || target->node.get() != node ||
        findFieldByName(node, target->fieldName.text()) != field)
      return false;
    // A matching line whose source is not a T makes the test fail, so the search goes on to
    // earlier lines instead of ending with null.
    found = dynamic_cast<T*>(source->node.get());
    return found != nullptr;
  });
  return found;
}

using CallMatcher = bool (*)(const Function&, const CodeLine&, W_Field*&, W_Node*&);

// The track node of the latest call line of the matcher's shape that drives target.
Node* findCallTrack(Anim& anim, Node* target, CallMatcher match, int trackType) {
  // Demands an exact type id, not just a fitting base class. Callers rely on this when they
  // static_cast the result, so loosening the test would make those casts invalid. A call of the
  // right shape on a node of another type is passed over and the search continues.
  Function* function = compiledOnFrame(anim);
  if (!function || !target) return nullptr;
  Node* found = nullptr;
  findLineFromLast(function->lines, [&](const CodeLine& line) {
    W_Field* call = nullptr;
    W_Node* driven = nullptr;
    if (!match(*function, line, call, driven) || driven->node.get() != target ||
        call->node->typeId() != trackType)
      return false;
    found = call->node.get();
    return true;
  });
  return found;
}

}  // namespace

// Looks only at the first two words, a field and an assignment, and accepts whatever follows. The
// result is a raw pointer taken from function.words, so it should not be kept beyond a recompile
// of the function.
W_Field* fieldAssignedBy(const Function& function, const CodeLine& line) {
  const int first = line.firstWord;
  if (line.endWord - first < 2 || !isWord(function, first, WordKind::Field) ||
      !isWord(function, first + 1, WordKind::Assignment))
    return nullptr;
  return static_cast<W_Field*>(function.words[std::size_t(first)].get());
}

bool matchFieldAssignLine(const Function& function, const CodeLine& line, W_Field*& target,
                          W_Field*& source) {
  const int first = line.firstWord;
  W_Field* assigned = fieldAssignedBy(function, line);
  // Only the word right after the assignment has to be a field; words beyond it are not examined.
  // The outputs stay untouched when the line is rejected.
  if (!assigned || line.endWord - first < 3 || !isWord(function, first + 2, WordKind::Field)) return false;
  target = assigned;
  source = static_cast<W_Field*>(function.words[std::size_t(first + 2)].get());
  return true;
}

// Each key K becomes (R * q)^-1 * K * q, where R is the node's present rotation. A key equal to R
// thus turns into the identity: the pose that is baked into the geometry needs no further
// rotation. R is read from the node here, so call this while the field still holds the rotation
// being baked. A node without a rotation field of the expected type leaves the keys alone.
void rotateOrientationKeysOf(Function& function, Node& node, const Rotation& q) {
  auto* rotationField = dynamic_cast<FD<Rotation, Single>*>(findFieldByName(&node, "rotation"));
  if (!rotationField) return;
  const Rotation undo = (rotationField->value * q).inverse();
  auto turn = [&](const CodeLine& line) {
    W_Field *target = nullptr, *source = nullptr;
    if (!matchFieldAssignLine(function, line, target, source) || target->node.get() != &node) return;
    auto* track = dynamic_cast<OrientationInterpolator*>(source->node.get());
    if (!track) return;
    M_<Rotation>& keys = track->keyValue.value;
    // Rotations do not commute: undo has to stay on the left and q on the right.
    for (int i = keys.count - 1; i >= 0; --i) keys.data[i] = (undo * keys.data[i]) * q;
  };
  forEachLineFromLast(function.lines, turn);
}

// Reaches every compiled function under root, not just the animation's onFrame. The null test has
// to come first because the lambda dereferences node.
void rotateOrientationKeysUnder(Node* root, Node* node, const Rotation& q) {
  if (!node) return;
  forEachCompiledFunctionUnder(root,
                               [&](Function& function) { rotateOrientationKeysOf(function, *node, q); });
}

// Position counterpart of rotateOrientationKeysOf: maps the keys of each PositionInterpolator
// bound to one of the node's fields through m, whichever field that is. The change is made in
// place, so a second call applies m again.
void transformPositionKeysOf(Function& function, Node& node, const Matrix& m) {
  auto move = [&](const CodeLine& line) {
    W_Field *target = nullptr, *source = nullptr;
    if (!matchFieldAssignLine(function, line, target, source) || target->node.get() != &node) return;
    auto* track = dynamic_cast<PositionInterpolator*>(source->node.get());
    if (!track) return;
    M_<Vec3<float>>& keys = track->keyValue.value;
    for (int i = keys.count - 1; i >= 0; --i) {
      // The point is copied first because the transform writes its result into the same key that
      // supplies the coordinates.
      const Vec3<float> p = keys.data[i];
      Matrix::transformPoint(keys.data[i], m, p.x, p.y, p.z);
    }
  };
  forEachLineFromLast(function.lines, move);
}

void transformPositionKeysUnder(Node* root, Node* node, const Matrix& m) {
  if (!node) return;
  forEachCompiledFunctionUnder(root,
                               [&](Function& function) { transformPositionKeysOf(function, *node, m); });
}

// Looser than matchFieldAssignLine, as the right side may be anything. It serves the camera
// selector lines, where the node on the left is itself the track.
bool matchFieldAssignHead(const Function& function, const CodeLine& line, W_Field*& head) {
  W_Field* assigned = fieldAssignedBy(function, line);
  if (!assigned) return false;
  head = assigned;
  return true;
}

// The three call matchers differ only in the member name, so a line fits at most one of them. Code
// that tries them in turn depends on that.
bool matchMorphCallLine(const Function& function, const CodeLine& line, W_Field*& call, W_Node*& target) {
  return matchNodeCallLine(function, line, "morph", call, target);
}

bool matchCalcCallLine(const Function& function, const CodeLine& line, W_Field*& call, W_Node*& target) {
  return matchNodeCallLine(function, line, "calc", call, target);
}

bool matchCompCallLine(const Function& function, const CodeLine& line, W_Field*& call, W_Node*& target) {
  return matchNodeCallLine(function, line, "comp", call, target);
}

OrientationInterpolator* findOrientationTrack(Anim& anim, Node* node, const Field* field) {
  return findFieldTrack<OrientationInterpolator>(anim, node, field);
}

PositionInterpolator* findPositionTrack(Anim& anim, Node* node, const Field* field) {
  return findFieldTrack<PositionInterpolator>(anim, node, field);
}

ScalarInterpolator* findScalarTrack(Anim& anim, Node* node, const Field* field) {
  return findFieldTrack<ScalarInterpolator>(anim, node, field);
}

// The selector is its own track, so the result is either node itself or null. The script is
// searched only to confirm that some line assigns the given field of it.
CameraSelector* findCameraSelector(Anim& anim, Node* node, const Field* field) {
  Function* function = compiledOnFrame(anim);
  auto* selector = dynamic_cast<CameraSelector*>(node);
  if (!function || !selector) return nullptr;
  const CodeLine* line = findLineFromLast(function->lines, [&](const CodeLine& candidate) {
    W_Field* head = nullptr;
    return matchFieldAssignHead(*function, candidate, head) && head->node.get() == node &&
           findFieldByName(node, head->fieldName.text()) == field;
  });
  return line ? selector : nullptr;
}

// The static_cast holds because findCallTrack returns only nodes whose type id is PosCompensator;
// findCPMorpherFor relies on the same guarantee.
PosCompensator* findPosCompensatorFor(Anim& anim, Node* target) {
  return static_cast<PosCompensator*>(
      findCallTrack(anim, target, matchCompCallLine, int(NodeTypeId::PosCompensator)));
}

// Stays a plain Node pointer: this kind of track is recognised by its type id alone, here and in
// the walks below.
Node* findNikInterpolatorFor(Anim& anim, Node* target) {
  return findCallTrack(anim, target, matchCalcCallLine, int(NodeTypeId::NikInterpolator));
}

CPMorpher* findCPMorpherFor(Anim& anim, Node* target) {
  return static_cast<CPMorpher*>(findCallTrack(anim, target, matchMorphCallLine, int(NodeTypeId::CPMorpher)));
}

// Runs from the last line to the first, so when several lines morph the same part, the earliest
// one in the script is applied last. Lines whose target is not a part, or whose caller is not a
// CPMorpher, are skipped.
void applyPartMorphers(Anim& anim) {
  Function* function = compiledOnFrame(anim);
  if (!function) return;
  auto apply = [&](const CodeLine& line) {
    W_Field* call = nullptr;
    W_Node* target = nullptr;
    if (!matchMorphCallLine(*function, line, call, target)) return;
    auto* morpher = dynamic_cast<CPMorpher*>(call->node.get());
    Art* part = asPart(target->node.get());
    if (morpher && part) applyCPMorpherToPart(*morpher, *part);
  };
  forEachLineFromLast(function->lines, apply);
}

// ---------------------------------------------------------------------------------------------
// Walks over every bound track

namespace {

// The track a call line of the matcher's shape drives an Art with, when it is of type T.
template <class T>
SamplePose* callTrackOfPart(const Function& function, const CodeLine& line, CallMatcher match) {
  // Null means either that the line has another shape or that a node type does not fit;
  // trackBoundToPart simply tries the next shape in both cases.
  W_Field* call = nullptr;
  W_Node* target = nullptr;
  if (!match(function, line, call, target) || !dynamic_cast<Art*>(target->node.get())) return nullptr;
  return dynamic_cast<T*>(call->node.get());
}

// The track of a line "part.f = track.g", or of a morph, comp or calc line driving a part.
SamplePose* trackBoundToPart(const Function& function, const CodeLine& line) {
  // An assignment line is settled here, with a track or with null. It cannot also be a call,
  // because its second word is an assignment and not an opening bracket.
  W_Field *target = nullptr, *source = nullptr;
  if (matchFieldAssignLine(function, line, target, source))
    return dynamic_cast<Art*>(target->node.get()) ? dynamic_cast<SamplePose*>(source->node.get()) : nullptr;
  if (SamplePose* track = callTrackOfPart<CPMorpher>(function, line, matchMorphCallLine)) return track;
  if (SamplePose* track = callTrackOfPart<PosCompensator>(function, line, matchCompCallLine)) return track;
  W_Field* call = nullptr;
  W_Node* driven = nullptr;
  if (matchCalcCallLine(function, line, call, driven) && dynamic_cast<Art*>(driven->node.get()) &&
      call->node->typeId() == int(NodeTypeId::NikInterpolator))
    return dynamic_cast<SamplePose*>(call->node.get());
  return nullptr;
}

// The track of a field line "node.f = track.g" (its field f), or of a morph, calc or comp line driving
// node; null for other lines. Comp lines count only when comps is true.
SamplePose* trackDrivingNode(const Function& function, const CodeLine& line, Node* node, bool comps,
                             Field*& field) {
  // Cleared first because call lines name no field: for them, and for lines that drive another
  // node, the caller must see null and not a value left from an earlier line.
  field = nullptr;
  W_Field *target = nullptr, *source = nullptr;
  if (matchFieldAssignLine(function, line, target, source)) {
    if (target->node.get() != node) return nullptr;
    field = findFieldByName(node, target->fieldName.text());
    return dynamic_cast<SamplePose*>(source->node.get());
  }
  W_Field* call = nullptr;
  W_Node* driven = nullptr;
  // Once the shape fits, the answer is final even when it is null, since no other matcher could
  // accept the same line.
  if (matchMorphCallLine(function, line, call, driven))
    return driven->node.get() == node ? dynamic_cast<CPMorpher*>(call->node.get()) : nullptr;
  if (matchCalcCallLine(function, line, call, driven))
    return driven->node.get() == node && call->node->typeId() == int(NodeTypeId::NikInterpolator)
               ? dynamic_cast<SamplePose*>(call->node.get())
               : nullptr;
  if (comps && matchCompCallLine(function, line, call, driven))
    return driven->node.get() == node ? dynamic_cast<PosCompensator*>(call->node.get()) : nullptr;
  return nullptr;
}

}  // namespace

namespace {

// The line as a binding, false for a line that binds no track.
bool bindingOfLine(const Function& function, const CodeLine& line, BoundLine& bound) {
  W_Field* head = nullptr;
  // Has to come before the general field test: a selector line may also have a field on its right
  // side and would then be taken for an ordinary binding to that field's node. Here the selector
  // stands both as the driven node and as the track.
  if (matchFieldAssignHead(function, line, head) && dynamic_cast<CameraSelector*>(head->node.get())) {
    bound = {BoundLine::selectorLine, head->node.get(), findFieldByName(head->node.get(), head->fieldName.text()),
             head->node.get(), dynamic_cast<SamplePose*>(head->node.get())};
    return true;
  }
  W_Field *target = nullptr, *source = nullptr;
  if (matchFieldAssignLine(function, line, target, source)) {
    auto* track = dynamic_cast<SamplePose*>(source->node.get());
    if (!track) return false;
    bound = {BoundLine::fieldLine, target->node.get(), findFieldByName(target->node.get(), target->fieldName.text()),
             source->node.get(), track};
    return true;
  }
  W_Field* call = nullptr;
  W_Node* driven = nullptr;
  // Ties each call shape to the type id its track must have and to the kind reported for it.
  struct CallShape {
    CallMatcher match;
    NodeTypeId type;
    BoundLine::Kind kind;
  };
  for (const CallShape& shape : {CallShape{matchMorphCallLine, NodeTypeId::CPMorpher, BoundLine::morphLine},
                                 CallShape{matchCalcCallLine, NodeTypeId::NikInterpolator, BoundLine::calcLine},
                                 CallShape{matchCompCallLine, NodeTypeId::PosCompensator, BoundLine::compLine}}) {
    if (!shape.match(function, line, call, driven)) continue;
    // The member name already rules out the remaining shapes, so a node of the wrong type ends the
    // search.
    if (call->node->typeId() != int(shape.type)) return false;
    bound = {shape.kind, driven->node.get(), nullptr, call->node.get(), dynamic_cast<SamplePose*>(call->node.get())};
    // The binding has been filled in by now even if the cast gave null, so callers may read it
    // only when the result is true.
    return bound.track != nullptr;
  }
  return false;
}

}  // namespace

// Reports bindings in script order, once per line, so a track bound by two lines is seen twice.
// The walk holds iterators into the function's line lists, so the visitor must not add or remove
// lines; the same goes for the other walks here.
void forEachBoundLine(Anim& anim, const std::function<void(const BoundLine&)>& visit) {
  Function* function = compiledOnFrame(anim);
  if (!function) return;
  auto each = [&](const CodeLine& line) {
    BoundLine bound;
    if (bindingOfLine(*function, line, bound)) visit(bound);
  };
  forEachLineInOrder(function->lines, each);
}

// Where findFieldTrack stops at the latest binding of one track type, this goes on through all
// bindings of the field, the last first, and accepts any SamplePose.
void forEachTrackOfField(Anim& anim, Node* node, const Field* field,
                         const std::function<void(SamplePose&)>& visit) {
  Function* function = compiledOnFrame(anim);
  if (!function || !node) return;
  auto each = [&](const CodeLine& line) {
    W_Field *target = nullptr, *source = nullptr;
    if (!matchFieldAssignLine(*function, line, target, source) || target->node.get() != node ||
        findFieldByName(node, target->fieldName.text()) != field)
      return;
    if (auto* track = dynamic_cast<SamplePose*>(source->node.get())) visit(*track);
  };
  forEachLineFromLast(function->lines, each);
}

// Visits every compensator that has a comp line for the target, the last line first, whereas
// findPosCompensatorFor returns only the latest.
void forEachCompensatorOf(Anim& anim, Node* target, const std::function<void(PosCompensator&)>& visit) {
  Function* function = compiledOnFrame(anim);
  if (!function || !target) return;
  auto each = [&](const CodeLine& line) {
    W_Field* call = nullptr;
    W_Node* driven = nullptr;
    if (!matchCompCallLine(*function, line, call, driven) || driven->node.get() != target) return;
    if (auto* compensator = dynamic_cast<PosCompensator*>(call->node.get())) visit(*compensator);
  };
  forEachLineFromLast(function->lines, each);
}

void drawTracksForNode(Anim& anim, const KeyStrip& strip, Node* node) {
  if (!node) return;
  // A viewpoint's selectors are found among the animation's direct children, not through the
  // script, so their keys are drawn even when onFrame is not compiled. This is why the block
  // precedes the early return.
  if (dynamic_cast<Viewpoint*>(node))
    for (const Ptr<Node>& child : anim.children.value)
      if (auto* selector = dynamic_cast<CameraSelector*>(child.get())) selector->drawKeys(strip, node, &selector->key);
  Function* function = compiledOnFrame(anim);
  if (!function) return;
  // Without a filter the compensator keys are drawn; with one, its posCompensation switch decides.
  const bool comps = !strip.filter || strip.filter->posCompensation.value;
  auto draw = [&](const CodeLine& line) {
    Field* field = nullptr;
    if (SamplePose* track = trackDrivingNode(*function, line, node, comps, field)) track->drawKeys(strip, node, field);
  };
  forEachLineFromLast(function->lines, draw);
}

bool hitTrackKey(Anim& anim, const KeyClick& click, Node* part, float t) {
  Function* function = compiledOnFrame(anim);
  if (!function || !part) return false;
  // The hit test runs inside the search predicate, so the walk ends at the first track that
  // reports a hit and the remaining tracks never see the click. Lines later in the script are
  // tried first.
  return findLineFromLast(function->lines, [&](const CodeLine& line) {
           Field* field = nullptr;
           SamplePose* track = trackDrivingNode(*function, line, part, true, field);
           return track && track->hitKey(click, t);
         }) != nullptr;
}

// Touches only tracks that drive an Art, through a field, morph, comp or calc line. The period is
// read once before the walk, so every track is rescaled against the same value.
void rescaleAllTracks(Anim& anim, double addedSeconds) {
  Function* function = compiledOnFrame(anim);
  if (!function) return;
  const double period = anim.period.value;
  auto rescale = [&](const CodeLine& line) {
    if (SamplePose* track = trackBoundToPart(*function, line)) track->rescaleKeys(addedSeconds, period);
  };
  forEachLineInOrder(function->lines, rescale);
}

void deleteCameraKeysAtSlider(Anim& anim) {
  Function* function = compiledOnFrame(anim);
  if (!function) return;
  const float time = anim.slider.value;
  // Only assignments to a Viewpoint's fields count, so keys of parts at the same time remain. All
  // of the viewpoint's bound tracks are handled, whichever field they drive.
  auto remove = [&](const CodeLine& line) {
    W_Field *target = nullptr, *source = nullptr;
    if (!matchFieldAssignLine(*function, line, target, source) ||
        !dynamic_cast<Viewpoint*>(target->node.get()))
      return;
    if (auto* track = dynamic_cast<SamplePose*>(source->node.get())) track->deleteKeyAt(time);
  };
  forEachLineFromLast(function->lines, remove);
  // Requests an evaluation even if no track had a key at that time; without a compiled script the
  // function has already returned and nothing is requested.
  anim.evaluateOnce = 1;
}
