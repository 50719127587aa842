// Script function heads, code lines and global variable declarations typed over the scene tree.

#include "model/change_path.h"
#include "sceneio/scene_tree_script_edit.h"

#include <algorithm>

#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/scene_text.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "platform/message_box.h"
#include "sceneio/scene_tree_naming.h"

namespace {

const char* const kScriptRefusal = "unable to decode script";

void refuse(const String& message) {
  showMessage(message.text(), messageOk | messageIconExclamation);
}

// A compiled function's text becomes the print of its words.
void rewriteFromWords(const M_<Ptr<Function>>& functions) {
  for (const Ptr<Function>& function : functions) {
    if (!function || !function->compiled) continue;
    String text;
    function->writeVrml(text, 0);
    if (text.length() && text.at(unsigned(text.length() - 1)) == '\n')
      text = text.substring(0, unsigned(text.length() - 1));
    function->definition = text;
  }
}

// Scripts may drive the builds of the models listed in the tree: they run again after an edit.
void rebuildListedModels(const SceneTreeRowList& rows) {
  for (int r = 0; r < rows.count; ++r)
    if (auto* model = dynamic_cast<Quiltex*>(rows.data[r].node.get())) markModelChanged(*model);
}

void finishScriptEdit(const SceneTreeRowList& rows) {
  markModified();
  rebuildSceneTree();
  rebuildListedModels(rows);
  repaintNodePanel();
  refreshWindowTitle();
}

// The declaration's type word: letters, digits and '_', and the '*' of the old word "Node*".
String readTypeWord(const String& text, int& pos) {
  const int start = pos;
  skipIdentifierChars(text, pos);
  if (pos < text.length() && text.at(unsigned(pos)) == '*') ++pos;
  return text.substring(start, unsigned(pos - start));
}

// Puts the new variable in the row's place, in its parent's field and in the scene's variables.
void replaceRowNode(const SceneTreeRowList& rows, int row, G_Variable* variable) {
  Node* old = rows.data[row].node.get();
  const FieldSlot slot = findChildFieldSlot(rows, row);
  if (!slot.parent) throw &rows;
  storeInFieldSlot(slot, variable);
  for (Ptr<G_Variable>& listed : scriptVariables)
    if (listed.get() == old) listed = variable;
  if (!dynamic_cast<G_Variable*>(old)) appendScriptVariable(variable);
}

bool contains(const String& text, const char* pattern) {
  return text.findFrom(String(pattern), 0) >= 0;
}

// The head as the row shows it: printed from the compiled function, else the text before its body.
String headText(const Function& function) {
  if (function.compiled) return function.signatureText();
  const int bodyStart = function.definition.findFrom(String("{"), 0);
  return bodyStart < 0 ? function.definition : function.definition.substring(0, unsigned(bodyStart));
}

// The declaration typed over a variable's row (or a loose code line's): re-read by a variable of the
// same type, else by a new variable that takes the row's place. A text that starts with no type word
// changes nothing.
String applyVariableDeclaration(const SceneTreeRowList& rows, int row, const String& typed) {
  Node* node = rows.data[row].node.get();
  int pos = 0;
  const int type = scriptTypeOfDeclarationWord(readTypeWord(typed, pos));
  if (type < 0) return scriptRowText(node);
  const String declaration = typed.substring(pos);
  String message;
  auto* variable = dynamic_cast<G_Variable*>(node);
  if (variable && variable->scriptType() == type) {
    if (!rereadGlobalVariable(*variable, declaration, message)) {
      refuse(message);
      return scriptRowText(node);
    }
  } else {
    Ptr<G_Variable> replacement = newGlobalVariable(type);
    if (!rereadGlobalVariable(*replacement, declaration, message)) {
      refuse(message);
      return scriptRowText(node);
    }
    replaceRowNode(rows, row, replacement.get());
    variable = replacement.get();
  }
  const Ptr<G_Variable> kept = variable;  // the row lets go of it when the tree is rebuilt
  recompileAllScripts();
  finishScriptEdit(rows);
  return kept->declarationText();
}

// The function's body as its text gives it: from the opening brace on. A function without text yet
// (one just made) has no lines, so its body is empty; other text without a brace gives none.
bool findBody(const Function& function, String& body) {
  const int bodyStart = function.definition.findFrom(String("{"), 0);
  if (bodyStart >= 0) {
    body = function.definition.substring(unsigned(bodyStart));
    return true;
  }
  body = "{\n}";
  return !functionHasText(function);
}

// The typed head replaces the function's head in front of its body; the scene's scripts are then
// compiled again. A head the compiler refuses is taken back, and the previous code compiled again.
String applyFunctionHead(const SceneTreeRowList& rows, Function& function, const String& typed) {
  printScriptsIntoText();
  const String oldDefinition = function.definition;
  const String oldName = function.functionName;
  String body;
  if (!findBody(function, body) || contains(typed, "{") || contains(typed, "}") || contains(typed, ";")) {
    refuse(kScriptRefusal);
    return headText(function);
  }
  function.definition = typed + "\n" + body;
  function.functionName = function.head().name;
  compileSceneScripts();
  if (!function.compiled) {
    function.definition = oldDefinition;
    function.functionName = oldName;
    compileSceneScripts();
    refuse(kScriptRefusal);
    return headText(function);
  }
  finishScriptEdit(rows);
  return headText(function);
}

// The words of the line's range, as its enclosing function printed them; nothing without one.
String codeLineText(const CodeLine& line) {
  String text;
  const Function* function = findEnclosingFunction(line);
  if (!function) return text;
  for (int i = std::max(line.firstWord, 0); i < line.endWord && i < int(function->words.size()); ++i)
    function->words[unsigned(i)]->writeText(text);
  return text;
}

// The typed text replaces the line's words in its function's text; the scene's scripts are then
// compiled again. A text the compiler refuses is taken back, and the previous code compiled again.
// The cell then shows the row's line as compiled.
String applyLineText(const SceneTreeRowList& rows, int row, const CodeLine& line, Function& function,
                     const String& typed) {
  printScriptsIntoText();
  if (contains(typed, "{") || contains(typed, "}") || contains(typed, ";")) {
    refuse(kScriptRefusal);
    return codeLineText(line);
  }
  const String oldDefinition = function.definition;
  g_editedScriptNode = &line;
  g_scriptRowEdit.text = typed;
  rewriteFromWords(M_<Ptr<Function>>{Ptr<Function>(&function)});
  g_scriptRowEdit = ScriptRowEdit();
  compileSceneScripts();
  if (!function.compiled) {
    function.definition = oldDefinition;
    compileSceneScripts();
    refuse(kScriptRefusal);
    rebuildSceneTree();
  } else {
    finishScriptEdit(rows);
  }
  return row < rows.count ? scriptRowText(rows.data[row].node.get()) : String();
}

void appendEmptyLine(std::vector<Ptr<CodeLine>>& lines, int atWord) {
  Ptr<CodeLine> added = new CodeLine();
  added->firstWord = added->endWord = atWord;
  lines.push_back(added);
}

}  // namespace

