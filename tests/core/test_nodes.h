#pragma once

// Small node classes for the node, field and scene tests.

#include <vector>

#include "core/node.h"
#include "core/scene.h"

// A leaf node that counts what is asked of it and reports its own destruction.
class LeafNode : public Node, public MField<0> {
 public:
  explicit LeafNode(bool* destroyed = nullptr) : destroyed(destroyed) {}
  ~LeafNode() override {
    if (destroyed) *destroyed = true;
  }
  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 100; }
  void countNodes(M_<Ptr<Node>>& list, int& index, Node* context) override {
    ++counted;
    Node::countNodes(list, index, context);
  }
  void render(Matrix, Vec3<float>) override { ++rendered; }
  void pickTraverse(const PickData& pick) override {
    pickSensors.push_back(pick.sensor);
    if (picks && pick.found) *pick.found = this;
  }

  bool* destroyed;
  int counted = 0;
  int rendered = 0;
  std::vector<Node*> pickSensors;
  // Picking leaves this node as the pick's find.
  bool picks = false;
};

// A leaf that takes itself out of its parent's list in the export walk.
class SelfRemovingNode : public LeafNode {
 public:
  using LeafNode::LeafNode;
  void countNodes(M_<Ptr<Node>>& list, int& index, Node*) override {
    ++counted;
    list.erase(index);
  }
};

// A node with one field of each kind the tests exercise. Every set of `watched`
// is recorded, and every update counted.
class TestNode : public Node, public MField<7> {
 public:
  // A nested field class with an on-set handler, named after its field.
  class Watched : public FD<Rotation, Single> {
   public:
    explicit Watched(TestNode* owner) : owner(owner) {}
    void set(const Rotation& r) override {
      FD<Rotation, Single>::set(r);
      owner->watchedSets.push_back(r.angle);
      if (owner->setLog) owner->setLog->push_back(owner);
    }
    TestNode* owner;
  };

  TestNode() { setFields(&width, &points, &turn, &child, &label, &watched, &count); }
  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return 101; }
  void update() override { ++updates; }

  Node::TSF<float, Single> width{this, 1.5f};
  Node::TMF<Vec3<float>, Multiple> points{this};
  FD<Rotation, Single> turn;
  FD<Ptr<Node>, Single> child;
  FD<String, Single> label;
  Watched watched{this};
  FD<int, Single> count;

  int updates = 0;
  std::vector<float> watchedSets;
  std::vector<TestNode*>* setLog = nullptr;
};

// A grouping node of the standard shape: the four group fields and its children.
class TestGroup : public AGroup, public MField<5> {
 public:
  TestGroup() : AGroup(&children) {
    setFields(&addChildren, &removeChildren, &children, &bboxCenter, &bboxSize);
  }
  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return 102; }

  FD<Ptr<Node>, Multiple> children;
};
