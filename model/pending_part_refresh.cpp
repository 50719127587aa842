// The refresh of the parts an edit leaves pending: the edits that queue parts for it do not exist
// yet, so a request is refused with one log line per model.

#include "core/debug_log.h"
#include "model/quiltex.h"

void Quiltex::runPendingPartRefresh() {
  if (partRefreshRefused) return;
  partRefreshRefused = true;
  appendDebugLog(String("model ") + name + ": the pending part refresh is not available");
}
