#pragma once

// The device buffers a drawable keeps (vertex and index buffer with their
// counts), allocated on the first draw; and the emptying of a mesh's render
// arrays, which makes the next draw rebuild from its source.

#include <memory>

#include "platform/device.h"

class Mesh;

struct RenderBuffers {
  int formatCode = 0;
  int indexCount = 0;
  int vertexCount = 0;
  std::unique_ptr<VertexBuffer> vertexBuffer;
  std::unique_ptr<IndexBuffer> indexBuffer;
};

// Releases the slot's buffers and record and leaves the slot empty.
void freeRenderBuffers(RenderBuffers*& slot);

// Sets the length of the mesh's six lists (coord, normal, color, texCoord,
// coordIndex, rc) to 0.
void clearRenderArrays(Mesh& mesh);
