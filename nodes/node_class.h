#pragma once

// The common frame of a node class: its fixed field table, its type id and its
// group element index list (the element of each group of list fields that the
// control panel shows). A node class names these once:
//
//   // type id 21, one field, one element group
//   class Coordinate : public NodeClass<Coordinate, Node, 21, 1, 1> {
//    public:
//     class Point : public BuiltFlagDataList<Vec3<float>> { ... };  // on-change hook
//     Coordinate() { setFields(&point); }                             // table order
//     Point point{this};
//   };
//
// Fields are members in declaration order, each constructed with the value the
// class gives it (normally the declared default); the constructor hands them to
// the table with setFields. A field that reacts to a change is a nested class
// named after the field, derived from its typed field, holding a pointer to its
// owner (or only to the owner's built flag) and overriding Field::set; when a
// shared field class already does exactly that, the nested name is an alias of it.

#include <utility>

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"

// Element-group kinds besides a list of n entries (n >= 1).
// The Node defaults: fieldInt answers 0, setFieldInt does nothing, no list.
constexpr int noElementIndexList = 0;
// fieldInt and setFieldInt refuse by throwing the node (its own class pointer).
constexpr int refusesElementIndex = -1;

template <class Self, class Base, int TypeId, int FieldCount, int ElementGroups = noElementIndexList>
class NodeClass : public Base, public MField<FieldCount> {
 public:
  static constexpr int classTypeId = TypeId;

  template <class... Args>
  explicit NodeClass(Args&&... args) : Base(std::forward<Args>(args)...) {
    if constexpr (ElementGroups > 0) elementIndices.resize(ElementGroups);
  }

  Field* field(int i) override { return this->fieldAt(i); }
  int fieldCount() const override { return FieldCount; }
  int typeId() const override { return TypeId; }

  // An index outside the list throws the list (M_<int>*).
  int fieldInt(int& group) override {
    if constexpr (ElementGroups > 0) return elementIndices[unsigned(group)];
    if constexpr (ElementGroups == refusesElementIndex) throw static_cast<Self*>(this);
    return Base::fieldInt(group);
  }
  void setFieldInt(int& group, int& value) override {
    if constexpr (ElementGroups > 0)
      elementIndices[unsigned(group)] = value;
    else if constexpr (ElementGroups == refusesElementIndex)
      throw static_cast<Self*>(this);
    else
      Base::setFieldInt(group, value);
  }
  M_<int>* fieldInts() override {
    if constexpr (ElementGroups > 0) return &elementIndices;
    return Base::fieldInts();
  }

 protected:
  // One entry per element group, 0 at construction; empty for classes without a list.
  M_<int> elementIndices;
};
