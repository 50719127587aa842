#pragma once

// The model's render mesh: one vertex buffer and one index buffer holding all its parts, each vertex
// carrying the palette slot (blend index) that moves it, so posing a part or bending its coordinate
// groups loads matrices instead of rewriting vertices.

#include <cstdint>

#include "core/values.h"
#include "platform/device.h"
#include "render/gizmo_scene.h"
#include "render/model_drawing.h"

class Art;
class Quiltex;
struct RenderBuffers;

// Model vertex formats: position, blend indices, normal, then a colour or a texture coordinate.
constexpr uint32_t kModelColorFormat =
    vertexPositionBlend1 | vertexLastBlendIndices | vertexNormal | vertexDiffuse;
constexpr uint32_t kModelTextureFormat =
    vertexPositionBlend1 | vertexLastBlendIndices | vertexNormal | vertexTexture1;
static_assert(kModelColorFormat == 0x1056 && kModelTextureFormat == 0x1116);

struct ModelColorVertex {
  float position[3];
  uint32_t blendIndices;
  float normal[3];
  uint32_t color;
};
struct ModelTextureVertex {
  float position[3];
  uint32_t blendIndices;
  float normal[3];
  float u, v;
};
static_assert(sizeof(ModelColorVertex) == 32 && sizeof(ModelTextureVertex) == 36);

// The vertex stride of a model format code; 0 for any other code.
int modelVertexStride(int formatCode);


// Rebuilds the model's vertex and index buffers from its parts, or the colour-coded buffers while a
// colour-code painting mode is on (the model of the gizmo scene excepted). Failures throw the model.
void rebuildModelMesh(Quiltex& model);
void rebuildColorCodedModelMesh(Quiltex& model);

// The palette slot of each vertex of the part (one per vertex, split copies included), starting at
// first: vertices of coordinate group i take first + i, the others first + the number of groups.
void partBlendIndices(const Art& part, int first, M_<int>& out);
// The palette slots the part and its descendants use: the sum of groups + 1.
int partSlotCount(Art& part);

// Palette slots a walk wanted beyond the last one, which then share slot 255.
constexpr int kPaletteSlots = 256;
