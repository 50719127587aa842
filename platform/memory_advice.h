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
