/*
 * Works out memory sizes as page counts times the page size, giving 0 when either cannot be read.
 */
#include "platform/memory_info.h"

#include <unistd.h>

#include <cstdio>

std::uint64_t residentMemoryBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long long size = 0, resident = 0;
  // The first two fields of statm are the total and resident sizes, counted in pages.
  const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
  std::fclose(statm);
  const long page = sysconf(_SC_PAGESIZE);
  return read == 2 && page > 0 ? resident * std::uint64_t(page) : 0;
}

std::uint64_t physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? std::uint64_t(pages) * std::uint64_t(page) : 0;
}
