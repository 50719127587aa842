#pragma once

// How much memory the program holds and the machine has.

#include <cstdint>

// The program's resident memory in bytes; 0 when the system does not say.
std::uint64_t residentMemoryBytes();

// The machine's physical memory in bytes; 0 when the system does not say.
std::uint64_t physicalMemoryBytes();
