#include "nodes/viewpoint.h"

// The fields of the type come with the class's own behaviour; until then it has none.
Field* Viewpoint::field(int i) {
  return fieldAt(i);
}

int Viewpoint::fieldCount() const {
  return size;
}
