// PROTO declarations as classic text and as X3D XML: the interface with its
// access words, types, names and default values, then the body's nodes and
// the routes among them.

#include "core/global_lists.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "core/value_text.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"
#include "nodes/node_lists.h"

namespace {

// The declarations written so far are those that IS links are looked up in;
// a declaration joins the list once.
void listDeclaration(ProtoDeclare& declaration) {
  if (!isProtoDeclareListed(declaration)) addProtoDeclare(&declaration);
}

bool isNodeTyped(const Field& field) {
  return field.typeCode() == SFNode || field.typeCode() == MFNode;
}

// A list counts once it has an entry, even a null one; a single node counts only when its pointer
// is set, which lets writeXmlInterfaceField dereference it unchecked.
bool holdsNodes(Field& field) {
  if (field.typeCode() == SFNode) return static_cast<FD<Ptr<Node>, Single>&>(field).value;
  return field.typeCode() == MFNode && static_cast<FD<Ptr<Node>, Multiple>&>(field).value.count > 0;
}

// exposedField SFVec3f translation 0 0 0
void writeProtoInterfaceLine(ProtoInterface& interface, int i, String& out) {
  const Properties& declaration = interface.declarations[unsigned(i)];
  FieldAccess access = fieldAccessOf(declaration.flags);
  Field* field = interface.field(i);
  out += accessWord(access);
  out.appendChar(' ');
  out.append(field->typeName());
  out.appendChar(' ');
  out.append(declaration.name);
  // Events hold no value, so their line ends with the name, as in "eventIn SFBool set_on".
  if (!isStoredAccess(declaration.flags)) return;
  out.appendChar(' ');
  field->writeValue(out);
}

// Node values go into the field element as child elements, as X3D wants them;
// other values into its value attribute.
void writeXmlInterfaceField(ProtoInterface& interface, int i, String& out) {
  const Properties& declaration = interface.declarations[unsigned(i)];
  FieldAccess access = fieldAccessOf(declaration.flags);
  Field* field = interface.field(i);
  out += "\n<field name='";
  out.append(declaration.name);
  out += "' type='";
  out.append(field->typeName());
  out += "' accessType='";
  out += xmlAccessType(access);
  // The accessType quote is still open here; each branch below closes it.
  if (!isStoredAccess(declaration.flags)) {
    out += "'/>";
    return;
  }
  if (!isNodeTyped(*field)) {
    out += "' value='";
    field->writeValue(out);
    out += "'/>";
    return;
  }
  if (!holdsNodes(*field)) {
    out += "'/>";
    return;
  }
  out += "'>\n";
  if (field->typeCode() == MFNode) {
    writeX3dXmlNodeList(out, static_cast<FD<Ptr<Node>, Multiple>*>(field)->value, 0, nullptr);
  } else {
    static_cast<FD<Ptr<Node>, Single>*>(field)->value->writeX3dXml(out, 0, nullptr);
  }
  out += "\n</field>";
}

// Without fields the interface is just "[]"; a null body leaves the braces empty.
void writeClassicDeclaration(ProtoDeclare& declaration, ProtoInterface& interface, ProtoBody* body,
                             String& out) {
  out += "PROTO ";
  out.append(declaration.name);
  out.appendChar('[');
  int count = interface.fieldCount();
  for (int i = 0; i < count; ++i) {
    out.appendChar('\n');
    writeProtoInterfaceLine(interface, i, out);
  }
  if (count > 0) out.appendChar('\n');
  out += "]\n{";
  // Taken after the interface, so routes owed by nodes in default values stay below the mark for
  // the surrounding text. With 3 nodes pending here and two more added by the body,
  // writeRoutesSince writes the routes of entries 3 and 4 and cuts the list back to 3.
  int mark = pendingRouteCount();
  // Lives until the function returns. If the body gives "A" to its own node, "A" then stands again
  // for the node that held it outside, which can still be written as USE.
  ProtoBodyNameScope names;
  if (body) {
    for (const Ptr<Node>& node : body->children.value) {
      out.appendChar('\n');
      if (node) {
        // The 0 continues the current output; a nonzero value makes writeDefOrUse start a new one,
        // which forgets the names and pending routes gathered so far.
        node->writeVrml(out, 0);
      } else {
        out += "NULL";
      }
    }
  }
  writeRoutesSince(out, mark);
  out += "\n}";
}

void writeXmlDeclaration(ProtoDeclare& declaration, ProtoInterface& interface, ProtoBody* body, String& out) {
  out += "<ProtoDeclare name='";
  appendXmlEscaped(out, declaration.name.text(), declaration.name.length());
  out += "'>";
  int count = interface.fieldCount();
  // Without fields the ProtoInterface element is left out, not written empty.
  if (count > 0) {
    out += "\n<ProtoInterface>";
    for (int i = 0; i < count; ++i) writeXmlInterfaceField(interface, i, out);
    out += "\n</ProtoInterface>";
  }
  out += "\n<ProtoBody>";
  int mark = pendingRouteCount();
  ProtoBodyNameScope names;
  if (body) {
    for (const Ptr<Node>& node : body->children.value) {
      // A null child leaves no element here, where the classic text has NULL.
      if (!node) continue;
      out.appendChar('\n');
      node->writeX3dXml(out, 0, nullptr);
    }
  }
  writeRoutesSince(out, mark);
  out += "\n</ProtoBody>\n</ProtoDeclare>";
}

}  // namespace

void writeProtoDeclare(ProtoDeclare& declaration, String& out) {
  // Must precede the body: its linked fields find their interface names through the listed
  // declarations, and isLinkName throws when it finds none.
  listDeclaration(declaration);
  ProtoInterface* interface = declaration.interface();
  if (!interface) throw static_cast<Node*>(&declaration);
  // Null for an empty protoBody as well as for a node of another type; both writers then give an
  // empty body.
  auto* body = dynamic_cast<ProtoBody*>(declaration.protoBody.value.get());
  if (g_x3dXmlOutput) {
    writeXmlDeclaration(declaration, *interface, body, out);
  } else {
    writeClassicDeclaration(declaration, *interface, body, out);
  }
}
