#include "net/download.h"

Download::~Download() = default;

// A node without a transfer of its own has nothing to fetch: it is done at once.
bool Download::downloadStep() {
  return true;
}

void Download::downloadCompleted() {}
