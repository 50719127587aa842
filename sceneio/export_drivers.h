#pragma once

// Driven parts in VRML97 and X3D exports. An exported model has no part
// nodes: its Script poses the vertices from per-part arrays (o for
// rotations, translatePart with pivotPoint, scalePart). A route into a part's
// rotation, translation or scale therefore goes to an input field of that
// Script, whose function of the same name writes the incoming value into the
// part's entries of those arrays. The fields are declared while the export
// prepares its copy of the scene; the function bodies are written with the
// model, when the part's entries are numbered.

#include <vector>

#include "core/string.h"

class Art;
class Node;
class Quiltex;
class Script;

// Gives every model of the copy whose parts receive routes, or are turned by
// an ankle or wrist driver, its export Script and one driver per such part
// field. Models made into humanoids keep their
// root (a joint carries the part's name and fields). nodes are every node of
// the export's copy of the scene, in tree order; models need their flat part
// lists and no export Script yet.
void collectExportTargets(const std::vector<Node*>& nodes);

// Makes sure that the model of target (a part or a Morpher) can receive
// writes of its field: the model gets its export Script, and a part's
// rotation, translation or scale a driver (a Morpher's weight goes to the
// Script's morph function of it). Other nodes are passed over.
void prepareExportTarget(Node& target, int fieldIndex);

// Declares the Script's input field for one part field and records its
// driver; a field already driven, or of another type, adds nothing. The name
// is the part's DEF name made an identifier, then the field index, kept
// unique in the Script.
void addPartDriverFunction(Art& part, int fieldIndex, Script& script);

// Forgets the drivers of the last export (the export's restoration does).
void forgetExportDrivers();

// For a route into field fieldIndex of target while exporting: false when
// target is neither a part nor a Morpher (the route is written as it stands). Otherwise true,
// with node and field set to the export node and field the route goes to
// instead, or node null when the route can not be written.
bool exportRouteTarget(Node* target, int fieldIndex, Node*& node, const String*& field);

// The entries of a part in the export arrays: the first and their count.
struct PartSlots {
  int first = 0;
  int count = 0;
};

// The model writer notes each exported part's entries as it fills its
// Script's arrays; until then (and for a part not exported) the count is 0.
// The export's restoration forgets them with the drivers.
void notePartSlots(const Art& part, PartSlots slots);
PartSlots exportedPartSlots(const Art& part);

// Appends the ECMAScript function of every driver of the model to code, in
// flat part order, for the parts whose entries are noted.
void appendPartDriverFunctions(Quiltex& model, String& code);
