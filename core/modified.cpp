#include "core/modified.h"

long long sceneChangeCount = 0;
std::chrono::system_clock::time_point sceneChangeTime;

void markModified() {
  ++sceneChangeCount;
  sceneChangeTime = std::chrono::system_clock::now();
}
