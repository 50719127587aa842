// The program's millisecond clock: a steadily rising unsigned 32-bit count of milliseconds
// (it wraps after about 49.7 days, as a 32-bit millisecond timer does).
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

inline uint32_t millisecondClock() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

inline void sleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
