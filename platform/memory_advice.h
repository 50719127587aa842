#pragma once

// Hints to the system about how the program will use a block of memory.

#include <cstddef>

// Asks for large pages behind a big block that is about to be filled, so that
// filling it costs a few page faults instead of one per small page. Only the
// whole large pages inside the block are concerned; the contents do not change.
// A refused hint changes nothing.
void adviseLargePages(const void* start, std::size_t length);

// Maps the pages of a fresh block that is about to be written, in one call
// rather than one fault per page. Only the whole pages inside the block are
// concerned; a system without the call maps them as they are written.
void prepareForWriting(const void* start, std::size_t length);

// The size from which a block about to be filled is worth taking in large pages.
constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

// A block of at least bytes about to be filled, made of whole large pages asked for before it is
// touched: filling it costs a page fault per large page rather than one per small page. bytes is
// rounded up to the block's size. Freed with std::free; null when there is no memory.
void* allocateLargePaged(std::size_t& bytes);
