#include "nodes/node_lists.h"

#include "core/editor_state.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/proto_declare.h"
#include "nodes/viewpoint.h"

SceneNodeLists g_sceneNodeLists;
EDITOR_STATE(g_sceneNodeLists)

M_<Ptr<Function>>& appendScriptFunction(Ptr<Function> function) {
  return scriptFunctions.append(function);
}

void releaseCompiledWords(const M_<Ptr<Function>>& functions) {
  for (const Ptr<Function>& function : functions)
    if (function) function->releaseCompiledWords();
}

void resizeScriptFunctionList(int n) {
  scriptFunctions.resize(n);
}

M_<Ptr<Function>>& appendScriptMemberFunction(Ptr<Function> function) {
  return scriptMemberFunctions.append(function);
}

void resizeScriptMemberFunctionList(int n) {
  scriptMemberFunctions.resize(n);
}

M_<Ptr<G_Variable>>& appendScriptVariable(Ptr<G_Variable> variable) {
  return scriptVariables.append(variable);
}

void resizeScriptVariableList(int n) {
  scriptVariables.resize(n);
}

M_<Ptr<ProtoDeclare>>& setProtoDeclareList(const M_<Ptr<ProtoDeclare>>& declarations) {
  return g_protoDeclares = declarations;
}

M_<Ptr<ProtoDeclare>>& addProtoDeclare(Ptr<ProtoDeclare> declaration) {
  return g_protoDeclares.append(declaration);
}

M_<Ptr<Viewpoint>>& addViewpointToList(Ptr<Viewpoint> viewpoint) {
  return viewpointList.append(viewpoint);
}

void resizeViewpointList(int n) {
  viewpointList.resize(n);
}
