#pragma once

// The program-wide lists of node classes: the open scene's script functions,
// its PROTO declarations (in the order of the declarations in the scene text)
// and its viewpoints. A reset to a shorter length only lowers the count:
// entries beyond it stay referenced until later growth overwrites their slots.

#include "core/array.h"
#include "core/ptr.h"

class Function;
class ProtoDeclare;
class Viewpoint;

extern M_<Ptr<Function>> scriptFunctions;
// The member functions (a build's "setup") read with the scene: compiled with
// the script functions, but not callable by name from them.
extern M_<Ptr<Function>> scriptMemberFunctions;
extern M_<Ptr<ProtoDeclare>> g_protoDeclares;
extern M_<Ptr<Viewpoint>> viewpointList;

M_<Ptr<Function>>& appendScriptFunction(Ptr<Function> function);
void resizeScriptFunctionList(int n);
M_<Ptr<Function>>& appendScriptMemberFunction(Ptr<Function> function);
void resizeScriptMemberFunctionList(int n);

M_<Ptr<ProtoDeclare>>& setProtoDeclareList(const M_<Ptr<ProtoDeclare>>& declarations);
M_<Ptr<ProtoDeclare>>& addProtoDeclare(Ptr<ProtoDeclare> declaration);

M_<Ptr<Viewpoint>>& addViewpointToList(Ptr<Viewpoint> viewpoint);
void resizeViewpointList(int n);
