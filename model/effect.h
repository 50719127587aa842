#pragma once

// Effect: the base of the surface effects (ColorEffect, TextureEffect,
// MonoColorEffect). An effect gives the triangle corners of the parts it
// colours their colours or texture coordinates: a corner's effect index is an
// index into the effect's entry list. The model hands its effect down the part
// tree (a part's own effect may take over) and gathers, for each effect, the
// parts whose effective effect it is; the effect then fills render arrays and
// export geometry from those parts.
//
// The operations here are those the model and its mesh computations call; the
// effect classes give each its own form, and the defaults are those of an
// effect with no entries of its own.

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/ptr.h"
#include "model/triangle.h"

class ALathe;
class Art;
class IndexedFaceSet;
class Mesh;
class NurbsPatch;
class Stem;
class Quiltex;
class Shape;
class String;
class VertexGeometry;

class Effect : public Node {
 public:
  Effect();
  ~Effect() override;

  // The number of colours or texture coordinates in the entry list.
  virtual int entryCount() { return 0; }

  // Loads the mesh into the part (model/effect_load_mesh.cpp): the part's coordinates and normals
  // become the mesh's and its triangles are made from the mesh's index list, owned by the part (a
  // number past the coordinates names the vertex its rc entry copies). An effect with entries appends
  // the mesh's colours or texture coordinates (white or (0, 0) when the mesh has too few) and points
  // each corner at the entry of its mesh vertex; this default takes no entries. An rc entry that names
  // no vertex throws ModelError, with the part half loaded.
  virtual void loadMesh(Art& part, Mesh& mesh);

  // Fill the mesh's render arrays (coordinates, index list, colours or texture
  // coordinates) from the part: with the part's normals, without them, or with
  // its patch (u, v) and patch owners per mesh vertex into uv and owners.
  // inverseWorld is the part's inverse world matrix.
  virtual void fillRenderArrays(Art& part, Mesh& mesh, const Matrix& inverseWorld);
  virtual void fillRenderArraysWithoutNormals(Art& part, Mesh& mesh, const Matrix& inverseWorld);
  virtual void fillRenderArraysWithPatchUV(Art& part, Mesh& mesh, const Matrix& inverseWorld,
                                           M_<Vec2<float>>& uv, M_<NurbsPatch*>& owners);

  // Lets newGeometry use the colour (or texture-coordinate) node of shared.
  virtual void bindExportGeometry(VertexGeometry& newGeometry, VertexGeometry& shared);
  // Gives an exported shape the appearance that draws the effect.
  virtual void prepareExportShape(Shape& shape);

  // Gives every part of the list whose effective effect has entries of this
  // kind one entry per vertex and points the part's corners at them.
  virtual void assignPartEntries(M_<Art*>& parts);
  // Appends the other effect's entries to this one's (also spelt appendEntriesOf). An effect of
  // another kind throws ModelError; the caller reports it.
  virtual void appendEntries(Effect& other);

