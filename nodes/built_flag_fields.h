#pragma once

// Field classes that tell the renderer a node's device data is stale: each holds
// a pointer to its owner's built flag (Node::built) and clears it after the
// operations named below, so the next frame rebuilds whatever uses the node.
// A nested field class that adds nothing but its name is an alias of one of
// these (VertexGeometry::Solid); one that also keeps its owner derives from it
// (Coordinate::Point).

#include "core/field.h"
#include "core/node.h"

// A single value whose set stores the value and clears the flag.
template <class T>
class BuiltFlagSingle : public FD<T, Single> {
 public:
  explicit BuiltFlagSingle(unsigned char* built, const T& initial = T{})
      : FD<T, Single>(initial), built(built) {}

  void set(const T& newValue) override {
    FD<T, Single>::set(newValue);
    *built = 0;
  }

  unsigned char* built;
};

// A single value whose set and copy both clear the flag.
template <class T>
class BuiltFlagSingleCopy : public BuiltFlagSingle<T> {
 public:
  using BuiltFlagSingle<T>::BuiltFlagSingle;

  void copyFrom(const FD<T, Single>* source) override {
    FD<T, Single>::copyFrom(source);
    *this->built = 0;
  }
};

// A node reference whose set clears the flag and whose copy is a reset: without
// a source it empties the field and clears the flag, with one it throws its own
// value (Ptr<Node>*) and changes nothing.
class SFNodeRender : public FD<Ptr<Node>, Single> {
 public:
  explicit SFNodeRender(unsigned char* built) : built(built) {}

  void set(const Ptr<Node>& node) override;
  void copyFrom(const FD<Ptr<Node>, Single>* source) override;

  unsigned char* built;
};

// A list whose set and length change clear the flag; assign, copyFrom and append
// keep the plain behaviour and leave the flag alone.
template <class T>
class BuiltFlagList : public FD<T, Multiple> {
 public:
  explicit BuiltFlagList(unsigned char* built) : built(built) {}

  void set(const M_<T>& newValue) override {
    FD<T, Multiple>::set(newValue);
    *built = 0;
  }
  void setLength(int n) override {
    FD<T, Multiple>::setLength(n);
    *built = 0;
  }

  unsigned char* built;
};

// A list of per-vertex data: every operation that changes the whole list or its
// length clears the flag (set, setLength, assign, copyFrom, append).
template <class T>
class BuiltFlagDataList : public BuiltFlagList<T> {
 public:
  using BuiltFlagList<T>::BuiltFlagList;

  void assign(const Field& other) override {
    FD<T, Multiple>::assign(other);
    *this->built = 0;
  }
  void copyFrom(const FD<T, Multiple>* source) override {
    FD<T, Multiple>::copyFrom(source);
    *this->built = 0;
  }
  void append(const T& element) override {
    FD<T, Multiple>::append(element);
    *this->built = 0;
  }
};
