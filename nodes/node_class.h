#pragma once

// The common frame of a node class: its fixed field table (kept once for the class, so a node holds
// none of it: the fields handed to setFields are the node's own members), its type id and its
// group element index list (the element of each group of list fields that the
// control panel shows). A node class names these once:
//
//   // four fields, refuses element indices
//   class Brush : public NodeClass<Brush, Node, NodeTypeId::Brush, 4, refusesElementIndex> {
//    public:
//     Brush() { setFields(&fade, &opacity, &radius, &smudge); }  // table order
//     void radiusChanged();                                   // radius's handler
//     FD<float, Single> fade{0.5f};
//     FD<float, Single> opacity{1};
//     AfterSet<Brush, float, Single, &Brush::radiusChanged> radius{this, 0.2f};
//     FD<bool, Single> smudge;
//   };
//
// Fields are members in declaration order, each constructed with the value the
// class gives it (normally the declared default); the constructor hands them to
// the table with setFields. A field that reacts to a change names the member
// function of its node that handles it, declared above the field (see
// core/on_set_field.h): OnSet hands the handler each new value and lets it
// decide what the field keeps, AfterSet stores the value and then calls it. A
// field that only marks the node's render data stale is one of the classes of
// nodes/built_flag_fields.h, given the node's built flag. A nested field class
// is left only where the field carries state of its own.

#include <type_traits>
#include <utility>

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"

// Element-group kinds besides a list of n entries (n >= 1).
// The Node defaults: fieldInt answers 0, setFieldInt does nothing, no list.
constexpr int noElementIndexList = 0;
// fieldInt and setFieldInt refuse by throwing the node (its own class pointer).
constexpr int refusesElementIndex = -1;

// What a class without a list of its own holds in place of one: nothing.
struct NoElementIndices {};

template <class Self, class Base, NodeTypeId TypeId, int FieldCount, int ElementGroups = noElementIndexList>
class NodeClass : public Base, public MField<FieldCount, Self> {
 public:
  static constexpr int classTypeId = int(TypeId);

  template <class... Args>
  explicit NodeClass(Args&&... args) : Base(std::forward<Args>(args)...) {
    if constexpr (ElementGroups > 0) elementIndices.resize(ElementGroups);
  }

  Field* field(int i) override { return this->fieldAt(i); }
  int fieldCount() const override { return FieldCount; }
  int typeId() const override { return classTypeId; }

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
  // One entry per element group, 0 at construction; classes without a list hold none.
  [[no_unique_address]] std::conditional_t<(ElementGroups > 0), M_<int>, NoElementIndices> elementIndices;
};
