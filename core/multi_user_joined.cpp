/*
 * Searches netEvents from its end; an empty list gives false.
 */
#include "core/multi_user_joined.h"

bool isTouchedByOtherUser(const String& name) {
  for (int i = netEvents.count - 1; i >= 0; --i)
    if (netEvents.data[i] == name) return true;
  return false;
}
