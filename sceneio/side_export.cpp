/*
 * Prepares what the side exports need before and while they write: a target path, matrices for the
 * vertex groups, an index mesh, counts and reserved text, and it saves the finished text. The
 * matrix lists grow in one depth-first walk of the parts, so a group is found by its position in
 * that walk, with or without posing. Points are rows multiplied from the left, so in every product
 * the leftmost factor acts first. Path and write failures end in a message box and false.
 */
#include "sceneio/side_export.h"

#include <algorithm>
#include <climits>

#include "model/art.h"
#include "model/mesh_computations.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "platform/file_ops.h"
#include "platform/message_box.h"
#include "sceneio/export_vrml_x3d.h"

bool setSideExportExtension(String& path, const char* extension) {
  // The C++ name is formed by the VRML export's rule; its ".cpp" then gives way to the extension.
  if (!setCppExtension(path)) return false;
  path = path.substring(0, unsigned(path.length() - 4)) + extension;
  return true;
}

bool sideExportPathOrRefuse(String& path, const char* extension) {
  if (setSideExportExtension(path, extension)) return true;
  showMessage("Can not create output file name!", messageOk | messageIconExclamation);
  return false;
}

void reportExportFailure(const String& path, const String& reason) {
  showMessage((String("The export to ") + path + " failed: " + reason).text(),
              messageOk | messageIconExclamation);
}

bool writeSideExportFile(const String& path, const String& text) {
  if (writeFileSafely(path.text(), text.text(), size_t(text.length()), false)) return true;
  showMessage((String("Could not write ") + path + ".").text(), messageOk | messageIconExclamation);
  return false;
}

namespace {

// A part's pairs: one per coordGroup entry, bent by its weight, then the part's own; then its children.
void appendGroupMatrices(Art& part, const Matrix& world, const Matrix& normal, M_<Matrix>& worlds,
                         M_<Matrix>& normals) {
  const Rotation& r = part.rotation.value;
  const Vec3<float>& c = part.worldCentre;
  // A point goes through (p - c) x scale x turn, then + c + translation, then the parent's world,
  // so scaling and turning happen about worldCentre.
  const Matrix lead = product(translationMatrix(-c), scaleMatrix(part.scale.value));
  const Matrix placed = product(translationMatrix(part.translation.value + c), world);
  auto bent = [&](float share) {
    // Only the angle is weighted, the axis stays: an angle of 1.2 with weight 0.5 turns by 0.6.
    // The normal gets the turn alone, without scale or translation.
    const Matrix turn = rotationMatrix(Rotation{r.x, r.y, r.z, share * r.angle});
    worlds.append(product(product(lead, turn), placed));
    normals.append(product(turn, normal));
  };
  for (int i = 0; i < part.coordGroup.value.count; ++i) bent(part.weight.value[unsigned(i)]);
  // The full turn comes last because the next lines take the last pair as the part's own, the one
  // its children hang from.
  bent(1);
  const Matrix ownWorld = worlds.data[worlds.count - 1];
  const Matrix ownNormal = normals.data[normals.count - 1];
  part.forEachChild([&](Art& child) { appendGroupMatrices(child, ownWorld, ownNormal, worlds, normals); });
}

void appendParentMatrices(Art& part, const Matrix& world, const Matrix& normal, M_<Matrix>& worlds,
                          M_<Matrix>& normals) {
  // The bound is inclusive, giving coordGroup count + 1 pairs, as many as the unposed walk
  // appends, so group numbers agree in both modes.
  for (int i = 0; i <= part.coordGroup.value.count; ++i) {
    worlds.append(world);
    normals.append(normal);
  }
  part.forEachChild([&](Art& child) { appendParentMatrices(child, world, normal, worlds, normals); });
}

}  // namespace

void fillExportMatrices(Quiltex& model, const Matrix& world, const Matrix& normal, bool posed,
                        M_<Matrix>& worlds, M_<Matrix>& normals) {
  worlds.resize(0);
  normals.resize(0);
  model.forEachTopPart([&](Art& part) {
    if (posed)
      appendParentMatrices(part, world, normal, worlds, normals);
    else
      appendGroupMatrices(part, world, normal, worlds, normals);
  });
}

void placeModel(const Quiltex& model, Matrix& world, Matrix& normal) {
  world = product(transformMatrix(model.scale.value, model.rotation.value, model.translation.value), world);
  normal = product(rotationMatrix(model.rotation.value), normal);
}

bool buildExportMesh(Quiltex& model, Mesh& mesh) {
  // A refusal here leaves model and mesh untouched, while false from the last line comes after
  // both were rebuilt.
  if (model.flatParts.count == 0 || !model.flatParts.data[0]->effectiveEffect) return false;
  model.resetPartTranslationMatrices();
  buildFromParts(mesh, model.flatParts);
  model.updateWorldMatrices(Matrix{});
  return mesh.coordIndex.value.count > 0;
}

int exportVertexCount(const M_<Art*>& parts) {
  int total = 0;
  for (const Art* part : parts) total += part->vertexCount();
  return total;
}

int shownTriangleCount(const M_<Art*>& parts) {
  int total = 0;
  for (const Art* part : parts)
    if (part->show) total += builtTriangleCount(*part);
  return total;
}

void reserveAhead(String& text, double bytes) {
  // Worked out in double so that a huge estimate cannot wrap: with 1000 characters present, 3e9 is
  // cut to 2147482647. A zero, negative or NaN estimate reserves nothing.
  const double room = double(UINT_MAX / 2) - double(text.length());
  const double wanted = std::min(bytes, room);
  if (wanted > 0) text.reserve(unsigned(wanted));
}
