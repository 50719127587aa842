/*
 * Writes the scene's models as JSON text and saves it under the model file's name.
 * exportMeshArrays has meshArraysText build the whole text, and writeModelMeshArrays appends one
 * object per model: coordinates, normals, then the arrays its effect calls for. vertexBase and
 * texCoordBase run on from model to model, so the indices count through all objects instead of
 * restarting at 0. The working mesh and the object count are shared through g_meshArrayWork, of
 * which meshArraysText resets only the count.
 */
#include "sceneio/mesh_arrays.h"

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/multi_user_joined.h"
#include "core/scene.h"
#include "model/color_effect.h"
#include "model/mesh_computations.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/side_export.h"

namespace {

// The writer's working mesh, kept from one model to the next, and the number
// of model objects written in the current export.
struct MeshArrayWork {
  Ptr<Mesh> mesh;
  // Raised only for models that are really written; it decides the commas between objects and
  // whether the text gets outer brackets.
  int objects = 0;
};

MeshArrayWork g_meshArrayWork;
EDITOR_STATE(g_meshArrayWork)

MeshArrayWork& meshArrayWork() {
  if (!g_meshArrayWork.mesh) g_meshArrayWork.mesh = new Mesh();
  return g_meshArrayWork;
}

// Writes name, then "[", then each item through its writer with a comma between items, then close.
template <class Items>
void appendArray(String& text, const char* name, const char* close, Items items) {
  (text += "\"") += name;
  text += "\":[";
  bool first = true;
  // The callers take separate by value, but each copy refers to the same first, so the comma is
  // left out just once per array.
  auto separate = [&] {
    if (!first) text.appendChar(',');
    first = false;
  };
  items(separate);
  text += close;
}

void appendNumbers(String& text, const Vec3<float>& v) {
  text.appendFloat(v.x).appendChar(',').appendFloat(v.y).appendChar(',').appendFloat(v.z);
}

template <class List>
void appendVectors(String& text, const char* name, M_<Art*>& parts, List list) {
  appendArray(text, name, "],\n", [&](auto separate) {
    for (Art* part : parts)
      for (const Vec3<float>& v : list(*part)) {
        separate();
        appendNumbers(text, v);
      }
  });
}

// Calls index(part, triangle, corner, position) for every corner of the shown parts' built triangles.
template <class Index>
void forEachShownCorner(M_<Art*>& parts, Index index) {
  // pos counts the corners of hidden parts as well, to stay in step with the mesh's index list:
  // after a hidden first part with 4 built triangles, the next part starts at 12. Triangles that
  // are not built take no place.
  int pos = 0;
  for (Art* part : parts) {
    if (!part->show) {
      pos += 3 * builtTriangleCount(*part);
      continue;
    }
    for (int t = 0; t < part->triangles.count; ++t)
      if (isBuiltTriangle(part->triangles.data[t]))
        for (int k = 0; k < 3; ++k) index(*part, t, k, pos++);
  }
}

// close carries the comma when another array follows, since JSON allows none after the last one.
void appendCoordIndex(String& text, M_<Art*>& parts, M_<int>& indices, int vertexBase, const char* close) {
  appendArray(text, "coordIndex", close, [&](auto separate) {
    forEachShownCorner(parts, [&](Art&, int, int, int pos) {
      separate();
      text.appendInt(indices[unsigned(pos)] + vertexBase);
    });
  });
}

// Without entries of its own the effect ends the object after the normals: the comma before goes.
void writeNoMeshArrayFaces(String& text) {
  if (text.length() >= 2) text = text.substring(0, unsigned(text.length() - 2)) + "\n";
}

void writeColorMeshArrayFaces(ColorEffect& effect, M_<Art*>& parts, String& text, int vertexBase,
                              int vertexCount, M_<int>& indices) {
  appendArray(text, "color", "],\n", [&](auto separate) {
    // The return leaves only the lambda, so with too few colours the array is still written, but
    // empty.
    if (effect.color.value.count < vertexCount) return;
    for (const Color3f& c : effect.color.value) {
      separate();
      appendNumbers(text, Vec3<float>{c.r, c.g, c.b});
    }
  });
  appendCoordIndex(text, parts, indices, vertexBase, "]\n");
}

void writeTextureMeshArrayFaces(TextureEffect& effect, M_<Art*>& parts, String& text, int vertexBase,
                                int& texCoordBase, M_<int>& indices) {
  appendArray(text, "texCoord", "],\n", [&](auto separate) {
    for (const Vec2<float>& uv : effect.texCoord.value) {
      separate();
      text.appendFloat(uv.x).appendChar(',').appendFloat(uv.y);
    }
  });
  appendCoordIndex(text, parts, indices, vertexBase, "],\n");
  appendArray(text, "texCoordIndex", "]\n", [&](auto separate) {
    forEachShownCorner(parts, [&](Art& part, int t, int k, int) {
      separate();
      text.appendInt(part.triangles[unsigned(t)].corners[k].effectIndex + texCoordBase);
    });
  });
  // Raised only after the indices are written: with a base of 50, effectIndex 3 gives 53, and 30
  // texture coordinates make the next model start at 80.
  texCoordBase += effect.texCoord.value.count;
}

// The arrays that follow the normals, by the effect's kind.
void writeEffectMeshArrayFaces(Effect& effect, M_<Art*>& parts, String& text, int vertexBase,
                               int& texCoordBase, int vertexCount, M_<int>& indices) {
  if (auto* colours = dynamic_cast<ColorEffect*>(&effect))
    return writeColorMeshArrayFaces(*colours, parts, text, vertexBase, vertexCount, indices);
  if (auto* texture = dynamic_cast<TextureEffect*>(&effect))
    return writeTextureMeshArrayFaces(*texture, parts, text, vertexBase, texCoordBase, indices);
  writeNoMeshArrayFaces(text);
}

}  // namespace

