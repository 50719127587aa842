/*
 * Compares the index lists of a geometry node with the number of values they point into and throws
 * a ModelError at the first entry that fits none. The node's dynamic type selects the lists. For
 * the face, line and triangle sets the limits come from the linked nodes, so those must be
 * attached and filled before the check runs. A node of any other type passes unchecked.
 */
#include "model/file_index_checks.h"

#include "core/node_type_registry.h"
#include "model/art.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nurbs/nurbs_patch.h"

String nodeLabel(Node& node) {
  // A type id outside the name table falls back to the word "node" instead of reading past the
  // table.
  const int type = node.typeId();
  String label = type >= 0 && type < nodeTypeNames.count ? nodeTypeNames.data[type] : String("node");
  return label + " " + (node.name.length() ? node.name : String("(unnamed)"));
}

namespace {

// Entries below zero end a polygon where separators are allowed and are faults elsewhere; an
// entry at or past limit names nothing.
void checkEntries(Node& node, const char* list, const M_<int>& entries, int limit, const char* what,
                  bool separators) {
  for (int i = 0; i < entries.count; ++i) {
    const int entry = entries.data[i];
    // With a limit of 4, entries 0 to 3 pass, 4 throws, and -1 passes only with separators. A
    // limit of 0 rejects every index from zero up, yet an empty list still passes.
    if (entry < limit && (entry >= 0 || separators)) continue;
    throw ModelError{nodeLabel(node) + ": " + list + " entry " + String(i) + ": " + String(entry) +
                     " is not one of the " + String(limit) + " " + what};
  }
}

// Gives -1 for a missing node or one that is not a Coordinate, which keeps that case apart from an
// empty Coordinate with its count of 0.
int pointCount(const Ptr<Node>& node) {
  auto* points = dynamic_cast<Coordinate*>(node.get());
  return points ? points->point.value.count : -1;
}

void checkFaceSet(IndexedFaceSet& faces) {
  const int points = pointCount(faces.coord.value);
  if (points < 0) return;
  checkEntries(faces, "coordIndex", faces.coordIndex.value, points, "points of its Coordinate", true);
  if (auto* colors = dynamic_cast<Color*>(faces.color.value.get()))
    checkEntries(faces, "colorIndex", faces.colorIndex.value, colors->color.value.count, "colours of its Color",
                 true);
  if (auto* normals = dynamic_cast<Normal*>(faces.normal.value.get()))
    checkEntries(faces, "normalIndex", faces.normalIndex.value, normals->vector.value.count,
                 "vectors of its Normal", true);
  if (auto* texture = dynamic_cast<TextureCoordinate*>(faces.texCoord.value.get()))
    checkEntries(faces, "texCoordIndex", faces.texCoordIndex.value, texture->point.value.count,
                 "points of its TextureCoordinate", true);
}

void checkLineSet(IndexedLineSet& lines) {
  const int points = pointCount(lines.coord.value);
  if (points >= 0)
    checkEntries(lines, "coordIndex", lines.coordIndex.value, points, "points of its Coordinate", true);
  // Checked even without a Coordinate, since this limit comes from the Color node alone.
  if (auto* colors = dynamic_cast<Color*>(lines.color.value.get()))
    checkEntries(lines, "colorIndex", lines.colorIndex.value, colors->color.value.count, "colours of its Color",
                 true);
}

}  // namespace

void checkIndexListsOfFile(Node& node) {
  if (auto* faces = dynamic_cast<IndexedFaceSet*>(&node)) return checkFaceSet(*faces);
  if (auto* triangles = dynamic_cast<IndexedTriangleSet*>(&node)) {
    const int points = pointCount(triangles->coord.value);
    if (points >= 0)
      checkEntries(*triangles, "index", triangles->index.value, points, "points of its Coordinate", false);
    return;
  }
  if (auto* lines = dynamic_cast<IndexedLineSet*>(&node)) return checkLineSet(*lines);
  // A patch of a model has its cpIndex made again from the model's points; any other has only its
  // own points to name.
  if (auto* patch = dynamic_cast<NurbsPatch*>(&node))
    if (!patch->model)
      checkEntries(*patch, "cpIndex", patch->cpIndex.value, patch->point.value.count, "points of the patch",
                   false);
}
