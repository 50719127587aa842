#pragma once

// The lines of compiled script functions that bind a track to what it drives: "a.f = b.g;", a field
// of track b driving field f of node a.

#include <functional>

#include "core/values.h"

class Anim;
class CameraSelector;
class CPMorpher;
class Field;
class Function;
class Node;
class OrientationInterpolator;
class PosCompensator;
class PositionInterpolator;
class SamplePose;
class ScalarInterpolator;
class W_Field;
class W_Node;
struct KeyClick;
struct KeyStrip;
struct CodeLine;

// The field word a compiled line "a.f = ..." assigns to: a field word then the assignment; null for
// a line of another shape.
W_Field* fieldAssignedBy(const Function& function, const CodeLine& line);
// The two field words of a compiled line "a.f = b.g": a field word, the assignment, a field word.
// False for a line of another shape.
bool matchFieldAssignLine(const Function& function, const CodeLine& line, W_Field*& target, W_Field*& source);
// The head of any assignment "a.f = ...": its field word. False for a line of another shape.
bool matchFieldAssignHead(const Function& function, const CodeLine& line, W_Field*& head);
// A node call "M.morph(f, P)", "N.calc(f, P)" or "C.comp(f, P)": the call's field word (its node is
// the track) and the node word of the target. False for a line of another shape.
bool matchMorphCallLine(const Function& function, const CodeLine& line, W_Field*& call, W_Node*& target);
bool matchCalcCallLine(const Function& function, const CodeLine& line, W_Field*& call, W_Node*& target);
bool matchCompCallLine(const Function& function, const CodeLine& line, W_Field*& call, W_Node*& target);

// The tracks an Anim's onFrame lines bind, the latest line winning; null when the Anim has no
// compiled onFrame function or no line binds one. field is the node's own field.
OrientationInterpolator* findOrientationTrack(Anim& anim, Node* node, const Field* field);
PositionInterpolator* findPositionTrack(Anim& anim, Node* node, const Field* field);
ScalarInterpolator* findScalarTrack(Anim& anim, Node* node, const Field* field);
// The selector when a line assigns its own field (its set_fraction line).
CameraSelector* findCameraSelector(Anim& anim, Node* node, const Field* field);
PosCompensator* findPosCompensatorFor(Anim& anim, Node* target);
Node* findNikInterpolatorFor(Anim& anim, Node* target);
CPMorpher* findCPMorpherFor(Anim& anim, Node* target);
// Every track a line "node.f = track.g" binds to the node's field, the last line first.
void forEachTrackOfField(Anim& anim, Node* node, const Field* field, const std::function<void(SamplePose&)>& visit);
// Every compensator a comp line binds to the target, the last line first.
void forEachCompensatorOf(Anim& anim, Node* target, const std::function<void(PosCompensator&)>& visit);
// Applies every morph line's CPMorpher to its part at the morpher's fraction, the last line first.
void applyPartMorphers(Anim& anim);

// The timeline's key bars of every track bound to the node: a camera's selectors among the Anim's
// children, then the onFrame lines from the last: "node.f = track.g" with field f, and the morph,
// calc and comp lines that drive the node (a comp line only while the filter shows compensation).
void drawTracksForNode(Anim& anim, const KeyStrip& strip, Node* node);
// The click at fraction t on the timeline while the part is selected: the first track, from the last
// line, bound to the part by a field, morph, calc or comp line whose key lies under the click takes
// it (g_timelineKeySelection); true when one did.
bool hitTrackKey(Anim& anim, const KeyClick& click, Node* part, float t);

// What one onFrame line binds, as the pose copy, paste and delete see it: a line "a.f = ..." whose a
// is a camera selector (its fraction line), "a.f = b.g" with a track b, or a morph, calc or comp line
// with a track of its class driving target.
struct BoundLine {
  enum Kind { selectorLine, fieldLine, morphLine, calcLine, compLine };
  Kind kind = fieldLine;
  Node* target = nullptr;  // a, the selector itself, or the node the call line drives
  Field* field = nullptr;  // f of a field or selector line
  Node* trackNode = nullptr;
  SamplePose* track = nullptr;
};
// Every line of the Anim's compiled onFrame that binds a track, first to last; other lines are
// passed over.
void forEachBoundLine(Anim& anim, const std::function<void(const BoundLine&)>& visit);

// Every track bound to a part (by a field line, or a morph, comp or calc line) keeps its keys at
// the same seconds when the Anim's period grows by the added seconds; tracks of other nodes stay.
void rescaleAllTracks(Anim& anim, double addedSeconds);
// The keys at the Anim's slider go from every track a line binds to a camera, the last line first
// (at 0 or 1 the end value is reset instead); the next frame evaluates the Anim again.
void deleteCameraKeysAtSlider(Anim& anim);

// With D = node's rotation times q, every key k of an OrientationInterpolator that a line of the
// function binds to the node becomes D^-1 k q, the lines and keys taken from the last.
void rotateOrientationKeysOf(Function& function, Node& node, const Rotation& q);
// The same for every script function under root.
void rotateOrientationKeysUnder(Node* root, Node* node, const Rotation& q);
// Every key p of a PositionInterpolator that a line "node.f = T.g" of the function binds to the node
// becomes p x m (a row vector), the lines and keys taken from the last.
void transformPositionKeysOf(Function& function, Node& node, const Matrix& m);
// The same for every compiled script function under root.
void transformPositionKeysUnder(Node* root, Node* node, const Matrix& m);
