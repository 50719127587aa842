#pragma once

// Node: the base of every object in a scene. It gives each node a DEF name, two
// editor flags, an intrusive reference count and a fixed set of virtual
// operations through which the rest of the program reads, writes, draws, picks,
// traverses and edits nodes without knowing their classes.
//
// A node's data lives in field objects reached through its class's field table
// (MField<N>, or a table built at run time); the table's order is the order of
// the node type's field declarations, so a field index means the same thing to
// the reader, the writers, the control panel and the script compiler.
//
// Routes: a node keeps the fields whose route lists name it, and when it is
// destroyed it removes those records, so no event ever reaches a deleted node.

#include <memory>
#include <vector>

#include "core/update_after_field_set.h"
#include "core/array.h"
#include "core/field.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "core/string.h"
#include "core/values.h"
#include "core/pick_data.h"

class Effect;
class Properties;

class Node {
 public:
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node();

  // The Properties list of the node's type (flags and hints of every field).
  virtual M_<Properties>& properties();
  // Declaration i of that list; an index outside it throws the list.
  Properties& propertiesAt(int i);

  // Draws the node with the given world matrix and scale.
  virtual void render(Matrix world, Vec3<float> scale);

  // Append the node as classic scene text, X3D XML, or C++ construction code.
  // passThrough is non-zero for the first node of a new output. containerField
  // names the field that holds the node in XML; null when none is given.
  // sceneio/write_node.h has the pieces a class composes its own text from.
  virtual void writeVrml(String& out, int passThrough);
  virtual void writeX3dXml(String& out, int passThrough, const char* containerField);
  virtual void writeCpp(String& out, int passThrough);

  // The side exports (core/pov_ray.h): a POV-Ray scene, Wavefront OBJ and mesh arrays. world carries
  // the transforms of the enclosing grouping nodes and normal only their rotations.
  virtual void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal);
  virtual void writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                        Matrix normal);
  virtual void writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world, Matrix normal);

  // Field i of the class's table; an index outside it throws the table.
  virtual Field* field(int i) = 0;

  // The table index of one of the node's own fields (the object, not its value).
  // A field the node does not own throws UnsupportedOperation.
  virtual int fieldIndex(const Field* f);

  // Recomputes whatever the class derives from its fields.
  virtual void update();

  // After a field set and the update: a build refreshes the patches it generated (Build); every
  // other node has nothing more to do.
  virtual void refreshGeneratedPatches() {}

  // Reads the node body of the scene language from text at pos.
  virtual void readBody(const String& text, int& pos);

  // Reads a member function met as "void" in the body; classes without member
  // functions throw UnsupportedOperation.
  virtual void readMemberFunction(const String& text, int& pos, Node* context);

  // The group element index list: the current element of each group of list
  // fields that the control panel pages together. Node has no list.
  virtual int fieldInt(int& group);
  virtual void setFieldInt(int& group, int& value);
  virtual M_<int>* fieldInts();

  virtual void rebuildModels();
  virtual void pickTraverse(const PickData& pick);

  // Turns a rotation given in the frame of the node's parent into the node's
  // own frame: nodes with a rotation of their own replace it by the inverse of
  // theirs followed by the given one; Node leaves it.
  virtual void toLocalRotation(Rotation& rotation);

  virtual void resetTransforms();

  // The preparation walk of an export's copy (also spelt convertForExport). Each node either stays
  // and adds one to parentIndex, or changes parentList at its own index (removes
  // itself, or puts other nodes in its place) and leaves parentIndex pointing at
  // the next node to visit.
  virtual void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context);

  virtual int fieldCount() const = 0;
  virtual int typeId() const = 0;

  // Assigns every field from the same-class source with Field::assign (so the
  // on-set hooks of single fields run), takes the collapsed flag, then update().
  void copyFieldValues(Node& source);

  // The same copy without any hook and without update().
  void copyFieldValuesQuiet(Node& source);

  // Whether any field of this node has a route record whose target is other.
  bool hasRouteTo(const Node* other);

  // What a generic node-owned field runs after a set: the node's update, and
  // for a build node the refresh of the patches it generated.
  void updateAfterFieldSet() { updateNodeAfterFieldSet(this); }

  // Generic node-owned fields: setting them (or a list's length) updates the owner node.
  template <class T, class K>
  requires std::is_same_v<K, Single>
  using TSF = AfterSet<Node, T, Single, &Node::updateAfterFieldSet>;
  template <class T, class K>
  class TMF;

  String name;
  // Removes route number n of the node, counting the routes of its fields in field order and, within
  // a field, in list order; a node with fewer routes throws the node (edits/geometry_helpers.cpp).
  void removeRouteAt(int n);

  // 1 while the node's row is collapsed in the scene tree.
  unsigned char collapsed = 0;
  // 0 when the data the renderer derives from the node must be rebuilt.
  unsigned char built = 0;
  // The number of the scene tree's last rebuild that listed the node (ui/scene_tree_row_index.h): a
  // hint that lets the rebuild tell a node met for the first time without a look-up.
  unsigned short sceneTreeWalk = 0;
  // Number of Ptr<Node> holders; the node is deleted when it drops to 0.
  int refCount = 0;

 private:
  friend class Field;
  void noteRouteSource(Field* source);
  void forgetRouteSource(Field* source);
  // The fields whose route lists name this node are kept beside it (core/field.cpp), since most
  // nodes are never routed to; a node going away takes their records that name it.
  void dropRoutesHere();
};

void addReference(Node* node);
void dropReference(Node* node);

// A list field that updates its owner node after every set or length change.
template <class T>
class Node::TMF<T, Multiple> : public AfterSetOrResize<Node, T, &Node::updateAfterFieldSet> {
 public:
  using AfterSetOrResize<Node, T, &Node::updateAfterFieldSet>::AfterSetOrResize;

  // Makes the list hold just the given node, then updates the owner.
  void setSingleAndRefresh(Node* node) requires std::is_same_v<T, Ptr<Node>> {
    this->value.resize(1);
    this->value[0] = node;
    this->owner->updateAfterFieldSet();
  }
};

// A node field that runs its owner's update whenever it is set; copying into it
// empties it. Owner is the node class that holds the field.
template <class T>
class STSFNode : public FD<Ptr<Node>, Single> {
 public:
  explicit STSFNode(T* owner) : owner(owner) {}

  void set(const Ptr<Node>& node) override {
    value = node;
    owner->update();
  }

  void copyFrom(const FD<Ptr<Node>, Single>*) override {
    value.release();
    owner->update();
  }

  T* owner;
};
