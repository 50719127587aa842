#include "core/callback.h"

CallBack::~CallBack() = default;

void addReference(CallBack* callBack) {
  ++callBack->refCount;
}

void dropReference(CallBack* callBack) {
  --callBack->refCount;
  if (callBack->refCount == 0) {
    delete callBack;
    return;
  }
  if (callBack->refCount > 0) return;
  if (auto* button = dynamic_cast<Button*>(callBack)) throw button;
  throw callBack;
}
