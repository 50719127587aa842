#pragma once

// Which bound tracks take part in a pose paste or delete: each kind of bound field has its flag in
// the timeline filter, and a part or camera takes part only while it is tracked (a part's track
// flag and its model's; a camera's own).

class Field;
class Node;
class TimelineFilter;
struct BoundLine;

enum class PoseKind {
  none,
  partRotation,
  partTranslation,
  partFka,
  partFkb,
  partMorphAndIk,
  partCompensation,
  cameraOrientation,
  cameraPosition,
  cameraLookAt,
  cameraUp,
  cameraZoom,
  cameraFieldOfView,
  cameraSelection,
};

bool isTrackedPart(const Node* node);
bool isTrackedCamera(const Node* node);

// The kind of a part's or camera's field: rotation or ikRot, translation or ikPos, fka, fkb; a
// camera's orientation, position, lookAt, up, zoom, fieldOfView. None for other fields and nodes.
PoseKind poseKindOfField(Node* node, const Field* field);
// The kind of a bound line: a field line by its field when its track is of the field's class, a
// morph or calc line on a part, a comp line on a part, a camera selector's line.
PoseKind poseKindOfLine(const BoundLine& line);
// The kind of a copied track by its target and field id (the clipboard's ids for the compensation,
// morph and IK tracks).
PoseKind poseKindOfCopy(Node* target, int fieldId);
// Whether the kind takes part: its flag set in the filter (no filter: every flag) and its node
// tracked; a camera selection needs the flag alone.
bool isPoseKindTracked(PoseKind kind, Node* node, const TimelineFilter* filter);