bool functionHasText(const Function& function) {
  int pos = 0;
  skipScriptWhitespace(function.definition, pos);
  return pos < function.definition.length();
}

void appendEmptyLineToBlock(CodeLine& line) {
  appendEmptyLine(line.lines, line.endWord);
}

void appendEmptyLineToBody(Function& function) {
  appendEmptyLine(function.lines, int(function.words.size()));
}

bool isScriptRowNode(const Node* node) {
  return dynamic_cast<const Function*>(node) || dynamic_cast<const G_Variable*>(node) ||
         node->typeId() == int(NodeTypeId::CodeLine);
}

String endScriptRowEdit(const SceneTreeRowList& rows, int row, const String& typed) {
  Node* node = rows.data[row].node.get();
  if (typed.length() == 0) return scriptRowText(node);
  if (auto* function = dynamic_cast<Function*>(node)) return applyFunctionHead(rows, *function, typed);
  if (auto* line = dynamic_cast<CodeLine*>(node))
    if (Function* function = findEnclosingFunction(*line)) return applyLineText(rows, row, *line, *function, typed);
  return applyVariableDeclaration(rows, row, typed);
}

Function* findEnclosingFunction(const Node& line) {
  const SceneTreeRowList& rows = sceneTreeRows;
  int row = 0;
  while (row < rows.count && rows.data[row].node.get() != &line) ++row;
  if (row == rows.count) throw &sceneTreeRows;
  const int depth = rows.data[row].depth;
  for (int above = row - 1; above >= 0; --above) {
    Node* node = rows.data[above].node.get();
    if (dynamic_cast<CodeLine*>(node)) continue;
    return rows.data[above].depth < depth ? dynamic_cast<Function*>(node) : nullptr;
  }
  return nullptr;
}

String scriptRowText(const Node* node) {
  if (auto* function = dynamic_cast<const Function*>(node)) return headText(*function);
  if (auto* line = dynamic_cast<const CodeLine*>(node)) return codeLineText(*line);
  if (auto* variable = dynamic_cast<const G_Variable*>(node)) return variable->declarationText();
  return node->name;
}

void printScriptsIntoText() {
  rewriteFromWords(scriptFunctions);
  rewriteFromWords(scriptMemberFunctions);
}

void recompileAllScripts() {
  printScriptsIntoText();
  compileSceneScripts();
  for (const Ptr<Function>& function : scriptFunctions)
    if (function && !function->compiled) {
      refuse(kScriptRefusal);
      return;
    }
}
