#pragma once

// Creating an animation's tracks: each track is bound to what it drives by lines of the Anim's
// onFrame function ("arm_R_walk.set_fraction = v;" and "arm.rotation = arm_R_walk.value_changed;"),
// written into the function's text, after which the scene's scripts compile again. Also the
// conversions of routed VRML clocks into Anims.

#include <memory>
#include <vector>

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class Anim;
class Art;
class Function;
class Node;
class Quiltex;
class TimeSensor;
class Word;

// The track kinds: each names its tracks with its infix ("_R_" for a part's rotation).
enum TrackKind : int {
  kMorphTrack = 0,
  kCompensationTrack,
  kNikTrack,
  kOrientationTrack,
  kRotationTrack,
  kViewPositionTrack,
  kTranslationTrack,
  kLookAtTrack,
  kUpTrack,
  kFieldOfViewTrack,
  kCameraTrack,
  kZoomTrack,
  kFkaTrack,
  kFkbTrack,
  kTrackKindCount
};
const char* trackKindInfix(int kind);

// The binding lines, appended to the function's body; field indices are the nodes' own.
// "T.f = v;"
void appendFractionLine(Function& function, Node& track, int field);
// "A.f = B.g;"
void appendAssignmentLine(Function& function, Node& a, int fieldOfA, Node& b, int fieldOfB);
// "M.morph(v, A);", "N.calc(v, A);", "C.comp(v, A);"
void appendMorphLine(Function& function, Node& track, Node& target);
void appendCalcLine(Function& function, Node& track, Node& target);
void appendCompLine(Function& function, Node& track, Node& target);

// The Anim's onFrame function, a new "void onFrame(float v)" when it holds none.
Function& onFrameFunction(Anim& anim);

// Binds the track to the target's field with the lines of its class, names it after the target,
// the kind and the Anim (made unique among the scene-tree rows) and makes it a child of the Anim;
// an unnamed Anim or target is named first. The scripts then compile again. False, changing
// nothing, for a morpher or compensator whose target is not a part or a track of no known class.
bool bindTrack(Anim& anim, Node& target, int field, Node& track, int kind);

// New tracks of each class bound to the target's field; null when the binding is refused.
Ptr<Node> addOrientationTrack(Anim& anim, Node& target, int field, int kind);
Ptr<Node> addPositionTrack(Anim& anim, Node& target, int field, int kind);
Ptr<Node> addScalarTrack(Anim& anim, Node& target, int field, int kind);
Ptr<Node> addCameraTrack(Anim& anim, Node& target, int field);
Ptr<Node> addCompensationTrack(Anim& anim, Node& part);
Ptr<Node> addMorphLine(Anim& anim, Node& part, Node& morpher);

// A new CPMorpher bound to the part, only for a part that is shown; null otherwise.
Ptr<Node> addMorphTrack(Art& part, Anim& anim);
// The two lines of an imported track: its fraction line, then the part's ikRot (ikPos) when the
// part's ik is on, else its rotation (translation), from the track's value_changed.
void bindOrientationTrackToPart(Function& function, Node& interpolator, Art& part);
void bindPositionTrackToPart(Function& function, Node& interpolator, Art& part);

// The part of the list with exactly the name, the last first; null when none has it.
Art* findArtByName(const M_<Art*>& parts, const String& name);
// The field words of compiled code that name a field of the avatar's proto node name a part of the
// model instead: "P1" the second part's translation, any other field the part named by the field's
// name without its first four characters, its rotation for a rotation field, its translation for a
// vector. A model of fewer than two parts keeps its "P1" words (with a log line); a name no part has
// keeps its word.
void retargetAvatarWords(std::vector<std::unique_ptr<Word>>& words, Quiltex& model, Node& proto);

// The gesture clocks of an imported avatar as Anims appended to the gesture list: clock i becomes an
// Anim (convertTimeSensorToAnim) named by name i with blanks as '_' and collapsed in the scene tree;
// its last line and last child, the clock's binding to the avatar's own script, are dropped where
// they exist, and its lines that name fields of the avatar's proto node name the model's parts as
// retargetAvatarWords does. Entries of the list that are not clocks are passed over.
void convertGestureTimeSensors(Quiltex& model, const M_<Ptr<Node>>& sensors, M_<Ptr<Node>>& gestures, Node& proto,
                               const M_<String>& names);

// A new Anim playing what the clock and its routes did: its period, loop and play from the clock,
// a copy of its children, a fraction line per route of fraction_changed (the target joins the
// Anim's children) and an assignment line per route onwards. The routes are taken out.
Ptr<Anim> convertTimeSensorToAnim(TimeSensor& sensor);
// The node's outgoing routes, and the routes onwards from their targets, as assignment lines; each
// route is taken out before its target is followed, so a loop of routes converts each route once.
void routesToLines(Node& node, Function& function);
