/*
 * Gathers the scene's script functions and compiles them together with the member functions. Both
 * kinds go into one list, script functions first, and functions without text are left out after
 * releasing their compiled words.
 */
#include "script/scene_scripts.h"

#include <vector>

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "sceneio/scene_tree_script_edit.h"
#include "script/compiler.h"

namespace {

// A Function node just made has no text yet: it stays out of the program until it has one, so the
// scene's other scripts go on compiling and running.
void appendFunctionsWithText(const M_<Ptr<Function>>& list, std::vector<Function*>& functions) {
  for (const Ptr<Function>& function : list) {
    if (!function) continue;
    if (functionHasText(*function))
      functions.push_back(function.get());
    else
      function->releaseCompiledWords();
  }
}

}  // namespace

bool compileSceneScriptFunctions() {
  std::vector<Function*> functions;
  appendFunctionsWithText(scriptFunctions, functions);
  // Taken before the member functions join: with 3 script and 2 member functions, the compiler
  // gets 5 functions and a callable count of 3.
  const int callable = int(functions.size());
  appendFunctionsWithText(scriptMemberFunctions, functions);
  // A scene with no script text counts as a success.
  if (functions.empty()) return true;
  ScriptCompileError error;
  if (compileAllScripts(functions, &error, callable)) return true;
  String line = String("script function ") + error.functionName;
  if (error.line > 0) {
    line += ", line ";
    line.appendInt(error.line);
  }
  line += ": ";
  line += error.message;
  line += "; the script is kept as text and not run";
  appendDebugLog(line);
  return false;
}

void collectScriptFunctions() {
  resizeScriptFunctionList(0);
  for (const SceneTreeListItem& row : sceneTreeRows) {
    if (row.repeat || !row.node || row.node->typeId() != int(NodeTypeId::Function)) continue;
    appendScriptFunction(static_cast<Function*>(row.node.get()));
  }
}

bool rebuildScripts() {
  // Printing must come first, or the compile would read text that lacks the latest changes to the
  // words.
  printScriptsIntoText();
  return compileSceneScriptFunctions();
}
