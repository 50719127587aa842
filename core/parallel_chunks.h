// Splitting one large array pass over the processor's cores. The work of chunk k must touch only what
// chunk k owns (its slice of an input and its own output place) and nothing shared: no Ptr copies (the
// reference counts are not atomic), no hooks, no editor state, no growing of shared lists. Results must
// not depend on the number of chunks: a pass that adds floats keeps every sum's order of additions.

#pragma once

#include <cstddef>
#include <functional>

// The chunks a pass over `items` items should split into: one when the pass is too small to gain
// from more (fewer than 2 * minimumPerChunk items), at most the pool's threads plus the caller.
int parallelChunkCount(size_t items, size_t minimumPerChunk);

// Runs work(k) for every k in [0, chunks) on the calling thread and the pool's workers, and returns
// when every chunk is done. A chunk that throws does not stop the others; once all are done the
// exception of the lowest chunk that threw is thrown again here. A call made from inside a chunk,
// or while another thread's call is running, runs its chunks in order on its own thread.
void runChunks(int chunks, const std::function<void(int)>& work);

// The half-open slice [first, last) of `items` that chunk k of `chunks` covers (equal shares, the
// first ones one larger).
struct ChunkSlice {
  size_t first, last;
};
ChunkSlice chunkSlice(size_t items, int chunks, int k);
