#include "script/script_declarations.h"

#include "core/unsupported_operation.h"

// Script code is compiled by the script language; until it reads these forms
// they are refused, which fails the read with a clear message.

Node* readScriptDeclaration(const String&, const String&, int&) {
  throw UnsupportedOperation{};
}

Node* newFunction() {
  throw UnsupportedOperation{};
}

void readFunctionCode(Node*, const String&, int&) {
  throw UnsupportedOperation{};
}
