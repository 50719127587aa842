#pragma once

// The lines of compiled script functions that bind a track to what it drives: "a.f = b.g;", a field
// of track b driving field f of node a.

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
class ScalarInterpolator;
class W_Field;
class W_Node;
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
// Applies every morph line's CPMorpher to its part at the morpher's fraction, the last line first.
void applyPartMorphers(Anim& anim);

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
