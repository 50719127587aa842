#include "core/multi_user_joined.h"

bool g_multiUserJoined = false;
bool g_walkMode = false;
M_<String> netEvents;

bool isNetEvent(const String& name) {
  for (int i = 0; i < netEvents.count; ++i)
    if (netEvents.data[i] == name) return true;
  return false;
}
