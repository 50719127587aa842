#include "nodes/script_node.h"

Ptr<Script> g_exportGlobalScript;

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
  declarations.append(ownDeclaration("url", 0));
  declarations.append(ownDeclaration("directOutput", -1));
  declarations.append(ownDeclaration("mustEvaluate", -1));
}
