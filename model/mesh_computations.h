#pragma once

// The computations that serve the model on its standard geometry nodes
// (IndexedFaceSet and IndexedTriangleSet, through their base VertexGeometry):
// vertex normals, one geometry built from the parts, the export split of
// vertices by colour or texture index ordered by vertex group, the move of the
// triangles of parts with an effect of their own into shapes of their own,
// and the compaction of index runs announced by skip entries.
//
// A face set keeps four index entries per triangle (a, b, c, -1), a triangle
// set three; a skip entry -4n (face set) or -3n (triangle set) stands where n
// triangles were moved out. A bad index stops the operation with a ModelError.

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

class Art;
class Effect;
class IndexedFaceSet;
class Mesh;
class Node;
class Quiltex;
class VertexGeometry;
struct S_Triangle;

// Vertex normals: every triangle adds its unit face normal, (P1 - P0) x
// (P2 - P0), to its three points, whatever its area; then each sum is made
// unit length (zero stays zero). Nothing happens without a Coordinate or Normal.
void computeNormals(VertexGeometry& geometry);

// The normals of the model's parts for drawing, in the parts' own coordinates: smoothed across all
// the model's triangles as buildFromParts smooths them, each part getting those of its vertices (a
// corner on a split copy counts for the vertex copied). A model that builds or evaluates its normals
// (buildNormals, surfaceNormals) keeps them, and only its immediate parts compute their own.
void computePartNormals(Quiltex& model);

// Points (in world space), index list and normals of the parts, in list order.
// Each part's firstVertex is set to its place in the combined numbering and
// vertexEnd to its vertex count; its per-vertex lists are sized and its
// scratch list is filled with -1s. The normals are smoothed across the parts
// and each part gets those of its own vertices back. A triangle with a corner
// of a part outside the list (or of no part) is left out, with one debug-log
// line per part that held such triangles; a corner that names no vertex of its
// part throws a ModelError.
void buildFromParts(VertexGeometry& geometry, M_<Art*>& parts);
// The same into a mesh's coord, coordIndex and normal (three entries a
// triangle); its color, texCoord and rc are left as they are.
void buildFromParts(Mesh& mesh, M_<Art*>& parts);

// Whether the last build from parts took the triangle: every corner names one
// of the parts built. The walks over the parts' triangles that run beside the
// built index list skip the others.
bool isBuiltTriangle(const S_Triangle& triangle);
// The number of the part's triangles that the last build took.
int builtTriangleCount(const Art& part);

// The export step after buildFromParts: a vertex whose corners carry several
// colour (or texture-coordinate) indices is split, and the index entries are
// renumbered into each part's vertex-group order.
void splitAndGroup(VertexGeometry& geometry, Quiltex& model);

// Moves the triangles of a part with an effect of its own (and of its children
// that follow it) into the shape of that effect, leaving skip entries behind.
// offset is the running position in the geometry's index list.
void segmentPart(VertexGeometry& geometry, Art& part, M_<Ptr<Node>>& shapes, int& offset,
                 Effect* effectInForce, bool generateNormals);

// Removes the runs that skip entries announce.
void compact(VertexGeometry& geometry);

// A geometry of the shared one's class and settings, its coordinates, normals, colours and
// texture coordinates the shared nodes, that holds count triangles of the shared index lists from
// triangle first on: one part's own triangles. A run past the lists' end throws ModelError.
Ptr<VertexGeometry> geometryOfTriangleRun(VertexGeometry& shared, int first, int count);

// Makes every colour (texture-coordinate) index of a face set belong to one
// coordinate vertex: the first vertex seen with an index claims it, and a
// corner of another vertex gets a copy of the entry (one copy per vertex and
// entry). A face set without its Color (TextureCoordinate) node throws it.
void splitColorsPerVertex(IndexedFaceSet& faces);
void splitTexCoordsPerVertex(IndexedFaceSet& faces);

// Whether the list is empty or every colour equals the first.
bool isUniformColor(const M_<Color3f>& colours);
