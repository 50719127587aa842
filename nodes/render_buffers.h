#pragma once

// The device buffers a drawable keeps (vertex and index buffer with their
// counts), allocated on the first draw; and the emptying of a mesh's render
// arrays, which makes the next draw rebuild from its source.

#include <memory>
#include <vector>

#include "platform/device.h"

class Mesh;

struct RenderBuffers {
  int formatCode = 0;
  int indexCount = 0;
  int vertexCount = 0;
  std::unique_ptr<VertexBuffer> vertexBuffer;
  std::unique_ptr<IndexBuffer> indexBuffer;
  // A model's buffer copies of its parts' vertices, part by part in flat order: after a part's
  // vertices and split copies, one copy for each further colour or texture coordinate its corners
  // give a vertex; each entry is the part's vertex copied.
  std::vector<std::vector<int>> partCopySources;
};

// The two vertex formats of a humanoid's skin: position, a blend weight and the
// blend indices, a normal, then a colour (36 bytes a vertex) or a texture
// coordinate (40 bytes a vertex). The position comes first in both.
constexpr int skinFormatWithColor = 0x1058;
constexpr int skinFormatWithTexture = 0x1118;

// The bytes of one vertex of a skin format; 0 for any other format.
int skinVertexStride(int formatCode);

// Releases the slot's buffers and record and leaves the slot empty.
void freeRenderBuffers(RenderBuffers*& slot);

// Sets the length of the mesh's six lists (coord, normal, color, texCoord,
// coordIndex, rc) to 0.
void clearRenderArrays(Mesh& mesh);
