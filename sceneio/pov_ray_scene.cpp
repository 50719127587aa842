// The POV-Ray scene text: the Scene's camera, and each model as one mesh2 with
// its vertices posed and placed in world space and its surface effects
// declared as finishes or textures.

#include <cmath>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/scene.h"
#include "core/string.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/mesh_computations.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/mesh.h"
#include "sceneio/pov_ray.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/side_export.h"

void writeScenePovRay(Scene& scene, String& text, M_<Effect*>& declared, Matrix world, Matrix normal) {
  // Only direct children that are PovRay nodes write anything; an empty pointer casts to null and
  // is skipped. All share one declared list, so an effect used by two children is declared once.
  M_<Ptr<Node>>& list = scene.children.value;
  for (int i = 0; i < list.count; ++i)
    if (Node* node = list.data[i].get(); dynamic_cast<PovRay*>(node))
      node->writePovRay(text, declared, world, normal);

  const ViewCamera camera = viewCamera(scene);
  // Only x is read, so the view scale is taken as uniform, and it must not be 0. The main file
  // scales the camera by vscale = 1/s, so the positions here are in scaled units. With s = 2, view
  // centre (1,0,0), no rotation and eye distance 10, the eye is at (-2,0,10), which the factor 0.5
  // brings to (-1,0,5) in scene units.
  const float s = scene.viewScale.x;
  const Vec3<float> centre{s * scene.viewCenter.x, s * scene.viewCenter.y, s * scene.viewCenter.z};
  const Rotation toWorld = scene.viewOrientation.inverse();
  const Vec3<float> eye = toWorld.rotateVector(Vec3<float>{0, 0, camera.eyeDistance});
  text += "\n#declare vlocation=";
  appendPovVector(text, Vec3<float>{eye.x - centre.x, eye.y - centre.y, eye.z - centre.z});
  text += ";\n#declare vlook_at=";
  appendPovVector(text, Vec3<float>{-centre.x, -centre.y, -centre.z});
  text += ";\n#declare vsky=";
  appendPovVector(text, toWorld.rotateVector(Vec3<float>{0, 1, 0}));
  (text += ";\n#declare vscale=").appendFloat(1 / s);
  // The cast prevents an integer division; a height of 0 counts as a square view.
  const double aspect = camera.height ? double(camera.width) / camera.height : 1.0;
  const double f = scene.fieldOfView;
  // POV-Ray's angle is the horizontal one, and its half has the tangent tan(f/2) * aspect. A field
  // of 90 degrees at 4:3 gives 2 * atan(1.333), about 106.3 degrees. atan2 of sine and cosine
  // avoids dividing by a cosine that nears 0 as f nears 180 degrees.
  const double horizontal = 2 * std::atan2(std::sin(f / 2) * aspect, std::cos(f / 2)) * 57.29577951308232;
  (text += ";\n#declare zangle=").appendDouble(horizontal);
  text += ";\n";
}

