/*
 * Compiles the scripts' functions together into one shared code buffer and links them, or clears
 * them all and reports where it failed. Every head is parsed before the first body, so a body can
 * call a function that stands later in the list. Bodies are then compiled one after another, each
 * possibly twice: an attempt that turns out to need a ref frame is rolled back and repeated with
 * one. Functions are marked as compiled only after linking, and errors travel as exceptions up to
 * compileAllScripts.
 */
#include "script/compiler.h"

#include <cstring>
#include <unordered_set>

#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/node_lists.h"
#include "script/body_compiler.h"

using namespace script_compiler;

namespace {

int lineOf(const String& text, int pos) {
  int line = 1;
  for (int i = 0; i < pos && i < text.length(); ++i)
    if (text.text()[i] == '\n') ++line;
  return line;
}

// The nodes under root (through node and node-list fields) that have names.
NodeNames namedNodes(Node* root) {
  NodeNames names;
  std::unordered_set<Node*> seen;
  std::vector<Node*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    // Nodes can be shared or form a cycle; each is visited once, or the walk might not end.
    if (!node || !seen.insert(node).second) continue;
    if (node->name.length() > 0) names.emplace(std::string_view(node->name.text(), std::size_t(node->name.length())), node);
    for (int i = 0; i < node->fieldCount(); ++i) {
      Field* field = node->field(i);
      if (!field) continue;
      if (field->typeCode() == SFNode) {
        pending.push_back(static_cast<FD<Ptr<Node>, Single>*>(field)->value.get());
      } else if (field->typeCode() == MFNode) {
        const M_<Ptr<Node>>& list = static_cast<FD<Ptr<Node>, Multiple>*>(field)->value;
        // Pushed from last to first, so the stack yields the first child first. That matters for
        // duplicate names, as emplace keeps the node found first.
        for (int k = list.count - 1; k >= 0; --k) pending.push_back(list[unsigned(k)].get());
      }
    }
  }
  return names;
}

GlobalNames globalVariableNames() {
  GlobalNames names;
  for (const Ptr<G_Variable>& variable : scriptVariables)
    if (variable && variable->name.length() > 0) names[variable->name.text()] = variable.get();
  return names;
}

// The definition and functionName are kept: one is parsed after this call, and both serve the
// error report.
void clearFunction(Function& fn) {
  fn.clearCompiled();
  fn.words.clear();
  fn.lines.clear();
  fn.calls.clear();
  fn.locals.clear();
  fn.localOffsets.clear();
  fn.frameBytes = 0;
  fn.argBytes = 0;
  fn.parameterCount = 0;
}

void resetScriptCompiler() {
  ScriptCode& code = sc();
  code.code.enableWrite();
  code.code.clear();
  code.constPool.clear();
  code.constData.clear();
  code.local2ndCompiles.clear();
  code.routineCalls.clear();
  code.pushedArgBytes = 0;
  ++code.generation;
  x64::resetValueDepth();
  x64::detachPending();  // what a failed compile left
  x64::detachStackLag();
}

// A function whose head names a NodePtr or String opens a frame of slots at
// once; any other opens one when its body turns out to need it.
bool headNeedsRefFrame(const Function& fn) {
  if (isRefType(fn.returnType)) return true;
  for (int i = 0; i < fn.parameterCount; ++i)
    if (isRefType(fn.locals[unsigned(i)]->typeCode())) return true;
  return false;
}

void compileFunctionBody(Function& fn, const std::vector<Function*>& callable, const GlobalNames& globals,
                         const NodeNames& nodes) {
  bool refFrame = headNeedsRefFrame(fn);
  // These marks are what the rollback below returns to. The local2ndCompiles need none, since
  // compileBody clears them at its start.
  const int code = codeCount();
  const std::size_t constants = sc().constData.size(), pool = sc().constPool.size();
  const std::size_t routineCalls = sc().routineCalls.size();
  try {
    BodyCompiler(fn, callable, globals, nodes, refFrame).compileBody();
    return;
  } catch (const NeedsRefFrame&) {
  }
  // What the broken-off attempt left pending is dropped, not written out, as it belongs to code
  // that is about to be cut away.
  x64::detachPending();
  x64::detachStackLag();
  sc().code.truncate(code);
  sc().constData.resize(constants);
  sc().constPool.resize(pool);
  sc().routineCalls.resize(routineCalls);
  sc().pushedArgBytes = 0;
  fn.words.clear();
  fn.lines.clear();
  fn.calls.clear();
  // Parameters come from the head, which is not parsed again; only the locals added by the body
  // go.
  fn.locals.resize(unsigned(fn.parameterCount));
  fn.localOffsets.resize(unsigned(fn.parameterCount));
  fn.frameBytes = 0;
  BodyCompiler(fn, callable, globals, nodes, true).compileBody();
}

}  // namespace

// Matches whole words only and moves pos only on success: "for" fails at "format", because the
// letter after it continues the name.
bool matchKeyword(const String& text, int& pos, const char* word) {
  // Most words tried at a place differ in the first letter: they are passed over at once.
  if (word[0] && (pos < 0 || pos >= text.length() || text.text()[pos] != word[0])) return false;
  int n = int(std::strlen(word));
  if (pos + n > text.length() || std::strncmp(text.text() + pos, word, std::size_t(n)) != 0) return false;
  if (pos + n < text.length() && isIdentChar(text.text()[pos + n])) return false;
  pos += n;
  return true;
}

void parseFunctionHead(Function& function, const String& text, int& pos) {
  Lexer lex(text);
  lex.pos = pos;
  parseHead(function, lex);
  pos = lex.pos;
}

// A negative or too large callableCount makes all functions callable. With 5 functions and a count
// of 3, all 5 are compiled, but bodies can call only the first 3.
bool compileAllScripts(const std::vector<Function*>& functions, ScriptCompileError* error, int callableCount,
                       Node* root) {
  Function* current = nullptr;
  int failedAt = 0;
  const char* message = nullptr;
  try {
    resetScriptCompiler();
    std::vector<Function*> callable(functions.begin(),
                                    callableCount < 0 || callableCount > int(functions.size())
                                        ? functions.end()
                                        : functions.begin() + callableCount);
    for (Function* fn : functions) clearFunction(*fn);
    GlobalNames globals = globalVariableNames();
    NodeNames nodes = namedNodes(root ? root : currentScene.get());
    for (Function* fn : functions) {
      current = fn;
      int pos = 0;
      parseFunctionHead(*fn, fn->definition, pos);
    }
    // Bodies are compiled from last to first, so with several faulty ones the last in the list is
    // reported.
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) {
      current = *it;
      compileFunctionBody(**it, callable, globals, nodes);
    }
    current = nullptr;
    std::vector<Function*> list(functions.begin(), functions.end());
    link(list);
    for (Function* fn : functions) {
      fn->compiled = true;
      fn->codeGeneration = sc().generation;
    }
    return true;
  } catch (const CompileFailure& failure) {
    message = failure.message;
    failedAt = failure.pos;
  } catch (const CodeBufferError& failure) {
    message = failure.what;
  } catch (...) {
    message = "the script could not be compiled";
  }
  for (Function* fn : functions) clearFunction(*fn);
  if (error) {
    error->message = message;
    error->functionName = current ? current->functionName : String();
    error->line = current ? lineOf(current->definition, failedAt) : 0;
  }
  return false;
}
