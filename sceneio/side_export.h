#pragma once

// What the side exports (POV-Ray, OBJ/MTL, mesh arrays, the C++ skeleton)
// share: their file names, their uncompressed file writes, and the per-model
// preparation of the meshes they write.

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"
#include "model/art.h"
#include "nodes/mesh.h"

class Quiltex;

// The model path with its last extension replaced by extension (".obj",
// ".mtl", ".json", ...), as the VRML export forms its names; false for an
// empty path.
bool setSideExportExtension(String& path, const char* extension);

// setSideExportExtension, or the message "Can not create output file name!" and false.
bool sideExportPathOrRefuse(String& path, const char* extension);

// The message that the export to path failed, and why.
void reportExportFailure(const String& path, const String& reason);

// Runs make, which builds an export's text; a fault of the models' lists is
// reported with the path: false.
template <class Make>
bool madeOrReported(const String& path, Make make) {
  try {
    make();
    return true;
  } catch (const ModelError& error) {
    reportExportFailure(path, error.message);
  } catch (...) {
    reportExportFailure(path, "the scene could not be written.");
  }
  return false;
}

// Writes the text as the file's whole content, uncompressed, through a
// temporary file renamed over the target. On failure the message box says
// "Could not write " and the path; false.
bool writeSideExportFile(const String& path, const String& text);

// One pair of matrices (world, normal) per vertex group of the model's parts,
// walking the top-level parts and their children depth first: per part one
// pair per coordGroup entry, bent by that entry's weight, then the part's own
// pair. With posed set (control-point animation: the vertices already hold
// their poses) every pair is the given one. A coordGroup entry without its
// weight throws the weight list.
void fillExportMatrices(Quiltex& model, const Matrix& world, const Matrix& normal, bool posed,
                        M_<Matrix>& worlds, M_<Matrix>& normals);

// The model's transform S x R x T put before world, and its rotation before normal.
void placeModel(const Quiltex& model, Matrix& world, Matrix& normal);

// The model's triangles as one index list (three global vertex numbers a
// triangle, all parts in flat order) in mesh, the parts' translation and world
// matrices recomputed from the identity. False when the model has no parts,
// its first part no effective effect, or no triangle.
bool buildExportMesh(Quiltex& model, Mesh& mesh);

// The vertices of all parts, shown or hidden, and the triangles of the shown parts that the last
// build from parts took.
int exportVertexCount(const M_<Art*>& parts);
int shownTriangleCount(const M_<Art*>& parts);

// p x m, the fourth row added.
inline Vec3<float> timesMatrix(const Vec3<float>& p, const Matrix& m) {
  Vec3<float> result;
  Matrix::transformPoint(result, m, p.x, p.y, p.z);
  return result;
}

// Text of a side export is reserved ahead in one step: the estimate, capped
// so that a reservation never asks for more than the text can hold.
void reserveAhead(String& text, double bytes);