namespace {

// The POV-Ray writer's working storage, kept from one model to the next.
struct PovMeshWork {
  // One matrix per vertex group, looked up by a vertex's group id: worlds for positions, normals
  // for normals. The contents hold only until the next model is written.
  M_<Matrix> worlds;
  M_<Matrix> normals;
  Ptr<Mesh> mesh;
};

PovMeshWork g_povMeshWork;
EDITOR_STATE(g_povMeshWork)

PovMeshWork& povMeshWork() {
  if (!g_povMeshWork.mesh) g_povMeshWork.mesh = new Mesh();
  return g_povMeshWork;
}

// The vertex copies the attribute split appended to the parts go again on every way out.
struct GeneratedVerticesDiscarded {
  Quiltex& model;
  ~GeneratedVerticesDiscarded() { model.discardGeneratedVertices(); }
};

template <class Values>
void appendPovMatrixRows(String& text, const M_<Art*>& parts, const M_<Matrix>& matrices, Values values) {
  // Hidden parts are written too, so the count ahead of the list must include them. Positions and
  // normals run in the same order, which lets one index serve both.
  for (Art* part : parts) {
    const M_<Vec3<float>>& list = values(*part);
    const int n = part->vertexCount();
    for (int j = 0; j < n; ++j) {
      const Matrix& m = matrices[unsigned(part->vertexGroupIds[unsigned(j)])];
      appendPovVector(text, timesMatrix(list[unsigned(j)], m));
    }
  }
}

// Every corner of a shown part whose vertex belongs to a part of another effect gets a texture of
// its own, numbered from next on: its text goes to extras, its number into remap at the corner.
template <class ExtraTexture>
void remapForeignCorners(M_<Art*>& parts, M_<int>& remap, String& extras, int& next, ExtraTexture extra) {
  // pos walks the flat corner list, three entries per built triangle. Hidden parts have entries
  // there as well and must be stepped over: one with 4 built triangles moves pos by 12.
  int pos = 0;
  for (Art* part : parts) {
    if (!part->show) {
      pos += 3 * builtTriangleCount(*part);
      continue;
    }
    for (const S_Triangle& triangle : part->triangles) {
      if (!isBuiltTriangle(triangle)) continue;
      for (int k = 2; k >= 0; --k) {
        const S_Corner& corner = triangle.corners[k];
        // A corner whose vertex belongs to a part with the same effect keeps the texture of that
        // vertex.
        if (corner.owner->effectiveEffect == part->effectiveEffect) continue;
        extra(extras, *part, corner);
        // The number must match the place of the text just added to extras. With 100 vertices,
        // textures 0 to 99 belong to the vertices and the first foreign corner gets 100.
        remap[unsigned(pos + k)] = next++;
      }
      pos += 3;
    }
  }
}

// "<i2,i1,i0>,r2,r1,r0," for each triangle of the shown parts.
void appendPovFaces(String& text, M_<Art*>& parts, M_<int>& indices, M_<int>& remap, int faceCount) {
  // The first brace closes the list written before. faceCount has to equal the number of triangles
  // the loop below writes.
  text += "\n}\nface_indices {\n";
  text.appendInt(faceCount).appendChar('\n');
  int pos = 0;
  for (Art* part : parts) {
    if (!part->show) {
      pos += 3 * builtTriangleCount(*part);
      continue;
    }
    for (int t = 0; t < part->triangles.count; ++t) {
      // A triangle that was not built has no entries in indices, so pos stays where it is.
      if (!isBuiltTriangle(part->triangles.data[t])) continue;
      const unsigned p = unsigned(pos);
      pos += 3;
      // The corners go out in reverse because the negated z mirrors the mesh and would otherwise
      // flip its winding: 4, 5, 6 becomes <6,5,4>. The texture numbers are reversed alike, so each
      // stays with its corner.
      text.appendChar('<')
          .appendInt(indices[p + 2])
          .appendChar(',')
          .appendInt(indices[p + 1])
          .appendChar(',');
      text.appendInt(indices[p]).appendChar('>').appendChar(',');
      text.appendInt(remap[p + 2]).appendChar(',').appendInt(remap[p + 1]).appendChar(',');
      text.appendInt(remap[p]).appendChar(',');
    }
  }
}

Effect& effectOf(Art& part, Effect& fallback) {
  return part.effectiveEffect ? *part.effectiveEffect : fallback;
}

void writeColorPovMesh(ColorEffect& effect, M_<Art*>& parts, String& text, int vertexCount, M_<int>& indices,
                       int faceCount) {
  // The texture list starts with one texture per vertex, so a vertex index is also its texture
  // index, and only foreign corners need another number.
  M_<int> remap = indices;
  String extras;
  int next = vertexCount;
  remapForeignCorners(parts, remap, extras, next, [&](String& out, Art& part, const S_Corner& corner) {
    // The colour is looked up in the model's effect, while the finish is that of the part being
    // drawn.
    appendPovTexture(out, effectOf(part, effect), effect.color.value[unsigned(corner.effectIndex)]);
  });
  text += "\n}texture_list {\n";
  // next is now the size of the whole list, vertices plus extras, which is why the corners are
  // remapped before the list is opened.
  text.appendInt(next).appendChar('\n');
  for (Art* part : parts) {
    Effect& finish = effectOf(*part, effect);
    // The vertex colours of all parts together must number vertexCount, or the extras would sit at
    // the wrong indices.
    for (const Color3f& colour : part->vertexColors) appendPovTexture(text, finish, colour);
  }
  text += extras;
  appendPovFaces(text, parts, indices, remap, faceCount);
}

void writeTexturePovMesh(TextureEffect& effect, M_<Art*>& parts, String& text, int vertexCount,
                         M_<int>& indices, int faceCount) {
  text += "\n}uv_vectors {\n";
  text.appendInt(vertexCount).appendChar('\n');
  for (Art* part : parts)
    for (const Vec2<float>& uv : part->vertexTexCoords) {
      text.appendChar('<').appendFloat(uv.x).appendChar(',').appendFloat(uv.y).appendChar('>');
      text.appendChar(' ');
    }
  // The image is inside the declared texture, so a reference by name is enough, and the corner
  // itself does not matter.
  auto appendNamedTexture = [&](String& out, Art& part) {
    out += "texture{";
    appendPovEffectName(out, effectOf(part, effect));
    out += "}";
  };
  M_<int> remap = indices;
  String extras;
  int next = vertexCount;
  remapForeignCorners(parts, remap, extras, next,
                      [&](String& out, Art& part, const S_Corner&) { appendNamedTexture(out, part); });
  text += "\n}texture_list {\n";
  text.appendInt(next).appendChar('\n');
  // The same name is repeated for every vertex of a part, which keeps texture indices equal to
  // vertex indices.
  for (Art* part : parts)
    for (int i = 0; i < part->vertexTexCoords.count; ++i) appendNamedTexture(text, *part);
  text += extras;
  appendPovFaces(text, parts, indices, remap, faceCount);
}

void writeMonoColorPovMesh(MonoColorEffect& effect, M_<Art*>& parts, String& text, M_<int>& indices,
                           int faceCount) {
  text += "\n}texture_list {\n1\n";
  appendPovTexture(text, effect, effect.diffuse.value);
  // There is just one texture, so every corner refers to number 0.
  M_<int> remap;
  remap.resize(indices.count);
  for (int& entry : remap) entry = 0;
  appendPovFaces(text, parts, indices, remap, faceCount);
}

// What follows the normal list in the model's mesh2, by the effect's kind; an effect of no kind
// writes nothing.
void writeEffectPovMesh(Effect& effect, M_<Art*>& parts, String& text, int vertexCount, M_<int>& indices,
                        int faceCount) {
  // The model's effect decides the form of the whole mesh; a part's own effect only changes the
  // finish or texture named within it.
  if (auto* colours = dynamic_cast<ColorEffect*>(&effect))
    return writeColorPovMesh(*colours, parts, text, vertexCount, indices, faceCount);
  if (auto* texture = dynamic_cast<TextureEffect*>(&effect))
    return writeTexturePovMesh(*texture, parts, text, vertexCount, indices, faceCount);
  if (auto* mono = dynamic_cast<MonoColorEffect*>(&effect))
    return writeMonoColorPovMesh(*mono, parts, text, indices, faceCount);
}

}  // namespace

