// Dividing a lock's strands between the two locks of a split. The hair strands are not built yet: the
// strands stay with the old lock and the log says so.

#include "core/debug_log.h"
#include "nurbs/nurbs_patch.h"

void Lock::splitStrandsAt(Lock&, float, bool) {
  logCommandNotAvailable("splitStrandsAt");
}