void writeSceneMeshArrays(Scene& scene, String& text, int& vertexBase, int& texCoordBase) {
  const Matrix world = viewCamera(scene).worldToView;
  const Matrix normal = rotationMatrix(scene.viewOrientation);
  M_<Ptr<Node>>& list = scene.children.value;
  for (int i = 0; i < list.count; ++i)
    if (Node* node = list.data[i].get(); dynamic_cast<PovRay*>(node))
      node->writeMeshArrays(text, vertexBase, texCoordBase, world, normal);
}

void writeModelMeshArrays(Quiltex& model, String& text, int& vertexBase, int& texCoordBase) {
  Effect* modelEffect = asEffect(model.effect.value);
  if (!modelEffect) return;
  MeshArrayWork& work = meshArrayWork();
  // A model left out here has changed neither the text, the object count nor the bases, so the
  // next one follows as if it were not there.
  if (!model.renderBuffers || !buildExportMesh(model, *work.mesh)) return;
  M_<int>& indices = work.mesh->coordIndex.value;
  const int vertexCount = exportVertexCount(model.flatParts);
  // An estimate of the text to come: 1000 vertices and 6000 indices ask for 152000 characters.
  reserveAhead(text, 80.0 * vertexCount + 12.0 * indices.count);
  if (work.objects++ > 0) text += ",\n";
  text += "{\n";
  // Hidden parts give their vertices too; only their triangles are left out, so the numbering of
  // the shown corners holds.
  appendVectors(text, "coord", model.flatParts,
                [](Art& part) -> M_<Vec3<float>>& { return part.coord.value; });
  appendVectors(text, "normal", model.flatParts,
                [](Art& part) -> M_<Vec3<float>>& { return part.normal.value; });
  writeEffectMeshArrayFaces(*modelEffect, model.flatParts, text, vertexBase, texCoordBase, vertexCount,
                            indices);
  vertexBase += vertexCount;
  text += "}";
}

String meshArraysText(Scene& scene) {
  MeshArrayWork& work = meshArrayWork();
  work.objects = 0;
  // The setting is global, so it is put back on both ways out, the throwing one included.
  const bool compact = g_compactNumbers;
  g_compactNumbers = false;
  String text;
  int vertexBase = 0;
  int texCoordBase = 0;
  try {
    scene.writeMeshArrays(text, vertexBase, texCoordBase, Matrix{}, Matrix{});
  } catch (...) {
    g_compactNumbers = compact;
    throw;
  }
  g_compactNumbers = compact;
  if (work.objects == 1) return text + "\n";
  return String("[\n") + text + "\n]\n";
}

bool exportMeshArrays(Scene& scene, const String& modelPath) {
  if (g_multiUserJoined) return false;
  String path = modelPath;
  if (!sideExportPathOrRefuse(path, ".json")) return false;
  String text;
  // The text is complete before the file is written, so a failure while building it ends the
  // export without that write.
  if (!madeOrReported(path, [&] { text = meshArraysText(scene); })) return false;
  return writeSideExportFile(path, text);
}