void writeModelPovRay(Quiltex& model, String& text, M_<Effect*>& declared, Matrix world, Matrix normal) {
  Effect* modelEffect = asEffect(model.effect.value);
  if (!modelEffect) return;
  placeModel(model, world, normal);
  // Declarations must precede the mesh that names them. They stay in the text even when one of the
  // returns below leaves the mesh out.
  declarePovEffect(text, declared, *modelEffect);
  for (Art* part : model.flatParts)
    if (Effect* own = asEffect(part->effect.value)) declarePovEffect(text, declared, *own);

  PovMeshWork& work = povMeshWork();
  fillExportMatrices(model, world, normal, model.animCPActive, work.worlds, work.normals);
  if (model.flatParts.count == 0 || !model.flatParts.data[0]->effectiveEffect) return;
  // Set up before the mesh is built, so the early returns below discard the copies too. On the
  // full path they last until the text that reads them is finished.
  GeneratedVerticesDiscarded discarded{model};
  if (!buildExportMesh(model, *work.mesh)) return;
  M_<int>& indices = work.mesh->coordIndex.value;
  // The split can add vertices, so the vertices are counted only after it.
  model.splitPovMeshAttributes(indices);
  if (indices.count == 0) return;
  const int vertexCount = exportVertexCount(model.flatParts);
  const int faceCount = shownTriangleCount(model.flatParts);
  // With every part hidden there are indices but no faces. The check comes before the first brace,
  // so no block is left open.
  if (faceCount == 0) return;

  // A rough length: 1000 vertices and 2000 faces ask for 270000. The double factors keep a large
  // model from overflowing int.
  reserveAhead(text, 150.0 * vertexCount + 60.0 * faceCount);
  // no_shadow is attached to an object around the mesh, so this opening and the closing at the end
  // must test the same field.
  if (!model.shadow.value) text += "object{\n";
  text += "mesh2{\nvertex_vectors {\n";
  text.appendInt(vertexCount).appendChar('\n');
  appendPovMatrixRows(text, model.flatParts, work.worlds,
                      [](Art& part) -> M_<Vec3<float>>& { return part.coord.value; });
  text += "\n}normal_vectors {\n";
  text.appendInt(vertexCount).appendChar('\n');
  appendPovMatrixRows(text, model.flatParts, work.normals,
                      [](Art& part) -> M_<Vec3<float>>& { return part.normal.value; });
  model.gatherEffectParts();
  writeEffectPovMesh(*modelEffect, model.flatParts, text, vertexCount, indices, faceCount);
  model.forEachTopPart([&](Art& part) { part.inheritEffect(modelEffect); });
  // Closes face_indices, which appendPovFaces leaves open, and then mesh2.
  text += "\n}\n}\n";
  if (!model.shadow.value) text += "no_shadow\n}\n";
}
