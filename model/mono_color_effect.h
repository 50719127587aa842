#pragma once

// MonoColorEffect: the surface effect that draws its parts in one material.
// Its color list holds one entry per vertex of its parts, all white, so the
// parts' corners index it as they would a ColorEffect's; its brilliance starts
// at 1 although its type declares 0, so a new effect is written with it.

#include "core/field.h"
#include "model/effect.h"
#include "nodes/node_class.h"

class MonoColorEffect : public NodeClass<MonoColorEffect, Effect, NodeTypeId::MonoColorEffect, 22, 1>,
                        public SurfaceFields<PlainDiffuse> {
 public:
  MonoColorEffect();

  int entryCount() override { return color.value.count; }
  void splitSelectedCorner(Art& part) override;
  // Render arrays (model/render_arrays.cpp).
  void fillRenderArrays(Art& part, Mesh& mesh, const Matrix& inverseWorld) override;
  void fillRenderArraysWithoutNormals(Art& part, Mesh& mesh, const Matrix& inverseWorld) override;
  // For each part of the list, in order: as many white entries as the part has
  // vertices, then every corner of the part's triangles indexes the entry of its
  // vertex in the combined numbering. A corner without an owning part is a
  // ModelError.
  void assignPartEntries(M_<Art*>& list) override;
  // Corner entries (model/effect_entries.cpp); corner copies take no entries.
  void appendEntries(Effect& other) override;
  void writeToIndexedFaceSet(Art& part, IndexedFaceSet& faces, const M_<S_Triangle>& triangles) override;
  void joinMatchingEntries(M_<Art*>& parts) override;
  int gatherPartEntries(M_<Art*>& parts) override;
  // The mesh's coordinates (not its normals) and triangles; the corners' entries stay as they are
  // (model/effect_load_mesh.cpp).
  void loadMesh(Art& part, Mesh& mesh) override;
  // An empty element index list throws it.
  void setFirstFieldInt(int value) override { elementIndices[0] = value; }

  FD<Color3f, Multiple> color;
};
