#pragma once

// Fields whose changes their owner node handles. A node class declares such a
// field in one line, naming the owner's member function that handles it:
//
//   OnSet<Viewpoint, bool, Single, &Viewpoint::setLive> live{this};
//   AfterSet<Brush, float, Single, &Brush::radiusChanged> radius{this, 0.2f};
//
// OnSet hands every new value to the handler, which decides what the field
// keeps: the value as given, another one, or none at all (a push button).
// AfterSet stores the value, then calls the handler, which takes no argument.
// AfterSetOrResize is the list form of AfterSet that also calls the handler
// after a length change.
//
// The handler must be declared above the field. The second constructor
// argument, where given, is the field's initial value; it does not run the
// handler.
//
// Only set (and setLength where named) reach the handler. Field::assign of a
// single field goes through set and so runs it too; copyFrom, append and the
// assign of a list field keep the plain FD behaviour.

#include <type_traits>

#include "core/array.h"
#include "core/field.h"

// What set of FD<T, Kind> takes: one T, or for a list the whole M_<T>.
template <class T, class Kind>
using FieldValue = std::conditional_t<std::is_same_v<Kind, Multiple>, M_<T>, T>;

// The owner pointer and the constructors that all handler fields share.
template <class Owner, class T, class Kind>
class OwnedField : public FD<T, Kind> {
 public:
  explicit OwnedField(Owner* owner) : owner(owner) {}
  OwnedField(Owner* owner, const FieldValue<T, Kind>& initial) : FD<T, Kind>(initial), owner(owner) {}

  Owner* owner;
};

template <class Owner, class T, class Kind, void (Owner::*Handler)(const FieldValue<T, Kind>&)>
class OnSet : public OwnedField<Owner, T, Kind> {
 public:
  using OwnedField<Owner, T, Kind>::OwnedField;

  void set(const FieldValue<T, Kind>& newValue) override { (this->owner->*Handler)(newValue); }
};

// The value is stored by plain assignment: unlike FD<Rotation, Single>::set, a
// rotation is not passed on along the field's routes.
template <class Owner, class T, class Kind, void (Owner::*Handler)()>
class AfterSet : public OwnedField<Owner, T, Kind> {
 public:
  using OwnedField<Owner, T, Kind>::OwnedField;

  void set(const FieldValue<T, Kind>& newValue) override {
    this->value = newValue;
    (this->owner->*Handler)();
  }
};

// A list field whose set and append both go to the owner: set hands the handler
// the new list, append the one new element; each handler decides what is kept.
template <class Owner, class T, void (Owner::*SetHandler)(const M_<T>&),
          void (Owner::*AppendHandler)(const T&)>
class OnSetOrAppend : public OnSet<Owner, T, Multiple, SetHandler> {
 public:
  using OnSet<Owner, T, Multiple, SetHandler>::OnSet;

  void append(const T& element) override { (this->owner->*AppendHandler)(element); }
};

// A length change resizes the list (new elements value-initialised) and then
// calls the handler.
template <class Owner, class T, void (Owner::*Handler)()>
class AfterSetOrResize : public AfterSet<Owner, T, Multiple, Handler> {
 public:
  using AfterSet<Owner, T, Multiple, Handler>::AfterSet;

  void setLength(int n) override {
    this->value.resize(n);
    (this->owner->*Handler)();
  }
};
