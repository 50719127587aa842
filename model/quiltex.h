#pragma once

// Quiltex: the model node, the top node of one modelled object. It owns the
// part tree (its skeleton lists the top-level parts), the build list that is
// the model's edit history, the control points shared by all its patches and
// the surface effect that colours its parts; beside its fields it keeps the
// state derived from them: the flat part list, the patch list, the links, the
// world matrices and the combined render mesh.

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "core/pov_ray.h"
#include "core/values.h"
#include "model/art.h"
#include "model/triangle.h"
#include "nodes/node_class.h"
#include "nurbs/patch_owner.h"

class Effect;
class IndexedFaceSet;
class NurbsLine;
class NurbsPatch;

class Quiltex : public NodeClass<Quiltex, Node, NodeTypeId::Quiltex, 24, refusesElementIndex>,
                public PovRay,
                public PatchOwner {
 public:
  // buildNormals and surfaceNormals only store.
  using BuildNormals = FD<bool, Single>;
  using SurfaceNormals = FD<bool, Single>;
  using MFBuild = FD<Ptr<Node>, Multiple>;

  Quiltex();
  ~Quiltex() override;

  M_<int>* fieldInts() override { return &fieldInts_; }

  // The top-level parts, in skeleton order. Entries that are no part, and parts
  // the last renumbering placed under another part, are passed over.
  template <class Visit>
  void forEachTopPart(Visit visit);

  // --- part numbering, matrices and effects ---
  void rebuildParts();
  void renumberParts();
  void updateWorldMatrices(const Matrix& parent);
  void updateInverseWorldMatrices(const Matrix& left);
  void resetPartTranslationMatrices();
  void updateJointWorldMatrices(M_<Rotation4d>& table);
  void updateJointInverseMatrices(M_<Rotation4d>& table);
  void applyEffectToParts();
  void resolvePartEffects();
  void gatherEffectParts();
  void updatePartWorldCentres();
  void resetPartRotations();
  void snapshotTransform();
  // The model's transform S x R x T, and its inverse T' x R' x S'.
  Matrix transformMatrix() const;
  Matrix inverseTransformMatrix() const;

  // --- triangles, vertex users and links ---
  void rebuildVertexUserLists();
  void validatePartLinks();
  void reportUnreferencedVertices();
  // The part at the flat index, checked.
  Art& flatPart(int index);

  // An old file's link list ("[" point groupStart groupOffset t ... "]")
  // into links; anything but "[" at pos leaves links empty and pos there.
  void readLinks(const String& text, int& pos);

  // --- export ---
  void buildExportTree();
  void numberVertexGroups();

  // --- the patches' shared control points ---
  // Every cpIndex entry of every patch equal to oldIndex takes newIndex.
  ModelControlPoints sharedControlPoints() override { return {cp.value, cw.value}; }
  void replaceCpIndexInPatches(int oldIndex, int newIndex) override;
  // Renumbers the cage-table entries of the patch: new point i is old point map[i].
  void remapCageRunPointIndices(NurbsPatch& patch, const M_<int>& map) override;
  // NurbsPatch::loadPointsFromModel for every patch, last first.
  void loadAllPatchPoints();
  // Pairs each mirrored part with its partner across x = 0.
  void linkMirrorPartners();

  // Field handlers.
  // scale, rotation and translation: the world matrices and their inverses are
  // recomputed from the identity.
  void recomputeWorldMatrices();
  void setBnspe(const bool& on);
  void setXRay(const bool& on);
  void setAutoIn(const bool& on);
  // Toggles control-point animation, whatever the value passed.
  void toggleAnimCP(const bool&);
  void setEffect(const Ptr<Node>& node);

  // Fields, in declaration order.
  FD<float, Single> version{0};
  FD<Vec3<float>, Multiple> cp;
  FD<float, Multiple> cw;
  AfterSet<Quiltex, Vec3<float>, Single, &Quiltex::recomputeWorldMatrices> scale{this, Vec3<float>{1, 1, 1}};
  AfterSet<Quiltex, Rotation, Single, &Quiltex::recomputeWorldMatrices> rotation{this, Rotation{}};
  AfterSet<Quiltex, Vec3<float>, Single, &Quiltex::recomputeWorldMatrices> translation{this,
                                                                                       Vec3<float>{0, 0, 0}};
  FD<bool, Single> track{true};
  FD<int, Single> tesselate{4};
  FD<bool, Single> autoJoin{true};
  FD<bool, Single> autoStitch{true};
  // A new model starts with bnspe off; the reader turns it on for current files.
  OnSet<Quiltex, bool, Single, &Quiltex::setBnspe> bnspe{this};
  OnSet<Quiltex, bool, Single, &Quiltex::setXRay> xRay{this};
  OnSet<Quiltex, bool, Single, &Quiltex::setAutoIn> autoIn{this};
  FD<bool, Single> in;
  OnSet<Quiltex, bool, Single, &Quiltex::toggleAnimCP> animCP{this};
  BuildNormals buildNormals;
  SurfaceNormals surfaceNormals;
  FD<bool, Single> ignoreWireFrame;
  FD<bool, Single> shadow{true};
  FD<int, Multiple> allot;
  FD<int, Multiple> stitchIndex;
  OnSet<Quiltex, Ptr<Node>, Single, &Quiltex::setEffect> effect{this};
  AfterSet<Quiltex, Ptr<Node>, Multiple, &Quiltex::rebuildParts> skeleton{this};
  MFBuild build;

  bool animCPActive = false;
  // The mesh as stored in the file: triples of combined vertex numbers, and
  // pairs (vertex count, patch index).
  M_<int> savedCoordIndex;
  M_<int> savedPatchOwner;
  bool exportTreeBuilt = false;
  Ptr<Node> exportTree;
  // While xRay is on: the shape that draws the model's x-ray lines.
  Ptr<Node> xRayDisplay;
  Ptr<Node> cageDisplay;
  M_<NurbsLine*> nurbsLines;
  Matrix modelMatrix;
  Matrix inverseModelMatrix;
  Ptr<IndexedFaceSet> renderMesh;
  M_<Art*> flatParts;
  M_<Effect*> effects;
  M_<NurbsPatch*> patches;
  M_<Link> links;
  bool meshDirty = false;
  bool transformChanged = false;
  bool aidRefreshPending = false;
  Vec3<float> savedScale{1, 1, 1};
  Rotation savedRotation;
  Vec3<float> savedTranslation;
  // The part the editing commands work on, and an index among its children.
  Art* currentPart = nullptr;
  int currentPartIndex = 0;

 private:
  void placePart(Art& part, Art* parent, const Matrix& parentMatrix, int& flatCounter, int& vertexCounter);
  void forgetStaleCurrentPart();
  M_<int> fieldInts_;
};

// The node as a model, or null when it is none.
Quiltex* asModel(Node* node);

template <class Visit>
void Quiltex::forEachTopPart(Visit visit) {
  for (int i = 0; i < skeleton.value.count; ++i)
    if (Art* part = asPart(skeleton.value.data[i]); part && !part->parentPart) visit(*part);
}
