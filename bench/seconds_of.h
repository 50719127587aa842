#pragma once

// The wall-clock seconds one piece of work takes.

#include <chrono>

double secondsOf(auto&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
