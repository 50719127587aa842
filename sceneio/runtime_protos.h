#pragma once

// The PROTOs that stand for the program's own runtime node types in a VRML97
// or X3D export: each has an interface like its type's and a Script whose
// ECMAScript computes what the node does, so other programs play the exported
// animation drivers.

#include <unordered_set>
#include <vector>

#include "core/string.h"

class Node;

// What decides which PROTO texts an export carries.
struct RuntimeProtoChoice {
  // Anim nodes travel as the PAnim PROTO (else the script exporter turns them
  // into routes).
  bool animAsProto = true;
  // AnimByAnkle drives humanoid joints instead of a model's script arrays.
  bool hAnim = false;
};

// The type ids of the node and every node reached through its node fields.
std::unordered_set<int> nodeTypesBelow(Node& root);

// The PROTO texts of the runtime types among the used ones, in their fixed
// order: CCPath, FloatAccelerator, PosAccelerator, PRotAccelerator, PAnim,
// AnimByAnkle, RotFilter, RotMult. AnimByWrist has none.
String runtimeProtoTexts(const std::unordered_set<int>& usedTypes, const RuntimeProtoChoice& choice);

// The name of the PROTO that a runtime type's nodes are written as, or null
// for a type without one.
const char* runtimeProtoName(int typeId, const RuntimeProtoChoice& choice);

// The node types that have a runtime PROTO.
std::vector<int> runtimeProtoTypes();

// A stored field of a runtime type that its PROTO's interface lacks: left out
// of the node's text while the export writes it.
struct FieldOutsideProto {
  int typeId;
  const char* name;
};

// Those fields under the choice (the humanoid AnimByAnkle keeps its joint
// fields; the other names the model's parts by index instead).
std::vector<FieldOutsideProto> fieldsOutsideProtos(const RuntimeProtoChoice& choice);
