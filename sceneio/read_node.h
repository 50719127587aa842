#pragma once

// The scene-language reader: node statements, node bodies, ROUTE and IS, and
// PROTO declarations.
//
// The readers work on the text and a position passed by reference and leave
// the position behind what they consumed. They fail by throwing: the text
// (String*) when it ends inside a statement, the int 0 for a word that is no
// node type, no DEF name or no boolean, the node, field or list at fault, or a
// SceneReadError for the faults that carry their own message. Nothing is
// caught here; the loaders catch and report (sceneio/load_scene.h).


#include "core/array.h"
#include "core/field.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/node.h"
#include "core/ptr.h"
#include "core/scene.h"
#include "core/string.h"
#include "sceneio/reader_context.h"

class ProtoDeclare;
class ProtoInterface;
class DynamicMField;
class Properties;
class Script;

struct SceneReadError {
  String message;
};

// The reader's state lives in the context of the read in progress
// (sceneio/reader_context.h).

// Nodes may nest this deep; deeper text fails the read instead of exhausting
// the stack.
constexpr int maxNodeNesting = 400;

// Empties the state of the read in progress (the nodes read and their names,
// the current PROTO, the nodes in progress) and lets go of the names of the
// last output written.
void resetReaderState();

// The innermost node that the read in progress left open when it failed.
UnfinishedNode unfinishedNode();

// Adds a node to the nodes read; a named one is what its name stands for from
// now on.
void rememberReadNode(Node* node);

// One node statement: a node, DEF and a node, USE, PROTO, or NULL (null).
// A new node is held by the read's context; the caller takes its own reference.
Node* readNode(const String& text, int& pos);
// USE: the last node read with the name read at pos.
Ptr<Node> lookupDefNode(const String& text, int& pos);
// The braced body of a node just created.
void readNodeBody(Node* node, const String& text, int& pos);

// What follows a field name: "IS" and an interface field name, or a value.
void readFieldValueOrIs(const String& text, int& pos, Node* node, int fieldIndex);
// The rest of a ROUTE statement after the keyword; the route is added and
// recorded in record.
S_Route& readRoute(const String& text, int& pos, S_Route& record);
// The same, for readers that keep no record.
void readRouteStatement(const String& text, int& pos);

// Statements into target: an optional '[' then the statements (readNodeList),
// or one statement unless bracketed, every statement up to ']' when it is.
void readNodeList(M_<Ptr<Node>>& target, const String& text, int& pos);
void readNodeStatements(M_<Ptr<Node>>& target, const String& text, int& pos, bool bracketed);

// The declarations of a PROTO interface, from its '['.
void readInterfaceDeclarations(DynamicMField& fields, M_<Properties>& declarations, const String& text,
                               int& pos);
void readProtoInterfaceBody(ProtoInterface& interface, const String& text, int& pos);
// The items of a Script body up to its '}', which is left at pos: directOutput,
// mustEvaluate and url with their values, and field declarations, where "IS"
// and an interface field name may stand for a value. Any other word throws the
// field table.
void readScriptDeclarations(DynamicMField& fields, Script& script, M_<Properties>& declarations,
                            const String& text, int& pos);
// "IS" has been read: the interface field name that follows, linked to the
// Script's field of that access (its declaration flags); then the separators.
void bindScriptFieldIs(Node* script, Field* field, int access, const String& text, int& pos);
// Links the node's field, of that access (its declaration flags), by IS to the field of that name
// of the interface of the PROTO being read (the first of that name). An exposedField is also
// named by its events, "set_" and its name for its input, its name and "_changed" for its output:
// the declaration keeps such a name for the writers. An event name of a field that is no
// exposedField, an input for a body field that receives no events or an output for one that sends
// none fails the read. A name that no interface field bears links nothing. Outside a PROTO it
// fails the read.
void linkToInterfaceField(Node* node, Field* field, int access, const String& interfaceFieldName);
// The exposedField name inside one of its event names: after "set_" for its input, before
// "_changed" for its output; empty when the name has not that form.
String exposedNameInEvent(const String& eventName, bool input);
// Makes a PROTO of a file a node type, unless the read declared one of that name already (in the
// same PROTO body, or outside any body).
void registerProtoType(ProtoDeclare* declaration);
// Outside a PROTO body: true when the read has declared no PROTO of that name yet, and the name
// then stands for the type id it gets (the next id of the type table). A type that an earlier read
// left under that name does not count: this read's declaration comes first for its own nodes. The
// type of an Inline's file is that file's alone.
bool declaresFileProtoType(const String& name);

// The names a PROTO body declares are its own: a body being read holds one of these.
class ProtoBodyScope {
 public:
  ProtoBodyScope();
  ~ProtoBodyScope();
  ProtoBodyScope(const ProtoBodyScope&) = delete;
  ProtoBodyScope& operator=(const ProtoBodyScope&) = delete;
};
// Inside a PROTO body: true, with the type id the PROTO of that name gets there (the next id of
// the type table), or -1 when the body declared the name already. Outside: false.
bool declaresLocalProtoType(const String& name, int& typeId);
// The PROTO declaration whose interface field is linked by IS to field, and
// that field's index; index -1 when there is none.
ProtoDeclare* findIsInterfaceField(const Field* field, int& index);

// Moves a patch's control points (weighted, with their weights) by the
// transform scale, then rotation, then translation.
void bakePatchTransform(M_<Vec3<float>>& points, const M_<float>& weights, const Vec3<float>& scale,
                        const Rotation& rotation, const Vec3<float>& translation);

// A word that a body reader did not place, at pos: the older field names of
// the node's type, and the model and part entries written without a field
// declaration. Consumes the word and its value; a word the type does not know
// fails the read with the node.
void readObsoleteField(const String& text, int& pos, Node* node);
