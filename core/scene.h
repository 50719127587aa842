#pragma once

// The root of a scene and the grouping base of nodes with children.
//
// Progenitor is the interface through which any code asks a node for its
// children without knowing its class. AGroup gives grouping nodes the standard
// grouping fields and passes the scene traversals on to their children. Scene is
// the root of a loaded model file: its children, the file's version, the editor
// state saved with the file, the tool nodes of the scene and the current view.

#include <cstdint>

#include "core/download.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/pov_ray.h"

class Progenitor {
 public:
  explicit Progenitor(FD<Ptr<Node>, Multiple>* childrenField) : childrenField(childrenField) {}

  // The class's own children field.
  FD<Ptr<Node>, Multiple>* childrenField;

 protected:
  // Found from a node by dynamic_cast, and deleted only as the node: a node holds no second table of
  // virtual functions for it.
  ~Progenitor() = default;
};

// Each traversal walks the children from the first to the last, reading the
// list's count again after every child, so a child that removes itself or adds
// nodes changes what the walk sees next. Empty entries are passed over.
class AGroup : public Node, public Progenitor {
 public:
  // childrenField: the derived class's own children field.
  explicit AGroup(FD<Ptr<Node>, Multiple>* childrenField);

  void render(Matrix world, Vec3<float> scale) override;
  void rebuildModels() override;
  // Unless the pick has already found a node: each child, first to last, picks with the same
  // matrices and the group's own TouchSensor; a child's pick that finds a node ends the walk.
  void pickTraverse(const PickData& pick) override;
  // The group's TouchSensor child (the first), or none.
  Node* touchSensor();
  void resetTransforms() override;
  // Visits the children with a loop index of the group's own, then counts itself.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  // Joint and group classes of a humanoid attach it here; AGroup does nothing.
  virtual void attachHumanoid(Node* humanoid);

  FD<Ptr<Node>, Multiple> addChildren;
  FD<Ptr<Node>, Multiple> removeChildren;
  FD<Vec3<float>, Single> bboxCenter;
  FD<Vec3<float>, Single> bboxSize{Vec3<float>{-1, -1, -1}};

 protected:
  // The countNodes walk over the children alone, without counting the group.
  void countChildren(Node* context);

 private:
  template <class Visit>
  void forEachChild(Visit visit);
};

// The editor view that undo snapshots keep with the scene.
struct SceneViewState {
  int mode;
  float zoom;
  Vec3<float> center;
  Rotation orientation;
};

class Scene : public AGroup, public Download, public PovRay, public MField<16> {
 public:
  static constexpr int classTypeId = int(NodeTypeId::Scene);

  Scene();

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return classTypeId; }

  // A Scene has no group element index list: both slots throw the scene.
  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;

  // Empties the script runtime's binding list, then walks the children. The
  // root has no parent index to advance.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  // A Scene met inside the scene draws its children through its own view.
  void render(Matrix world, Vec3<float> scale) override;

  // The side exports (sceneio/pov_ray_scene.cpp, sceneio/obj_export.cpp,
  // sceneio/mesh_arrays.cpp): the children, and for POV-Ray then the editor
  // camera's #declares; OBJ and mesh arrays are written as the editor view
  // shows the scene.
  void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) override;
  void writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                Matrix normal) override;
  void writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world, Matrix normal) override;

  SceneViewState viewState() const;
  // Sets the mode through its field's set, the zoom into all three components of
  // the view scale, and the centre and orientation; nothing is checked or redrawn.
  void setViewState(int newMode, float zoom, Vec3<float> center, Rotation orientation);

  // Fields, in the order of the type's declarations.
  FD<float, Single> version;
  FD<Color3f, Single> backgroundColor{Color3f{0, 0, 0}};
  FD<Color3f, Single> scene3DFontColor{Color3f{1, 1, 0}};
  // The editor's mode and display bits.
  FD<int, Single> mode{0x1012001};
  FD<int, Single> selLine;
  FD<int, Single> scroll;
  FD<int, Multiple> collapse;
  FD<int, Multiple> wOpen;
  FD<Vec2<float>, Multiple> wPos;
  FD<Vec2<float>, Multiple> wSize;
  FD<Ptr<Node>, Single> grid;
  FD<Ptr<Node>, Single> exportMovie;
  FD<Ptr<Node>, Single> exportVrmlX3d;
  FD<Ptr<Node>, Single> brush;
  FD<Ptr<Node>, Single> fill;
  FD<Ptr<Node>, Multiple> children;

  // State of a world being fetched by URL: the transfer handle and three words.
  void* downloadHandle = nullptr;
  std::intptr_t downloadWords[3] = {};
  // The vertical angle of the 3D view's perspective projection, just below pi/4.
  float fieldOfView = 0.785398f;
  // Its x is the zoom.
  Vec3<float> viewScale{1, 1, 1};
  Rotation viewOrientation;
  Vec3<float> viewCenter;
  // The address of a world opened by URL.
  String url;
  unsigned char downloadByte = 0;
};
