#pragma once

// ColorEffect: the surface effect that gives every triangle corner a colour of
// its own. Its color list holds the corner colours; the other fields describe
// the material the parts are drawn and exported with.

#include "core/field.h"
#include "model/effect.h"
#include "nodes/node_class.h"

class ColorEffect;

// The diffuse colour of a ColorEffect: setting it repaints every corner of the
// parts that use the effect with the new colour. A field class of its own:
// ColorEffect's base holds it, so it is declared before ColorEffect has members
// it could name as a handler.
class ColorEffectDiffuse : public FD<Color3f, Single> {
 public:
  explicit ColorEffectDiffuse(ColorEffect* owner) : FD(kDefaultDiffuse), owner(owner) {}
  void set(const Color3f& colour) override;
  ColorEffect* owner;
};

class ColorEffect : public NodeClass<ColorEffect, Effect, NodeTypeId::ColorEffect, 22, 1>,
                    public SurfaceFields<ColorEffectDiffuse> {
 public:
  ColorEffect();

  int entryCount() override { return color.value.count; }
  void splitSelectedCorner(Art& part) override;
  // Render arrays (model/render_arrays.cpp).
  void fillRenderArrays(Art& part, Mesh& mesh, const Matrix& inverseWorld) override;
  void fillRenderArraysWithoutNormals(Art& part, Mesh& mesh, const Matrix& inverseWorld) override;
  void fillRenderArraysWithPatchUV(Art& part, Mesh& mesh, const Matrix& inverseWorld, M_<Vec2<float>>& uv,
                                   M_<NurbsPatch*>& owners) override;
  void buildGrid(Stem& stem, int d, Art& part) override;
  void buildLatheGrid(Stem& stem, ALathe& lathe, int d, Art& part) override;
  void buildCellGrid(Stem& stem, int d, Art& part) override;
  void mirrorStemOutput(Art& part, int firstVertex, int firstEntry, int firstTriangle) override;
  int appendFlatPolyMapWithMirror(Stem& stem, Art& part) override;
  int appendFlatPolyMap(Stem& stem, Art& part) override;
  void prepareExportShape(Shape& shape) override;
  void assignPartEntries(M_<Art*>& parts) override;
  void appendEntries(Effect& other) override;
  // Corner entries (model/effect_entries.cpp).
  void writeToIndexedFaceSet(Art& part, IndexedFaceSet& faces, const M_<S_Triangle>& triangles) override;
  void joinMatchingEntries(M_<Art*>& parts) override;
  void copyCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to) override;
  void appendCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to,
                          int firstCorner) override;
  int gatherPartEntries(M_<Art*>& parts) override;
  void loadMeshWithPatchUV(Art& part, Mesh& mesh, const M_<Vec2<float>>& uv,
                           const M_<NurbsPatch*>& owners) override;
  // An empty element index list throws it.
  void setFirstFieldInt(int value) override;
  void loadMesh(Art& part, Mesh& mesh) override;
  void clearEntries() override { color.value.resize(0); }

  FD<Color3f, Multiple> color;
};
