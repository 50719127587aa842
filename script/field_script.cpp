// Script access to fields: the code the script compiler emits to store into a
// field, into one element of a list field, or to read a field. The compiler
// supplies the forms per field type; a field it cannot use refuses.

#include "core/field.h"

void Field::emitScriptAccess(ScriptCompiler&) {
  throw UnsupportedOperation{};
}

void Field::emitScriptElementStore(ScriptCompiler&) {
  throw UnsupportedOperation{};
}

void Field::emitScriptAddress(ScriptCompiler&) {
  throw UnsupportedOperation{};
}
