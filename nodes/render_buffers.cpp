/*
 * Frees a drawable's device buffers, gives the vertex size of the two skin formats, and empties a
 * mesh's render lists so they can be filled afresh.
 */
#include "nodes/render_buffers.h"

#include "nodes/mesh.h"

void freeRenderBuffers(RenderBuffers*& slot) {
  delete slot;
  slot = nullptr;
}

int skinVertexStride(int formatCode) {
  if (formatCode == skinFormatWithColor) return 36;
  if (formatCode == skinFormatWithTexture) return 40;
  return 0;
}

void clearRenderArrays(Mesh& mesh) {
  mesh.coord.value.resize(0);
  mesh.normal.value.resize(0);
  mesh.color.value.resize(0);
  mesh.texCoord.value.resize(0);
  mesh.coordIndex.value.resize(0);
  mesh.rc.value.resize(0);
}
