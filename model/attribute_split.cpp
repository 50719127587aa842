// Model-level services of the view, the selection and the mesh writers: the patch of every selected
// control point, the clearing of the patches' object flags, and the split of the parts' vertices
// into one vertex per colour (or texture coordinate) that the combined render mesh and the POV-Ray
// mesh index.

#include "core/global_lists.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/split_copies.h"
#include "model/texture_effect.h"
#include "nurbs/nurbs_patch.h"

void Quiltex::mapSelectedPointsToPatches(M_<NurbsPatch*>& out) {
  // Emptied first, so that the resize sets every slot to none in one pass.
  out.resize(0);
  out.resize(patchPointCount);
  for (int i = selectedControlPoints.count - 1; i >= 0; --i) {
    auto* patch = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[i].node);
    if (!patch || patch->model != this) continue;
    out[unsigned(patch->firstPointIndex + selectedControlPoints.data[i].index)] = patch;
  }
}

void Quiltex::clearPatchObjectFlags() {
  for (NurbsPatch* patch : patches) patch->object.set(false);
}

// The vertex group number of every vertex of each part: the part's coordGroup sizes deal its
// vertices to groups in order, each group numbered by a counter over the whole model; vertices past
// the last group take the counter's value, and the counter moves on once more after each part.
void numberVertexGroupIds(M_<Art*>& parts) {
  int counter = 0;
  for (Art* part : parts) {
    part->splitSources.resize(0);
    part->vertexGroupIds.resize(part->vertexCount());
    int v = 0;
    for (int size : part->coordGroup.value) {
      for (int k = 0; k < size && v < part->vertexGroupIds.count; ++k)
        part->vertexGroupIds.data[v++] = counter;
      ++counter;
    }
    while (v < part->vertexGroupIds.count) part->vertexGroupIds.data[v++] = counter;
    ++counter;
  }
}

namespace {

template <class T>
void splitMesh(Quiltex& model, M_<int>& list, int perTriangle, const M_<T>& values, M_<T> Art::*perVertex) {
  M_<Art*>& parts = model.flatParts;
  int triangles = 0;
  for (Art* part : parts) {
    triangles += part->triangles.count;
    (part->*perVertex).resize(part->vertexCount());
    part->vertexScratch.resize(part->vertexCount());
    for (int& entry : part->vertexScratch) entry = -1;
  }
  if (list.count < perTriangle * triangles) throw &list;
  numberVertexGroupIds(parts);
  SplitCopies<T> copies(values, perVertex);
  auto copyVertex = [](Art& owner, int v) {
    owner.coord.value.append(owner.coord.value[unsigned(v)]);
    owner.normal.value.append(owner.normal.value[unsigned(v)]);
    owner.vertexGroupIds.append(owner.vertexGroupIds[unsigned(v)]);
  };
  int pos = 0;
  for (Art* part : parts) {
    for (const S_Triangle& triangle : part->triangles) {
      for (const S_Corner& corner : triangle.corners) {
        Art& owner = *corner.owner;
        if (corner.effectIndex < 0 || corner.effectIndex >= values.count) throw &(owner.*perVertex);
        list[unsigned(pos++)] = copies.vertexFor(owner, corner.vertex, corner.effectIndex, copyVertex);
      }
      pos += perTriangle - 3;
    }
  }
  int running = 0;
  for (Art* part : parts) {
    part->firstVertex = running;
    running += part->vertexCount();
  }
  pos = 0;
  for (Art* part : parts) {
    for (const S_Triangle& triangle : part->triangles) {
      for (const S_Corner& corner : triangle.corners) list.data[pos++] += corner.owner->firstVertex;
      pos += perTriangle - 3;
    }
  }
}

void splitMeshAttributes(Quiltex& model, M_<int>& list, int perTriangle) {
  if (model.flatParts.count == 0) return;
  Effect* effect = model.flatParts.data[0]->effectiveEffect;
  if (auto* colours = dynamic_cast<ColorEffect*>(effect))
    return splitMesh(model, list, perTriangle, colours->color.value, &Art::vertexColors);
  if (auto* mono = dynamic_cast<MonoColorEffect*>(effect))
    return splitMesh(model, list, perTriangle, mono->color.value, &Art::vertexColors);
  if (auto* texture = dynamic_cast<TextureEffect*>(effect))
    splitMesh(model, list, perTriangle, texture->texCoord.value, &Art::vertexTexCoords);
}

}  // namespace

void Quiltex::splitRenderMeshAttributes(M_<int>& coordIndex) {
  splitMeshAttributes(*this, coordIndex, 4);
}

void Quiltex::splitPovMeshAttributes(M_<int>& triangleIndices) {
  splitMeshAttributes(*this, triangleIndices, 3);
}
