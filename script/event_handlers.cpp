#include "script/event_handlers.h"

#include <cstring>
#include <unordered_set>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "script/code_buffer.h"
#include "script/script_entry.h"
#include "script/x64_templates.h"

namespace {

struct HandlerEvent {
  const char* name;
  const char* parameters;  // null: the function keeps the ones it declares
};

constexpr HandlerEvent kHandlerEvents[] = {
    {"onFrame", "float v"},
    {"on_fraction_changed", "float v, double t"},
    {"onRot", "Rotation v"},
};

const char* eventParameters(const char* eventName) {
  for (const HandlerEvent& event : kHandlerEvents)
    if (std::strcmp(event.name, eventName) == 0) return event.parameters;
  return nullptr;
}

// The text with the head "void <name>(<parameters>)" in place of its own, the body kept. A text
// without a parameter list is kept as it is: the compiler reports it.
String withHandlerHead(const String& text, const char* name, const char* parameters) {
  const int open = text.findFrom("(", 0);
  const int close = open < 0 ? -1 : text.findFrom(")", open);
  if (close < 0) return text;
  String head = String("void ") + name + "(";
  head += parameters ? String(parameters) : text.substring(open + 1, unsigned(close - open - 1));
  head += ")";
  return head + text.substring(close + 1);
}

bool listedAsMemberFunction(const Function& function) {
  for (const Ptr<Function>& listed : scriptMemberFunctions)
    if (listed.get() == &function) return true;
  return false;
}

// The handlers reported since the last compile: each compile may fail anew, and functions that
// went since cannot be called before it.
struct ReportedHandlers {
  std::unordered_set<const Function*> functions;
  int generation = -1;
};
ReportedHandlers g_reportedHandlers;
EDITOR_STATE(g_reportedHandlers)

void reportOnce(const Function& function, const String& reason) {
  if (g_reportedHandlers.generation != g_scriptCode().generation) {
    g_reportedHandlers.functions.clear();
    g_reportedHandlers.generation = g_scriptCode().generation;
  }
  if (!g_reportedHandlers.functions.insert(&function).second) return;
  appendDebugLog(String("the script function ") + function.functionName + " " + reason);
}

// The arguments in the callee's slot layout; false when a parameter has no value of its event or a
// type no event value has.
bool packArguments(const Function& function, const double* values, int count, unsigned char* out, int room,
                   int& bytes) {
  bytes = 0;
  for (int i = 0; i < function.parameterCount; ++i) {
    const int type = function.locals[unsigned(i)]->parameterTypeCode();
    const int size = parameterSlotBytes(type);
    if (i >= count || size <= 0 || bytes + size > room) return false;
    const double value = values[i];
    if (type == ST_Double) {
      std::memcpy(out + bytes, &value, sizeof value);
    } else if (type == ST_Float) {
      const float f = float(value);
      std::memcpy(out + bytes, &f, sizeof f);
    } else if (type == ST_Int || type == ST_Bool) {
      const int n = type == ST_Bool ? value != 0 : int(value);
      std::memcpy(out + bytes, &n, sizeof n);
    } else {
      return false;
    }
    bytes += size;
  }
  return true;
}

}  // namespace

String functionTextAsItStands(Function& function) {
  if (!function.compiled) return function.definition;
  String text;
  function.writeVrml(text, 1);
  while (text.length() && text.text()[text.length() - 1] == '\n')
    text = text.substring(0, unsigned(text.length() - 1));
  return text;
}

void bindEventHandler(Function& function, const char* eventName) {
  const String text = functionTextAsItStands(function);
  const String bound = withHandlerHead(text, eventName, eventParameters(eventName));
  // Bound again as it already is (a node copied, also while a file is read): nothing changes.
  if (bound == text && function.functionName == eventName) return;
  function.definition = bound;
  function.functionName = eventName;
  function.returnType = 22;
  function.clearCompiled();
  if (function.typeId() == int(NodeTypeId::MemberFunction) && !listedAsMemberFunction(function))
    appendScriptMemberFunction(&function);
  // The scene's function list follows the tree's rows, which a binding leaves as they are.
}

bool callEventHandler(Function& function, const double* values, int count) {
  if (!function.compiled || !function.entry) return false;
  unsigned char arguments[64];
  int bytes = 0;
  if (!packArguments(function, values, count, arguments, int(sizeof arguments), bytes)) {
    reportOnce(function, "was not run: it takes parameters its event does not give");
    return false;
  }
  const int error = callScriptFunction(function, arguments, bytes).error;
  if (!error) return true;
  reportOnce(function, String("ended with a script error: ") + scriptErrorText(error) + "; it runs on");
  return false;
}

void runInitializeFunctions() {
  for (int i = 0; i < sceneTreeRows.count; ++i) {
    Node* node = sceneTreeRows.data[i].node.get();
    if (!node || node->typeId() != int(NodeTypeId::Function)) continue;
    auto& function = static_cast<Function&>(*node);
    if (function.functionName == "initialize") callEventHandler(function, nullptr, 0);
  }
}
