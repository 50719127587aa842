#pragma once

// The changed state of the open scene.

#include <chrono>

// Raised by every change; the shell compares it with its value at the last save.
extern long long sceneChangeCount;
extern std::chrono::system_clock::time_point sceneChangeTime;

// Flags the scene as changed: the counter goes up and the time of the change is kept.
void markModified();
