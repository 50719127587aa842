/*
 * Turns the scene's models into the text of an OBJ file and its MTL companion, then writes both to
 * disk. exportObj settles the paths and the material file's name, objExportTexts starts the
 * counters and asks the scene for its text, and writeModelObj adds one model: vertices first, then
 * material and faces. The vertex and texture coordinate bases pass by reference from model to
 * model, since OBJ indices run through the whole file. The material number is shared through
 * g_objWork instead and goes back to 0 with each export.
 */
#include "sceneio/obj_export.h"

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/multi_user_joined.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/mesh_computations.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/side_export.h"
#include "platform/message_box.h"

namespace {

// The OBJ writer's working storage, kept from one model to the next; the
// material number runs over one export.
struct ObjWork {
  // A vertex's group id picks the same entry in worlds and in normals.
  M_<Matrix> worlds;
  M_<Matrix> normals;
  Ptr<Mesh> mesh;
  int materialNumber = 0;
};

ObjWork g_objWork;
EDITOR_STATE(g_objWork)

ObjWork& objWork() {
  if (!g_objWork.mesh) g_objWork.mesh = new Mesh();
  return g_objWork;
}

void appendObjLine(String& text, const char* keyword, const Vec3<float>& v) {
  (text += keyword).appendFloat(v.x).appendChar(' ').appendFloat(v.y).appendChar(' ').appendFloat(v.z);
  text.appendChar('\n');
}

// The vertex group of each vertex as the last draw numbered them; numbered afresh where a part has none.
void ensureVertexGroupIds(M_<Art*>& parts) {
  // One part with fewer ids than vertices is enough to have all the parts numbered again together.
  for (Art* part : parts)
    if (part->vertexGroupIds.count < part->vertexCount()) return numberVertexGroupIds(parts);
}

void appendMaterial(String& mtl, int number, const Color3f& diffuse, const Color3f& ambient,
                    const Color3f& specular) {
  (mtl += "newmtl mat").appendInt(number);
  mtl += "\nNs 4\nd 1\nillum 2\nKd ";
  mtl.appendVec3(Vec3<float>{diffuse.r, diffuse.g, diffuse.b});
  mtl += "\nKa ";
  mtl.appendVec3(Vec3<float>{ambient.r, ambient.g, ambient.b});
  mtl += "\nKs ";
  mtl.appendVec3(Vec3<float>{specular.r, specular.g, specular.b});
  mtl += "\n";
}

// Calls face(part, triangle, first index position) for every built triangle of the shown parts.
template <class Face>
void forEachShownTriangle(M_<Art*>& parts, Face face) {
  // pos runs through the model's whole index list, which holds the corners of hidden parts too.
  // After a hidden first part with 2 built triangles, the next part's first face starts at
  // position 6. Triangles that are not built take no positions.
  int pos = 0;
  for (Art* part : parts) {
    if (!part->show) {
      pos += 3 * builtTriangleCount(*part);
      continue;
    }
    for (int t = 0; t < part->triangles.count; ++t)
      if (isBuiltTriangle(part->triangles.data[t])) {
        face(*part, t, pos);
        pos += 3;
      }
  }
}

}  // namespace

String oneLineText(const String& text) {
  String line = text;
  for (int i = 0; i < line.length(); ++i) {
    // Read as unsigned because plain char may be signed: bytes from 0x80 up, as in UTF-8 names,
    // would then be negative and turn into '_'.
    const unsigned char c = static_cast<unsigned char>(line.text()[i]);
    if (c < 0x20 || c == 0x7f) line[unsigned(i)] = '_';
  }
  return line;
}

