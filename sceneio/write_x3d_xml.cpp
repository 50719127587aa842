// The X3D XML encoding of nodes: one element per node, the non-node fields as
// attributes, the nodes of node fields as child elements with their field as
// containerField, and IS links in an IS element.

#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "core/value_text.h"
#include "model/quiltex.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "sceneio/export_ankle_driver.h"
#include "sceneio/export_model.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/read_node.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"

namespace {

// Turns a node and everything below it into XML text appended to one output string.
// writeNodeX3dXml picks the form: a model, a proto declaration, a proto instance or a plain
// element. A plain element is written in two steps, the head with its name and DEF or USE, then
// the fields, and the second step is skipped when the first reports the element done. Child nodes
// recurse through node->writeX3dXml, with passThrough handed down. Links to proto interface fields
// are gathered in a separate string while the fields are walked and put in just before the closing
// tag.
bool isNodeField(const Field* field) {
  return field->typeCode() == SFNode || field->typeCode() == MFNode;
}

// The first link also opens the IS element, so an empty isText means no links; closeIsElement
// relies on this to decide whether there is anything to close.
void appendConnect(String& isText, const String& nodeField, const String& protoField) {
  if (isText.length() == 0) isText += "\n<IS>";
  isText += "\n<connect nodeField='";
  isText.append(nodeField);
  isText += "' protoField='";
  appendXmlEscaped(isText, protoField.text(), protoField.length());
  isText += "'/>";
}

void writeChildElements(Field* field, const String& name, String& out, int passThrough) {
  if (field->typeCode() == MFNode) {
    const M_<Ptr<Node>>& list = static_cast<FD<Ptr<Node>, Multiple>*>(field)->value;
    // Leaving before the newline keeps an empty list from adding a blank line to the element.
    if (list.count == 0) return;
    out.appendChar('\n');
    writeX3dXmlNodeList(out, list, passThrough, name.text());
    return;
  }
  Node* node = static_cast<FD<Ptr<Node>, Single>*>(field)->value;
  if (!node) return;
  out.appendChar('\n');
  node->writeX3dXml(out, passThrough, name.text());
}

void closeIsElement(String& out, const String& isText) {
  if (isText.length() == 0) return;
  out.append(isText);
  out += "\n</IS>";
}

}  // namespace

// Returns true when the caller still has to write the fields and the closing tag. passThrough is a
// reference so that a change made by writeDefOrUse reaches the caller's field writing.
bool beginX3dXmlNode(Node& node, String& out, int& passThrough, const char* containerField) {
  out.appendChar('<');
  out.append(nodeTypeName(node));
  if (containerField && *containerField) {
    unsigned type = unsigned(node.typeId());
    // The unsigned comparison also catches a negative type id, which wraps to a huge value.
    if (type >= unsigned(defaultContainerFields.count)) throw &defaultContainerFields;
    // The attribute is left out when the field is the one this node type goes into by default.
    if (!(defaultContainerFields.data[type] == containerField)) {
      out += " containerField='";
      out += containerField;
      out.appendChar('\'');
    }
  }
  return !writeDefOrUse(passThrough, &node, out);
}

namespace {

// Compares only with fields whose attribute was really written, so an earlier field of the same
// name that produced no text does not block a later one.
bool attributeWritten(const M_<Properties>& declarations, int i, const M_<int>& written) {
  for (int earlier : written)
    if (declarations.data[earlier].name == declarations.data[i].name) return true;
  return false;
}

}  // namespace

// Walks the fields twice because attributes must all stand before the '>' and child elements after
// it. Links met in the first walk wait in isText until the children are out.
void writeX3dXmlFields(Node& node, String& out, int passThrough) {
  M_<Properties>& declarations = node.properties();
  int count = node.fieldCount();
  if (count > declarations.count) throw &declarations;
  String isText;
  M_<int> written;
  for (int i = 0; i < count; ++i) {
    const Properties& declaration = declarations.data[i];
    if (declaration.flags & DO_NOT_OUTPUT) continue;
    Field* field = node.field(i);
    // Tested before the node and access checks, so a linked field gets a connect entry whatever
    // its type, and its own value is not written.
    if (field->isLinked()) {
      appendConnect(isText, declaration.name, isInterfaceFieldName(node, field));
      continue;
    }
    if (isNodeField(field) || !isStoredAccess(declaration.flags)) continue;
    FieldText value;
    setExportPrecision(node);
    // The counter is compared around the one write: 3 before and 4 after means this field held a
    // non-finite number, and it is logged under its name.
    const int nonFiniteBefore = g_nonFiniteNumbersWritten;
    field->writeValueIfDifferent(*value.text, declaredDefault(node, i, declarations), passThrough);
    if (g_nonFiniteNumbersWritten != nonFiniteBefore) logNonFiniteValue(node, declaration.name);
    if (value.text->length() == 0) continue;
    // An element holds an attribute once: of two fields of one name (a patch's points and its
    // design points) the first is written.
    if (attributeWritten(declarations, i, written)) continue;
    written.append(i);
    out.appendChar(' ');
    out.append(declaration.name);
    out += "='";
    out.append(*value.text);
    out.appendChar('\'');
  }
  out.appendChar('>');
  for (int i = 0; i < count; ++i) {
    const Properties& declaration = declarations.data[i];
    Field* field = node.field(i);
    // Must mirror the tests of the first walk, so that a field ends up as an attribute, a connect
    // entry or a child, and not as two of them.
    if ((declaration.flags & DO_NOT_OUTPUT) || field->isLinked() || !isNodeField(field) ||
        !isStoredAccess(declaration.flags))
      continue;
    writeChildElements(field, declaration.name, out, passThrough);
  }
  closeIsElement(out, isText);
  out += "\n</";
  out.append(nodeTypeName(node));
  out.appendChar('>');
}

