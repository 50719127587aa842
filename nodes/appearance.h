#pragma once

// The appearance of a shape: the Appearance node and the three kinds of node it
// holds. Material transparency, texture transform values and image URLs feed
// render data the renderer caches; their field classes mark it stale.

#include <memory>
#include <vector>

#include "core/download.h"
#include "core/field.h"
#include "core/on_set_field.h"
#include "core/string.h"
#include "nodes/built_flag_fields.h"
#include "nodes/node_class.h"

class DeviceTexture;

class Appearance : public NodeClass<Appearance, Node, NodeTypeId::Appearance, 3, refusesElementIndex> {
 public:
  Appearance() { setFields(&material, &texture, &textureTransform); }

  FD<Ptr<Node>, Single> material;
  FD<Ptr<Node>, Single> texture;
  FD<Ptr<Node>, Single> textureTransform;
};

class Material : public NodeClass<Material, Node, NodeTypeId::Material, 6> {
 public:
  // Set and copy both clear the built flag: transparency goes into the alpha of
  // the vertices the renderer built.
  using Transparency = BuiltFlagSingleCopy<float>;

  Material() {
    setFields(&ambientIntensity, &diffuseColor, &emissiveColor, &shininess, &specularColor, &transparency);
  }

  FD<float, Single> ambientIntensity{0.2f};
  FD<Color3f, Single> diffuseColor{Color3f{0.8f, 0.8f, 0.8f}};
  FD<Color3f, Single> emissiveColor{Color3f{0, 0, 0}};
  FD<float, Single> shininess{0.2f};
  FD<Color3f, Single> specularColor{Color3f{0, 0, 0}};
  Transparency transparency{&built, 0};
};

class ImageTexture : public NodeClass<ImageTexture, Node, NodeTypeId::ImageTexture, 3, 1>, public Download {
 public:
  ImageTexture();
  ~ImageTexture() override;

  // Setting the URL list, even to the same list, makes the next draw load the
  // texture again.
  void reloadOnNextDraw() { loadPending = true; }

  AfterSet<ImageTexture, String, Multiple, &ImageTexture::reloadOnNextDraw> url{this};
  FD<bool, Single> repeatS{true};
  FD<bool, Single> repeatT{true};

  // The open transfer of the image file, none while nothing is fetched.
  void* downloadHandle = nullptr;
  // The bytes of the image file received so far.
  std::vector<char> downloadBytes;
  // Raised while the texture must be (re)loaded by the next draw.
  bool loadPending = true;
  // The folder of the file the node was read from (with its final '/'); relative URLs name files
  // there. Empty for a node made outside a read.
  String folder;
  std::unique_ptr<DeviceTexture> texture;
};

class TextureTransform
    : public NodeClass<TextureTransform, Node, NodeTypeId::TextureTransform, 4, refusesElementIndex> {
 public:
  // Set clears the built flag; a copy leaves it.
  using Center = BuiltFlagSingle<Vec2<float>>;
  using Scale = BuiltFlagSingle<Vec2<float>>;
  using Rotation = BuiltFlagSingle<float>;
  using Translation = BuiltFlagSingle<Vec2<float>>;

  TextureTransform() { setFields(&center, &scale, &rotation, &translation); }

  Center center{&built};
  Scale scale{&built, Vec2<float>{1, 1}};
  Rotation rotation{&built, 0};
  Translation translation{&built};
};
