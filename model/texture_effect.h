#pragma once

// TextureEffect: the surface effect that textures the parts of a model with an
// image named by URL. Its texCoord list holds one texture coordinate per
// vertex of the parts that use it (a corner's effect index points into it);
// its other fields describe the material the parts are drawn and exported with.

#include <memory>
#include <vector>

#include "core/download.h"
#include "core/field.h"
#include "model/effect.h"
#include "nodes/node_class.h"

class DeviceTexture;

class TextureEffect : public NodeClass<TextureEffect, Effect, NodeTypeId::TextureEffect, 23, 2>,
                      public SurfaceFields<PlainDiffuse>,
                      public Download {
 public:
  // Every set, also to the text the field holds, makes the renderer load the
  // image again when it next draws the effect.
  class Url : public FD<String, Single> {
   public:
    explicit Url(TextureEffect* owner) : owner(owner) {}
    void set(const String& text) override;
    TextureEffect* owner;
    // Raised until the renderer has loaded the image the url names.
    bool changed = true;
  };

  TextureEffect();
  ~TextureEffect() override;

  // The number of texture coordinates.
  int entryCount() override { return texCoord.value.count; }
  void splitSelectedCorner(Art& part) override;
  void loadMesh(Art& part, Mesh& mesh) override;
  // Render arrays (model/render_arrays.cpp).
  void fillRenderArrays(Art& part, Mesh& mesh, const Matrix& inverseWorld) override;
  void fillRenderArraysWithoutNormals(Art& part, Mesh& mesh, const Matrix& inverseWorld) override;
  void buildGrid(Stem& stem, int d, Art& part) override;
  void buildLatheGrid(Stem& stem, ALathe& lathe, int d, Art& part) override;
  void buildCellGrid(Stem& stem, int d, Art& part) override;
  void mirrorStemOutput(Art& part, int firstVertex, int firstEntry, int firstTriangle) override;
  // newGeometry takes the texture-coordinate node of shared, stored straight
  // into its field: no handler runs, so its built flag stays.
  void bindExportGeometry(VertexGeometry& newGeometry, VertexGeometry& shared) override;
  // Gives every part of the list that a texture effect textures one (0, 0)
  // coordinate per vertex in that effect, and points the corners of the part's
  // triangles at their vertex in the model's combined numbering.
  void assignPartEntries(M_<Art*>& parts) override;
  // Corner entries (model/effect_entries.cpp).
  void appendEntries(Effect& other) override;
  void writeToIndexedFaceSet(Art& part, IndexedFaceSet& faces, const M_<S_Triangle>& triangles) override;
  void joinMatchingEntries(M_<Art*>& parts) override;
  void copyCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to) override;
  void appendCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to,
                          int firstCorner) override;
  int gatherPartEntries(M_<Art*>& parts) override;
  // Selects the texture-coordinate element: entry 1 of the element index list.
  void setFirstFieldInt(int value) override;

  // The texture-mapper operations (model/texture_effect_mappers.cpp). prepareStem: the Stem's uWrap
  // becomes FALSE through its field and a new default TextureMapper joins its mapper list.
  void prepareStem(Stem& stem) override;
  // Textures the disc flat through a temporary Stem: a square of side 2a placed at (-a, a, 0),
  // turned by angle about x.
  void mapDiscTexture(Art& part, float a, float angle) override;

  // The image file the url names: relative to the folder of the file that
  // named it; false for a remote or empty url.
  bool imagePath(String& path) const;

  Url url{this};
  FD<Vec2<float>, Multiple> texCoord;

  // The folder of the scene file the effect was read from, for relative urls.
  String baseFolder;
  // The renderer's texture of the image; none until it is loaded.
  std::unique_ptr<DeviceTexture> texture;
  // The open transfer of the image file, none while nothing is fetched.
  void* downloadHandle = nullptr;
  // The bytes of the image file received so far.
  std::vector<char> downloadBytes;
};
