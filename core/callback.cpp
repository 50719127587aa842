/*
 * Counts references to callbacks, deletes one whose count reaches zero, and ticks the live ones in
 * list order.
 */
#include "core/callback.h"

#include "core/global_lists.h"

CallBack::~CallBack() = default;

void addReference(CallBack* callBack) {
  ++callBack->refCount;
}

void dropReference(CallBack* callBack) {
  --callBack->refCount;
  if (callBack->refCount == 0) {
    delete callBack;
    // Leaves at once, because the check below would read the deleted object.
    return;
  }
  if (callBack->refCount < 0) callBack->throwCountBelowZero();
}

void tickLiveCallBacks() {
  for (int i = 0; i < liveCallBacks.count; ++i) liveCallBacks.data[i]->tick();
}
