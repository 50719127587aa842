#pragma once

// Writing nodes as classic scene text and as X3D XML.
//
// Node::writeVrml and Node::writeX3dXml write every node by the general rules:
// DEF or USE, the type name, then each declared field that differs from the
// type's declared default, in declaration order. A class whose text differs
// overrides the virtual and composes its text from the pieces below, so DEF
// and USE, the field rules and the closing stay the same for every class:
//
//   void Model::writeVrml(String& out, int passThrough) {
//     if (!beginVrmlNode(*this, out, passThrough)) return;  // USE written
//     writeMeshFields(out);                                   // lines of its own
//     writeVrmlFields(*this, out, passThrough);               // declared fields
//     endVrmlNode(out);                                       // "\n}"
//   }
//
//   void Model::writeX3dXml(String& out, int passThrough, const char* containerField) {
//     if (!beginX3dXmlNode(*this, out, passThrough, containerField)) return;
//     writeX3dXmlFields(*this, out, passThrough);  // attributes, '>', children, IS, end tag
//   }
//
// A class with declared fields of its own (beyond its type's interface) writes
// those itself; writeVrmlField writes one field by the general rule.
//
// Names: defTable holds the nodes written with DEF since
// the output began. A node is written as USE only when it is the very node that
// its name stands for at that point of the text; a different node carrying the
// same name is written in full with its DEF, so no content is lost.

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/ptr.h"
#include "core/string.h"
#include "sceneio/write_state.h"


// The node's type name; a type id outside the registry throws the name table.
const String& nodeTypeName(const Node& node);

// Logs that a field of the node held a value that is no finite number, which
// the number text wrote as 0 (g_nonFiniteNumbersWritten moved).
void logNonFiniteValue(Node& node, const String& fieldName);

// Ends the names of an output: defTable and what each name stands for.
void forgetWrittenNames();

// Starts a new output rooted at root: empties defTable and gives every node
// below root that routes name but that has no DEF name a unique one, so the
// ROUTE statements can name it.
void startNewOutput(Node* root);

// With startNewDefList set, starts a new output at node and clears the flag.
// Then writes "DEF name " or "USE name " (XML: " DEF='name'" or
// " USE='name'/>"); a node without a name writes nothing. True when a USE was
// written: the caller then writes nothing more for the node.
bool writeDefOrUse(int& startNewDefList, Node* node, String& out);

// While alive, the names that nodes are written with stand for them only until the scope ends:
// a PROTO body has names of its own, and after it each name stands for what it stood for before.
class ProtoBodyNameScope {
 public:
  ProtoBodyNameScope();
  ~ProtoBodyNameScope();
  ProtoBodyNameScope(const ProtoBodyNameScope&) = delete;
  ProtoBodyNameScope& operator=(const ProtoBodyNameScope&) = delete;

 private:
  size_t mark_;
};

// The name of the PROTO interface field that a field linked by IS is bound to;
// a field without one throws the node's declaration list.
const String& isInterfaceFieldName(Node& node, const Field* field);
// The name an IS of classic text gives for it: the interface field's, or the event name of that
// exposedField that the link was read with.
const String& isLinkName(Node& node, const Field* field);

// Classic text.
// DEF or USE, the type name and "{"; false when a USE was written.
bool beginVrmlNode(Node& node, String& out, int& passThrough);
// Every declared field that is saved, differs from the default and (while an
// export is written) is output, each on a line of its own; IS links as
// "name IS interfaceField".
void writeVrmlFields(Node& node, String& out, int passThrough);
// Field i by the same rule.
void writeVrmlField(Node& node, int i, String& out, int passThrough);
void endVrmlNode(String& out);
// The whole text of a node by the general rules (what Node::writeVrml does for
// a class without a text of its own).
void writeVrmlNodeText(Node& node, String& out, int passThrough);

// X3D XML.
// "<Type", the containerField attribute when it differs from the type's
// default, then DEF or USE; false when a USE closed the element.
bool beginX3dXmlNode(Node& node, String& out, int& passThrough, const char* containerField);
// The field attributes, ">", the child elements of the node fields, the IS
// element and the end tag.
void writeX3dXmlFields(Node& node, String& out, int passThrough);
void writeX3dXmlNodeText(Node& node, String& out, int passThrough, const char* containerField);
// Each node of the list as an element with the containerField, separated by
// line feeds.
void writeX3dXmlNodeList(String& out, const M_<Ptr<Node>>& list, int passThrough, const char* containerField);

// ROUTE statements (XML: ROUTE elements) of every node in defTable, in the
// order they were written; then defTable is emptied.
void writeRoutes(String& out);
String makeClassicRouteText(Node* from, const char* fromField, Node* to, const char* toField);
String makeXmlRouteText(Node* from, const char* fromField, Node* to, const char* toField);

// Keeps a list field out of the text: empties it (no on-set hook) and restores
// the exact previous contents when it goes. A null field is left alone.
class ListEmptiedForWrite {
 public:
  explicit ListEmptiedForWrite(Field* field);
  ~ListEmptiedForWrite();
  ListEmptiedForWrite(const ListEmptiedForWrite&) = delete;
  ListEmptiedForWrite& operator=(const ListEmptiedForWrite&) = delete;

 private:
  Field* field_;
  Field* saved_ = nullptr;
};
