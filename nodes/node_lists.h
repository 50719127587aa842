#pragma once

// The program-wide lists of node classes: the open scene's script functions,
// its PROTO declarations (in the order of the declarations in the scene text)
// and its viewpoints. A reset to a shorter length only lowers the count:
// entries beyond it stay referenced until later growth overwrites their slots.

#include "core/array.h"
#include "core/ptr.h"

class Function;
class G_Variable;
class ProtoDeclare;
class Viewpoint;

// The lists (editor state: the open scene's).
struct SceneNodeLists {
  M_<Ptr<Function>> scriptFunctions;
  // The member functions (a build's "setup") read with the scene: compiled with
  // the script functions, but not callable by name from them.
  M_<Ptr<Function>> scriptMemberFunctions;
  // The global script variables read with the scene, in declaration order.
  M_<Ptr<G_Variable>> scriptVariables;
  M_<Ptr<ProtoDeclare>> protoDeclares;
  M_<Ptr<Viewpoint>> viewpointList;
};
extern SceneNodeLists g_sceneNodeLists;
// The design names of its members.
inline auto& scriptFunctions = g_sceneNodeLists.scriptFunctions;
inline auto& g_protoDeclares = g_sceneNodeLists.protoDeclares;
inline auto& viewpointList = g_sceneNodeLists.viewpointList;
// Older spellings of its members.
inline auto& scriptMemberFunctions = g_sceneNodeLists.scriptMemberFunctions;
inline auto& scriptVariables = g_sceneNodeLists.scriptVariables;

M_<Ptr<Function>>& appendScriptFunction(Ptr<Function> function);
void resizeScriptFunctionList(int n);
// Drops the compiled words of the listed functions. A word holds the node it names, so a function
// naming one of its own ancestors (a Mobility's handler turning its GestureGroup) keeps its scene
// alive: whatever lets a scene's functions go calls this first. The next compile makes them anew.
void releaseCompiledWords(const M_<Ptr<Function>>& functions);
M_<Ptr<Function>>& appendScriptMemberFunction(Ptr<Function> function);
void resizeScriptMemberFunctionList(int n);
M_<Ptr<G_Variable>>& appendScriptVariable(Ptr<G_Variable> variable);
void resizeScriptVariableList(int n);

// Every change of g_protoDeclares other than a cut goes through these two, which keep each
// declaration's listedAt.
M_<Ptr<ProtoDeclare>>& setProtoDeclareList(const M_<Ptr<ProtoDeclare>>& declarations);
M_<Ptr<ProtoDeclare>>& addProtoDeclare(Ptr<ProtoDeclare> declaration);
// Whether g_protoDeclares holds the declaration.
bool isProtoDeclareListed(const ProtoDeclare& declaration);

M_<Ptr<Viewpoint>>& addViewpointToList(Ptr<Viewpoint> viewpoint);
void resizeViewpointList(int n);