namespace {

void writeColorObjMaterial(ColorEffect& effect, M_<Art*>& parts, String& obj, String& mtl, int vertexBase,
                           M_<int>& indices) {
  // A reference to the shared counter, so the increment at the end gives the next model a new
  // material name.
  int& number = objWork().materialNumber;
  appendMaterial(mtl, number, effect.diffuse.value, effect.ambient.value, effect.specular.value);
  (obj += "usemtl mat").appendInt(number).appendChar('\n');
  forEachShownTriangle(parts, [&](Art&, int, int pos) {
    obj += "f";
    for (int k = 0; k < 3; ++k) {
      // Indices count from 0 within the model: after a first model of 8 vertices the base is 9,
      // and index 0 becomes 9. The same number names the normal, because writeModelObj writes one
      // after each vertex.
      const int v = indices[unsigned(pos + k)] + vertexBase;
      obj.appendChar(' ').appendInt(v);
      (obj += "//").appendInt(v);
    }
    obj.appendChar('\n');
  });
  ++number;
}

void writeTextureObjMaterial(TextureEffect& effect, M_<Art*>& parts, String& obj, String& mtl, int vertexBase,
                             int& texCoordBase, M_<int>& indices) {
  int& number = objWork().materialNumber;
  appendMaterial(mtl, number, effect.diffuse.value, effect.ambient.value, effect.specular.value);
  if (effect.url.value.length() > 0) {
    (mtl += "map_Kd ") += oneLineText(effect.url.value);
    mtl += "\n";
  }
  for (const Vec2<float>& uv : effect.texCoord.value) {
    (obj += "vt ").appendFloat(uv.x).appendChar(' ').appendFloat(uv.y).appendChar('\n');
  }
  (obj += "usemtl mat").appendInt(number).appendChar('\n');
  forEachShownTriangle(parts, [&](Art& part, int t, int pos) {
    const S_Triangle& triangle = part.triangles[unsigned(t)];
    obj += "f";
    for (int k = 0; k < 3; ++k) {
      const int v = indices[unsigned(pos + k)] + vertexBase;
      obj.appendChar(' ').appendInt(v).appendChar('/');
      // Texture coordinates are numbered apart from the vertices, so the middle number needs its
      // own index and base.
      obj.appendInt(triangle.corners[k].effectIndex + texCoordBase).appendChar('/').appendInt(v);
    }
    obj.appendChar('\n');
  });
  // Moved on only after the faces, which need the base from before this model's coordinates: 4 of
  // them take it from 1 to 5.
  texCoordBase += effect.texCoord.value.count;
  ++number;
}

// One material and the model's faces, by the effect's kind; an effect of no kind writes none.
void writeEffectObjMaterial(Effect& effect, M_<Art*>& parts, String& obj, String& mtl, int vertexBase,
                            int& texCoordBase, M_<int>& indices) {
  if (auto* colours = dynamic_cast<ColorEffect*>(&effect))
    return writeColorObjMaterial(*colours, parts, obj, mtl, vertexBase, indices);
  if (auto* texture = dynamic_cast<TextureEffect*>(&effect))
    return writeTextureObjMaterial(*texture, parts, obj, mtl, vertexBase, texCoordBase, indices);
}

}  // namespace

void writeSceneObj(Scene& scene, String& obj, String& mtl, int& vertexBase, int& texCoordBase) {
  const Matrix world = viewCamera(scene).worldToView;
  const Matrix normal = rotationMatrix(scene.viewOrientation);
  M_<Ptr<Node>>& list = scene.children.value;
  // Children that are not a PovRay are passed over, and so is an empty pointer, for which
  // dynamic_cast gives null.
  for (int i = 0; i < list.count; ++i)
    if (Node* node = list.data[i].get(); dynamic_cast<PovRay*>(node))
      node->writeObj(obj, mtl, vertexBase, texCoordBase, world, normal);
}

