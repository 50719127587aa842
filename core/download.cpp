#include "core/download.h"

Download::~Download() = default;

// An object without a transfer of its own has nothing to fetch: it is finished at once.
bool Download::downloadStep() {
  return true;
}

void Download::baseUrl(String&) {}
