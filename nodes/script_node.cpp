/*
 * Builds the field table and the matching declarations of a Script, and hands reading and writing
 * over to functions looked up in g_layerOperations.
 */
#include "nodes/script_node.h"

#include "core/layer_operations.h"


namespace {

Properties ownDeclaration(const char* name, int group) {
  Properties declaration{String(name)};
  declaration.group = group;
  return declaration;
}

}  // namespace

Script::Script()
    : DynamicFieldNode(elementGroupCount),
      url(own(new FD<String, Multiple>())),
      directOutput(own(new FD<bool, Single>(false))),
      mustEvaluate(own(new FD<bool, Single>(false))) {
  // Must follow the table order. The initialisers above run in the order the class declares its
  // members, so reordering url, directOutput and mustEvaluate there would pair these declarations
  // with the wrong fields.
  declarations.append(ownDeclaration("url", 0));
  declarations.append(ownDeclaration("directOutput", -1));
  declarations.append(ownDeclaration("mustEvaluate", -1));
}

// The scene reader and writers carry out the Script's text (sceneio/read_proto.cpp,
// sceneio/write_script.cpp).
void Script::readBody(const String& text, int& pos) {
  layerOperation(g_layerOperations.readScriptBody)(*this, text, pos);
}

void Script::writeVrml(String& out, int passThrough) {
  layerOperation(g_layerOperations.writeScriptVrml)(*this, out, passThrough);
}

void Script::writeX3dXml(String& out, int passThrough, const char* containerField) {
  layerOperation(g_layerOperations.writeScriptX3dXml)(*this, out, passThrough, containerField);
}