  // --- corner entries (model/effect_entries.cpp) ---
  // Gives the face set a new Color (TextureCoordinate) node holding every entry the triangles' corners
  // name, once each in order of first use, and appends each corner's place in it to colorIndex
  // (texCoordIndex), -1 after every triangle. A corner naming no entry (-1 included) throws the
  // entry field; the face set keeps what was written. An effect without entries writes nothing.
  virtual void writeToIndexedFaceSet(Art& part, IndexedFaceSet& faces, const M_<S_Triangle>& triangles);
  // Every corner of the parts naming a vertex of a listed part takes the entry of the first corner
  // (parts in list order, corners in order) naming that vertex when their values are exactly equal.
  // No entry is removed. An entry index outside the list throws the entry field.
  virtual void joinMatchingEntries(M_<Art*>& parts);
  // The corners of to take copies of the entries the same corners of from name (the source part's
  // triangles): corners that shared an entry share one new entry. The textured form also makes the
  // new entries the destination's slice. entryRemap must cover every entry named (prepareEntryRemap);
  // an entry outside it throws entryRemap.
  virtual void copyCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to);
  // As copyCornerValues for corners appended behind corner firstCorner of to: corner firstCorner + k
  // takes a copy of the entry of corner k of from, or of to itself when source and dest are one part.
  virtual void appendCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to,
                                  int firstCorner);
  // Makes the entry list anew from the parts' stored per-vertex values in list order, each part's slice
  // noted in it (a part with fewer values than vertices is filled up); the number of parts.
  virtual int gatherPartEntries(M_<Art*>& parts);
  // Extends entryRemap with unset (-1) slots up to the entry count.
  void prepareEntryRemap();
  // Loads the mesh as loadMesh does without its normals; the part's uvCoord and vertexPatches become
  // copies of uv and owners (model/effect_load_mesh.cpp). Only a coloured part takes them.
  virtual void loadMeshWithPatchUV(Art&, Mesh&, const M_<Vec2<float>>& /*uv*/,
                                   const M_<NurbsPatch*>& /*owners*/) {}
  // Stores the value as the first element of the effect's element index list.
  virtual void setFirstFieldInt(int value);
  // Empties the entry list.
  virtual void clearEntries() {}
  // Gives the corner of the model's poly-edit selection an entry of its own: a copy of its colour or
  // texture coordinate is appended and the corner points at it, so it can be painted without changing
  // the corners that shared the entry; the model's mesh is rebuilt and the scene marked modified
  // (model/split_selected_corner.cpp). An effect without entries does nothing; a corner whose entry
  // lies outside the list throws the list.
  virtual void splitSelectedCorner(Art& part);

  // The single-stave poly map of the Stem into its part d (model/stem_layout.cpp): the grid's
  // vertices and triangles, with one entry per new vertex for the effects that have entries, then
  // the effect's own finish (mirrored copy, texture projection). This default has no entries.
  virtual void buildGrid(Stem& stem, int d, Art& part);
  // The same grid with its rows at the band distances of the lathe the Stem follows; neither
  // mirrored nor painted, and moved by slide alone except for a ColorEffect.
  virtual void buildLatheGrid(Stem& stem, ALathe& lathe, int d, Art& part);
  // The cell grid of a Stem of several staves into its part d; nothing for an effect without entries.
  virtual void buildCellGrid(Stem&, int /*d*/, Art&) {}
  // The Stem's stored poly map (its own points, or its mirror partner's when it has none) into the
  // part, moved by slide (model/flat_poly_map.cpp); the ColorEffect also appends the stored colours
  // as the corners' entries and, in the mirror form for a mirrored Stem without a partner, the mirror
  // image facing the other way. The first new entry; 0 for an effect without entries.
  virtual int appendFlatPolyMapWithMirror(Stem& stem, Art& part);
  virtual int appendFlatPolyMap(Stem& stem, Art& part);
  // Appends a copy of the part's vertices, the entries and the part's triangles from the given
  // firsts to their ends: the vertices mirrored about x = 0.5, the triangles with their winding
  // turned and their indices moved past the originals (model/mirror_stem_output.cpp). Nothing for
  // an effect without entries.
  virtual void mirrorStemOutput(Art&, int /*firstVertex*/, int /*firstEntry*/, int /*firstTriangle*/) {}
  // The hooks of the primitive tessellation: prepareStem before a Stem generates a surface for a
  // primitive, mapDiscTexture for a flat cap of the radius turned by the angle about x. Nothing here;
  // a TextureEffect maps its texture (model/texture_effect_mappers.cpp).
  virtual void prepareStem(Stem&) {}
  virtual void mapDiscTexture(Art&, float /*radius*/, float /*angle*/) {}
  // Drawing a model (defined with the renderer): the palette step loads the blend palette and
  // selects the model's vertex stream; the draw step draws the effect's triangles from start, or
  // defers the model to a later pass. The base does neither.

  // The number of triangles of the shown parts that use the effect.
  int triangleTotal = 0;
  // Working list of the effect operations.
  M_<int> workList;
  // For every entry, its copy made by the corner copies in progress; -1 between operations.
  M_<int> entryRemap;
  // The parts whose effective effect this is, gathered by the model.
  M_<Art*> parts;
  // The shape made for the parts with this effect of their own while a model is
  // split into shapes for export; none outside an export.
  Ptr<Node> exportShape;
};

// Points every corner of the part's triangles at the entry of its vertex in the
// model's combined vertex numbering; a corner without a part throws ModelError.
void pointCornersAtCombinedVertices(Art& part);

// The node as an effect, or null when it is none.
Effect* asEffect(Node* node);

// Effect kinds by node type.
bool isColorEffect(const Node* node);
bool isTextureEffect(const Node* node);
bool isMonoColorEffect(const Node* node);

// The diffuse colour of a new surface effect.
inline constexpr Color3f kDefaultDiffuse{.8f, .8f, .8f};

// The diffuse colour of an effect that only stores it.
class PlainDiffuse : public FD<Color3f, Single> {
 public:
  PlainDiffuse() : FD(kDefaultDiffuse) {}
};

// The material fields every surface effect carries, in declaration order: an
// effect class derives from this beside its node class and lists them first
// in its field table (listSurfaceFields), its own fields after them.
// DiffuseField is the class of the diffuse colour, built from the arguments.
template <class DiffuseField>
struct SurfaceFields {
  template <class... DiffuseArguments>
  explicit SurfaceFields(DiffuseArguments... arguments) : diffuse(arguments...) {}

  template <class Table, class... Own>
  void listSurfaceFields(Table& table, Own*... own) {
    table.setFields(&ambient, &diffuse, &brilliance, &emissive, &shininess, &specular, &backfaceRender,
                    &phong, &phong_size, &roughness, &crand, &conserve_energy, &reflection, &fresnel,
                    &falloff, &exponent, &metallic, &iridescence, &thickness, &turbulence, &transparency,
                    own...);
  }

  FD<Color3f, Single> ambient{Color3f{.2f, .2f, .2f}};
  DiffuseField diffuse;
  FD<float, Single> brilliance{1};
  FD<Color3f, Single> emissive{Color3f{0, 0, 0}};
  FD<float, Single> shininess{.2f};
  FD<Color3f, Single> specular{Color3f{0, 0, 0}};
  FD<bool, Single> backfaceRender;
  FD<float, Single> phong{0};
  FD<float, Single> phong_size{40};
  FD<float, Single> roughness{.05f};
  FD<float, Single> crand{0};
  FD<bool, Single> conserve_energy;
  FD<Color3f, Single> reflection{Color3f{0, 0, 0}};
  FD<bool, Single> fresnel;
  FD<float, Single> falloff{0};
  FD<float, Single> exponent{1};
  FD<float, Single> metallic{1};
  FD<float, Single> iridescence{0};
  FD<float, Single> thickness{0};
  FD<float, Single> turbulence{0};
  FD<float, Single> transparency{0};
};

// Loads the mesh into the part through the part's effective effect, or in the plain form of an
// effect without entries when the part has none yet.
void loadMeshIntoPart(Art& part, Mesh& mesh);