void writeX3dXmlNodeText(Node& node, String& out, int passThrough, const char* containerField) {
  if (g_exportingVrmlX3d && isLeftOutOfExport(node)) return;
  // Both objects live until the function returns, so they span the head and the fields with all
  // nested nodes.
  NodeNesting nesting(node);
  NodeTextChanges changes(node);
  if (!beginX3dXmlNode(node, out, passThrough, containerField)) return;
  writeX3dXmlFields(node, out, passThrough);
}

void writeX3dXmlNodeList(String& out, const M_<Ptr<Node>>& list, int passThrough,
                         const char* containerField) {
  bool first = true;
  for (const Ptr<Node>& node : list) {
    // Null entries are passed over without touching first: a list of A, null, B gives A, one
    // newline, B.
    if (!node) continue;
    if (!first) out.appendChar('\n');
    first = false;
    node->writeX3dXml(out, passThrough, containerField);
  }
}

void writeProtoInstanceX3dXml(Node& instance, String& out, int passThrough, const char* containerField) {
  out += "<ProtoInstance name='";
  const String& typeName = nodeTypeName(instance);
  appendXmlEscaped(out, typeName.text(), typeName.length());
  out.appendChar('\'');
  if (containerField && *containerField) {
    out += " containerField='";
    out += containerField;
    out.appendChar('\'');
  }
  // True means the instance needs no body, so neither field values nor a closing tag follow.
  if (writeDefOrUse(passThrough, &instance, out)) return;
  out.appendChar('>');
  writeAnkleDriverFields(instance, out);
  M_<Properties>& declarations = instance.properties();
  String isText;
  for (int i = 0; i < instance.fieldCount(); ++i) {
    if (i >= declarations.count) throw &declarations;
    const Properties& declaration = declarations.data[i];
    if (isSkipped(declaration.flags)) continue;
    Field* field = instance.field(i);
    if (field->isLinked()) {
      appendConnect(isText, declaration.name, isInterfaceFieldName(instance, field));
      continue;
    }
    if (!isStoredAccess(declaration.flags)) continue;
    // Unlike a plain element, an instance writes node fields in declaration order among the
    // others, and an empty one still gets its fieldValue element.
    if (isNodeField(field)) {
      out += "\n<fieldValue name='";
      out.append(declaration.name);
      out += "'>\n";
      if (field->typeCode() == MFNode) {
        // No containerField is passed, since the enclosing fieldValue already names the field.
        writeX3dXmlNodeList(out, static_cast<FD<Ptr<Node>, Multiple>*>(field)->value, passThrough, nullptr);
      } else if (Node* node = static_cast<FD<Ptr<Node>, Single>*>(field)->value) {
        node->writeX3dXml(out, passThrough, nullptr);
      }
      out += "\n</fieldValue>";
      continue;
    }
    FieldText value;
    field->writeValueIfDifferent(*value.text, declaredDefault(instance, i, declarations), passThrough);
    if (value.text->length() == 0) continue;
    out += "\n<fieldValue name='";
    out.append(declaration.name);
    out += "' value='";
    out.append(*value.text);
    out += "'/>";
  }
  closeIsElement(out, isText);
  out += "\n</ProtoInstance>";
}

void writeNodeX3dXml(Node& node, String& out, int passThrough, const char* containerField) {
  if (g_exportingVrmlX3d)
    if (Quiltex* model = asModel(&node)) return writeModel(*model, out, true, containerField);
  // Returns true once it has written the node. It is tried before the ProtoInstance case, so
  // during an export it gets the first chance at such nodes.
  if (g_exportingVrmlX3d && writeRuntimeProtoInstanceX3dXml(node, out, passThrough, containerField)) return;
  if (auto* declaration = dynamic_cast<ProtoDeclare*>(&node)) return writeProtoDeclare(*declaration, out);
  if (auto* instance = dynamic_cast<ProtoInstance*>(&node))
    return writeProtoInstanceX3dXml(*instance, out, passThrough, containerField);
  writeX3dXmlNodeText(node, out, passThrough, containerField);
}
