#pragma once

// ShapeBuild: what the six shape builds (sphere, cylinder, cone, torus, box, rectangle) have in
// common. Each owns, from construction to destruction, the patches it generates into, their Stems
// and a colour sweep; its Node::update rewrites the patches from its parameter fields, and its
// Build::doBuild lets the patches' Stems tessellate them into the build's part.
//
// The transform fields and the mirror flag are shared; a mirrored twin (set by the model's mirror
// pairing) follows every edit: translations and rotations mirrored in x, other values copied. A
// handler writes into the twin's field directly, without the twin's handler, so the two never call
// back and forth.

#include "core/field.h"
#include "core/node.h"
#include "core/values.h"
#include "model/change_path.h"
#include "nodes/build.h"

class Art;
class ColorSweep;
class NurbsPatch;
class ShapeBuild;
class Stem;

// A field whose value the mirror twin takes as well: store, update the build; the twin gets the same
// value and is updated. With remesh, each side is also re-meshed at once in a model whose bnspe is
// TRUE. Owner is the class that holds the field; twins are always of one class.
template <class Owner, class T>
class CopiedToPartner : public FD<T, Single> {
 public:
  CopiedToPartner(Owner* owner, CopiedToPartner Owner::*sameFieldOfPartner, T initial, bool remesh = false)
      : FD<T, Single>(initial), owner(owner), sameFieldOfPartner(sameFieldOfPartner), remesh(remesh) {}
  void set(const T& newValue) override {
    this->value = newValue;
    refresh(*owner);
    if (Owner* partner = dynamic_cast<Owner*>(owner->mirrorPartner())) {
      (partner->*sameFieldOfPartner).value = newValue;
      refresh(*partner);
    }
  }
  Owner* owner;
  CopiedToPartner Owner::*sameFieldOfPartner;
  bool remesh;

 private:
  void refresh(Owner& build) {
    build.update();
    if (remesh)
      build.refreshGeneratedPatches();
    else
      markBuildChanged(build);
  }
};

class ShapeBuild : public Build {
 public:
  explicit ShapeBuild(const Vec3<float>& initialScale);
  ~ShapeBuild() override;

  // translation: the twin takes (-x, y, z).
  class MirroredTranslation : public FD<Vec3<float>, Single> {
   public:
    explicit MirroredTranslation(ShapeBuild* owner) : owner(owner) {}
    void set(const Vec3<float>& value) override;
    ShapeBuild* owner;
  };
  // rotation: the twin takes (x, -y, -z, angle).
  class MirroredRotation : public FD<Rotation, Single> {
   public:
    explicit MirroredRotation(ShapeBuild* owner) : owner(owner) {}
    void set(const Rotation& value) override;
    ShapeBuild* owner;
  };
  // mirror: the twin takes the value; FALSE unpairs both. Both are regenerated.
  class MirrorFlag : public FD<bool, Single> {
   public:
    explicit MirrorFlag(ShapeBuild* owner) : owner(owner) {}
    void set(const bool& value) override;
    ShapeBuild* owner;
  };
  // part, and the single texture mapper: the node is stored and the build regenerated.
  class NodeThenUpdate : public FD<Ptr<Node>, Single> {
   public:
    explicit NodeThenUpdate(ShapeBuild* owner) : owner(owner) {}
    void set(const Ptr<Node>& node) override;
    ShapeBuild* owner;
  };
  // A node list whose set regenerates the build (the rectangle's texture mapper).
  class NodeListThenUpdate : public FD<Ptr<Node>, Multiple> {
   public:
    explicit NodeListThenUpdate(ShapeBuild* owner) : owner(owner) {}
    void set(const M_<Ptr<Node>>& nodes) override;
    ShapeBuild* owner;
  };

  // Build
  // The patches, then, with descendants TRUE, the part's descendants moved by the build matrix.
  void doBuild() override;
  // The first patch of the patch list; an empty list throws it.
  NurbsPatch* primaryPatch() override;
  int patchCount() override { return patchList.count; }
  bool isCageShown() override;
  void setCageShown(bool shown) override;
  void setMirror(bool on) override { mirror.set(on); }
  // Every patch of the patch list, first to last.
  void registerWithModel(Quiltex& model) override;
  void saveTransform() override;
  // The tool's drag while the gating patch (cagePatch) has object TRUE; the twin's rotation follows
  // mirrored (builds/cage_linking.cpp).
  void applyAidTransform() override;
  bool usesPart(Art* tested, M_<Art*>&) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // M = S x R x T of scale, rotation and translation.
  Matrix buildMatrix() const;
  // The build's part, when it holds a part.
  Art* targetPart() const;

  // The Stem's texture mapper: the given node when it is one the field accepts, else the build's
  // colour sweep painting the build's colour (two equal colours over one straight band).
  void textureStem(Stem& stem, Node* mapper);
  // For each patch of the list that has a Stem: its first Stem gets entry i of the texture-mapper
  // list (a patch past the end takes the last entry) and the build's part.
  void assignStemMappers(const M_<Ptr<Node>>& mappers);

  // The saved transform of the transform tool's drag.
  Vec3<float> savedScale{0, 0, 0};
  Rotation savedRotation;
  Vec3<float> savedTranslation{0, 0, 0};

  // The patches the build generates into, in registration order.
  M_<Ptr<NurbsPatch>> patchList;
  // The sweep that paints the build's colour when no texture mapper is given (the torus keeps its
  // sweep in its Stem instead).
  Ptr<ColorSweep> colorSweep;

  // Shared fields; each class lists them in its own declaration order.
  Node::TSF<Color3f, Single> color{this, Color3f{1, 1, 1}};
  CopiedToPartner<ShapeBuild, Vec3<float>> scale;
  MirroredRotation rotation{this};
  MirroredTranslation translation{this};
  MirrorFlag mirror{this};
  Node::TSF<bool, Single> insideOut{this, false};
  Node::TSF<bool, Single> descendants{this, false};
  NodeThenUpdate part{this};
  SetupField setup{this};

 protected:
  // A new patch of the build with one Stem (xDistance and yDistance [1]) into the build's part.
  Ptr<NurbsPatch> makeOwnedPatch(bool withStem = true);
  // Runs the Build::doBuild of the patches that the build tessellates in the cycle.
  virtual void buildPatches();
  // The patch whose cage field the cage operations read and set.
  virtual NurbsPatch* cagePatch() { return primaryPatch(); }
};

// The point times the matrix (a row vector, p x M).
Vec3<float> mappedPoint(const Matrix& matrix, const Vec3<float>& point);
// The first Stem of the patch's stem list, or none.
Stem* firstStem(NurbsPatch& patch);
// Whether the node may serve as a shape build's texture mapper (Stem, ColorSweep, TextureMapper).
bool isTextureMapperNode(Node* node);
