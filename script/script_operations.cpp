#include "script/script_operations.h"

#include "core/layer_operations.h"
#include "nodes/function.h"

void installScriptOperations() {
  // Function::writeCodeLine is defined with the compiler, which knows the words.
  g_layerOperations.writeFunctionCodeLine = [](const Function& function, const CodeLine& line, String& out) {
    function.writeCodeLine(line, out);
  };
}