void writeModelObj(Quiltex& model, String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                   Matrix normal) {
  Effect* modelEffect = asEffect(model.effect.value);
  if (!modelEffect) return;
  placeModel(model, world, normal);
  ObjWork& work = objWork();
  fillExportMatrices(model, world, normal, false, work.worlds, work.normals);
  // A model that stops here has added no text and moved no base, so the next model's numbers still
  // fit.
  if (!model.renderBuffers || !buildExportMesh(model, *work.mesh)) return;
  M_<int>& indices = work.mesh->coordIndex.value;
  const int vertexCount = exportVertexCount(model.flatParts);
  // Reckoned in double: 90 characters for each of 30 million vertices would overflow an int.
  reserveAhead(obj, 90.0 * vertexCount + 40.0 * indices.count);
  ensureVertexGroupIds(model.flatParts);
  // Hidden parts write their vertices too, because the indices count them; only their faces are
  // left out.
  for (Art* part : model.flatParts)
    for (int j = 0; j < part->vertexCount(); ++j) {
      const unsigned m = unsigned(part->vertexGroupIds[unsigned(j)]);
      appendObjLine(obj, "v ", timesMatrix(part->coord.value[unsigned(j)], work.worlds[m]));
      appendObjLine(obj, "vn ", timesMatrix(part->normal.value[unsigned(j)], work.normals[m]));
    }
  // The faces need the base from before this model, so vertexBase moves on afterwards. vertexCount
  // must equal the number of "v" lines just written, or later models' faces would name the wrong
  // vertices.
  writeEffectObjMaterial(*modelEffect, model.flatParts, obj, mtl, vertexBase, texCoordBase, indices);
  vertexBase += vertexCount;
}

ObjTexts objExportTexts(Scene& scene, const String& mtlName) {
  ObjTexts texts;
  objWork().materialNumber = 0;
  texts.obj = "mtllib ";
  texts.obj += oneLineText(mtlName);
  texts.obj += "\n";
  // OBJ numbers its vertices and texture coordinates from 1.
  int vertexBase = 1;
  int texCoordBase = 1;
  // OBJ readers want a digit before the point: "0.5", never ".5".
  const bool compact = g_compactNumbers;
  // The flag is global, so it is put back on both ways out, the throwing one included.
  g_compactNumbers = false;
  try {
    scene.writeObj(texts.obj, texts.mtl, vertexBase, texCoordBase, Matrix{}, Matrix{});
  } catch (...) {
    g_compactNumbers = compact;
    throw;
  }
  g_compactNumbers = compact;
  return texts;
}

namespace {

// The material file's name as the OBJ file's "mtllib" line can name it: a reader takes every blank as
// the end of a name, so blanks become '_'.
String materialFileName(const String& mtlPath) {
  String name;
  appendFileNameOfPath(name, mtlPath);
  for (int i = 0; i < name.length(); ++i)
    if (name.text()[i] == ' ' || name.text()[i] == '\t') name[unsigned(i)] = '_';
  return name;
}

}  // namespace

bool exportObj(Scene& scene, const String& modelPath) {
  if (g_multiUserJoined) return false;
  String objPath = modelPath;
  String mtlPath = modelPath;
  if (!sideExportPathOrRefuse(objPath, ".obj") || !setSideExportExtension(mtlPath, ".mtl")) return false;
  String givenName;
  appendFileNameOfPath(givenName, mtlPath);
  const String mtlName = materialFileName(mtlPath);
  // Only the file name changes, the folder stays: "out/my part.mtl" keeps its first 15 - 11 = 4
  // characters and becomes "out/my_part.mtl".
  mtlPath = mtlPath.substring(0, unsigned(mtlPath.length() - givenName.length())) + mtlName;
  ObjTexts texts;
  // Both texts are made before either file is written, so a failure here writes neither.
  if (!madeOrReported(objPath, [&] { texts = objExportTexts(scene, mtlName); })) return false;
  // The material file goes first: if it fails, the OBJ file is not attempted.
  if (!writeSideExportFile(mtlPath, texts.mtl) || !writeSideExportFile(objPath, texts.obj)) return false;
  if (!(mtlName == givenName))
    showMessage((String("The material file is named ") + mtlName + ": an OBJ file cannot name \"" + givenName +
                 "\", which holds blanks.")
                    .text(),
                messageOk | messageIconInformation);
  return true;
}
