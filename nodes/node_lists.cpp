/*
 * Keeps the open scene's functions, script variables, PROTO declarations and viewpoints in one
 * shared set of lists. Most functions just append to a list or set its length. The PROTO
 * declarations also remember their own index, which turns the membership test into one comparison
 * instead of a search.
 */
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
  g_protoDeclares = declarations;
  // Renumbers every entry, since a declaration may carry an index from an earlier list. Null
  // entries keep their slot and are skipped.
  for (int i = 0; i < g_protoDeclares.count; ++i)
    if (ProtoDeclare* declaration = g_protoDeclares.data[i]) declaration->listedAt = i;
  return g_protoDeclares;
}

M_<Ptr<ProtoDeclare>>& addProtoDeclare(Ptr<ProtoDeclare> declaration) {
  // The count before the append is the new entry's index: with 3 declarations listed, the next
  // gets 3.
  if (declaration) declaration->listedAt = g_protoDeclares.count;
  return g_protoDeclares.append(declaration);
}

bool isProtoDeclareListed(const ProtoDeclare& declaration) {
  const int at = declaration.listedAt;
  // The cast turns a negative index into a huge one, so one comparison covers both ends. The
  // pointer comparison then rejects an old index whose slot now holds another declaration.
  return unsigned(at) < unsigned(g_protoDeclares.count) && g_protoDeclares.data[at] == &declaration;
}

M_<Ptr<Viewpoint>>& addViewpointToList(Ptr<Viewpoint> viewpoint) {
  return viewpointList.append(viewpoint);
}

void resizeViewpointList(int n) {
  viewpointList.resize(n);
}
