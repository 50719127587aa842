// The automatic vertex join after a patch rebuild. Not built yet: the vertices stay as they are.

#include "core/debug_log.h"
#include "model/quiltex.h"

void Quiltex::joinCloseVertices() {
  logCommandNotAvailable("joinCloseVertices");
}
