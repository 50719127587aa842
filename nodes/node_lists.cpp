#include "nodes/node_lists.h"

#include "nodes/function.h"
#include "nodes/proto_declare.h"
#include "nodes/viewpoint.h"

M_<Ptr<Function>> scriptFunctions;
M_<Ptr<Function>> scriptMemberFunctions;
M_<Ptr<ProtoDeclare>> g_protoDeclares;
M_<Ptr<Viewpoint>> viewpointList;

M_<Ptr<Function>>& appendScriptFunction(Ptr<Function> function) {
  return scriptFunctions.append(function);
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
