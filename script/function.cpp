#include "script/function.h"

// The fields of the type come with the class's own behaviour; until then it has none.
Field* Function::field(int i) {
  return fieldAt(i);
}

int Function::fieldCount() const {
  return size;
}

void Function::writeVrml(String& out, int) {
  out += definition;
  out += "\n";
}
