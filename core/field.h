#pragma once

// Fields: every piece of a node's data is a field object holding a value of one
// of the scene language's 22 field types. The list of routes that leave it and
// the flag that marks a link by IS to a prototype interface field are kept
// beside the field, for the few fields that have them.
//
// [SECTION] Type codes
// [SECTION] Route records
// [SECTION] Field, the untyped interface
// [SECTION] FD<T,Single> and FD<T,Multiple>
// [SECTION] Field tables of node classes
//
// Bookkeeping shared by all types (route list, IS-link flag, route propagation
// rules) lives once in Field and the two FD templates. The text forms of values
// are implemented per type by FieldReader<T,K> (core/field_read.cpp) and
// FieldWriter<T,K> (core/field_write.cpp); the FD templates forward to them.

#include <cstdint>
#include <limits>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/field_type_code.h"
#include "core/field_value_types.h"
#include "core/ptr.h"
#include "core/string.h"
#include "core/unsupported_operation.h"
#include "core/values.h"

class Node;
class Field;
class ControlPanel;
class Button;

// ---------------------------------------------------------------------------
// [SECTION] Type codes
// ---------------------------------------------------------------------------

// Tags that pick the single-value or the list form of a field template.
struct Single {};
struct Multiple {};

// The single type code of each value type a field can hold.
template <class T>
consteval FieldTypeCode singleFieldTypeCode() {
  if constexpr (std::is_same_v<T, bool>)
    return SFBool;
  else if constexpr (std::is_same_v<T, Color3f>)
    return SFColor;
  else if constexpr (std::is_same_v<T, float>)
    return SFFloat;
  else if constexpr (std::is_same_v<T, Image>)
    return SFImage;
  else if constexpr (std::is_same_v<T, int>)
    return SFInt32;
  else if constexpr (std::is_same_v<T, Ptr<Node>>)
    return SFNode;
  else if constexpr (std::is_same_v<T, Rotation>)
    return SFRotation;
  else if constexpr (std::is_same_v<T, String>)
    return SFString;
  else if constexpr (std::is_same_v<T, double>)
    return SFTime;
  else if constexpr (std::is_same_v<T, Vec2<float>>)
    return SFVec2f;
  else if constexpr (std::is_same_v<T, Vec3<float>>)
    return SFVec3f;
  else
    static_assert(sizeof(T) == 0, "no field type holds this value type");
}

template <class T, class K>
consteval FieldTypeCode fieldTypeCode() {
  if constexpr (std::is_same_v<K, Single>)
    return singleFieldTypeCode<T>();
  else
    return FieldTypeCode(singleFieldTypeCode<T>() + listTypeCodeOffset);
}

// ---------------------------------------------------------------------------
// [SECTION] Route records
// ---------------------------------------------------------------------------

// One receiver of a field's events. The record does not keep its target alive;
// instead a node that is destroyed removes every record that names it (see
// Node), so a record never outlives its target.
struct S_Route {
  Node* targetNode = nullptr;
  int targetIndex = 0;
  Field* targetField = nullptr;
};

// Thrown when a route or IS link, or an assignment between fields, would join
// two fields of different types. The scene reader reports it as an error of the
// ROUTE or IS statement.
struct FieldTypeMismatch {
  const Field* source;
  const Field* target;
};

// ---------------------------------------------------------------------------
// [SECTION] Field, the untyped interface
// ---------------------------------------------------------------------------

// The interface through which the reader, the writers, the control panel and the
// script compiler use a field without knowing its type. The order of the
// operations follows the field's published interface.
//
// A field object holds its value alone: its routes, its IS-link flag and the flag raised while it
// passes an event on are kept beside it (core/field.cpp), since most fields of a scene have none.
class Field {
 public:
  Field() = default;
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;
  virtual ~Field();

  virtual int typeCode() const = 0;
  // The name of the field's type ("SFBool" .. "MFVec3f").
  String typeName() const;
  // Whether the field is linked by IS to a prototype interface field.
  bool isLinked() const;
  void setLinked(bool linked);

  // Reads the value from scene text at pos and stores it without the on-set hook.
  virtual void parseValue(const String& text, int& pos) = 0;

  // Appends one receiver to the route list (duplicates allowed). A target field
  // of another type is refused with FieldTypeMismatch and nothing is recorded.
  void addRouteRecord(const S_Route& record);

  virtual void writeCppValue(String& out) const = 0;
  virtual void setLength(int n) = 0;
  virtual int length() const = 0;
  virtual void* valuePtr() = 0;
  virtual void writeValueIfDifferent(String& out, const Field& reference, int passThrough) const = 0;
  virtual void writeValue(String& out) const = 0;
  virtual void writeCppAssignIfDifferent(String& out, const String& target, const Field& reference,
                                         int passThrough) const = 0;

  // Links this field of ownNode by IS to interfaceField of interfaceNode: the
  // interface field gets a route record naming this field, and this field's
  // IS-link flag is raised. Fails as Node::fieldIndex does when either field is
  // not its node's own, and with FieldTypeMismatch when the types differ.
  void addRoute(Node* ownNode, Node* interfaceNode, Field* interfaceField);

  // Whether a record of the route list names the given target field.
  bool hasRoute(const Field* target) const;

  // The route list; records are added only through addRouteRecord and addRoute.
  const M_<S_Route>* routes() const;
  // Whether any field at all has a route record (IS links included): when none has, a pass over a
  // scene to find its routes can be left out.
  static bool anyRoutes();

  // The index a list access refused when the field was thrown for it, cleared as it is read. It is
  // kept beside the field, not in it (the last refusal only), so that fields grow by nothing.
  static constexpr int kNoRefusedIndex = std::numeric_limits<int>::min();
  int takeRefusedIndex();

  virtual int skipValue(const String& text, int pos) = 0;

  // Takes the value of another field of the same type; see the FD templates for
  // whether the on-set hook runs. A field of another type throws FieldTypeMismatch.
  virtual void assign(const Field& other) = 0;

  // The control-panel button that edits the field.
  virtual Button* newButton(ControlPanel& panel);

  virtual void parseAppend(const String& text) = 0;
  virtual void duplicateLast() = 0;

  // Drops every record whose target is the given node (the node is going away).
  void removeRoutesTo(const Node* target);
  // Drops record i (later records move down); an index outside the list throws the list.
  void removeRouteRecord(int i);
  // Every record whose target is from names the same field of to instead (a node replaced by
  // another of the same fields).
  void retargetRoutes(Node* from, Node* to);

 protected:
  // Notes element i as the one a list access refused (takeRefusedIndex answers it).
  void noteRefusedIndex(int i);
};

// Copies the value of source into destination when both are fields of the same
// type, with the plain assignment of the value (a shared node reference, a
// shared text, the list assignment): no on-set hook runs and no route is copied.
// Fields of different types are left unchanged.
void copyFieldValue(const Field& source, Field& destination);

// ---------------------------------------------------------------------------
// [SECTION] FD<T,Single> and FD<T,Multiple>
// ---------------------------------------------------------------------------

template <class T, class K>
class FD;

// The text forms of field values, one implementation per field class. Reading
// and list editing are defined in core/field_read.cpp, writing in
// core/field_write.cpp.
template <class T, class K>
struct FieldReader {
  static void parseValue(FD<T, K>& field, const String& text, int& pos);
  static int skipValue(FD<T, K>& field, const String& text, int pos);
  static void parseAppend(FD<T, K>& field, const String& text);
  static void duplicateLast(FD<T, K>& field);
  static void setLength(FD<T, K>& field, int n);
  static int length(const FD<T, K>& field);
};

template <class T, class K>
struct FieldWriter {
  static void writeValue(const FD<T, K>& field, String& out);
  static void writeValueIfDifferent(const FD<T, K>& field, String& out, const Field& reference,
                                    int passThrough);
  static void writeCppValue(const FD<T, K>& field, String& out);
  static void writeCppAssignIfDifferent(const FD<T, K>& field, String& out, const String& target,
                                        const Field& reference, int passThrough);
};

// The text operations, the same for both forms: forwarded to the type's reader
// and writer.
template <class T, class K>
class FieldOfType : public Field {
 public:
  using Value = T;
  using Form = K;

  int typeCode() const override { return fieldTypeCode<T, K>(); }

  void parseValue(const String& text, int& pos) override { FieldReader<T, K>::parseValue(self(), text, pos); }
  int skipValue(const String& text, int pos) override {
    return FieldReader<T, K>::skipValue(self(), text, pos);
  }
  void parseAppend(const String& text) override { FieldReader<T, K>::parseAppend(self(), text); }
  void duplicateLast() override { FieldReader<T, K>::duplicateLast(self()); }
  void setLength(int n) override { FieldReader<T, K>::setLength(self(), n); }
  int length() const override { return FieldReader<T, K>::length(self()); }

  void writeValue(String& out) const override { FieldWriter<T, K>::writeValue(self(), out); }
  void writeValueIfDifferent(String& out, const Field& reference, int passThrough) const override {
    FieldWriter<T, K>::writeValueIfDifferent(self(), out, reference, passThrough);
  }
  void writeCppValue(String& out) const override { FieldWriter<T, K>::writeCppValue(self(), out); }
  void writeCppAssignIfDifferent(String& out, const String& target, const Field& reference,
                                 int passThrough) const override {
    FieldWriter<T, K>::writeCppAssignIfDifferent(self(), out, target, reference, passThrough);
  }

 private:
  FD<T, K>& self() { return static_cast<FD<T, K>&>(*this); }
  const FD<T, K>& self() const { return static_cast<const FD<T, K>&>(*this); }
};

// A field holding one value of type T.
template <class T>
class FD<T, Single> : public FieldOfType<T, Single> {
 public:
  T value{};

  FD() = default;
  explicit FD(const T& initial) : value(initial) {}

  void* valuePtr() override { return &value; }

  // Stores a new value; the on-set hook that derived field classes override.
  // SFRotation passes the rotation on along its own routes, from the last record
  // to the first; SFImage holds no data and ignores it.
  virtual void set(const T& newValue);

  // Takes the value of source without any hook (SFRotation again passes it on).
  // SFNode only accepts no source, which empties it; any source throws the field.
  virtual void copyFrom(const FD* source);

  // Stores the value through set, so a derived class's hook runs.
  void assign(const Field& other) override;

  // An event: sets this field, then every field its routes name, in record order.
  // Targets do not pass the event further (SFRotation's own set aside).
  void setAndRoute(const T& newValue);
};

// A field holding a list of values of type T.
template <class T>
class FD<T, Multiple> : public FieldOfType<T, Multiple> {
 public:
  M_<T> value;

  FD() = default;
  // The list takes the initial array's elements, with twice their count as capacity.
  explicit FD(const M_<T>& initial) : value(initial, typename M_<T>::DoublingCopy{}) {}

  void* valuePtr() override { return &value; }

  // Element i; an index outside the list throws the field, noting the index.
  T& at(int i) {
    if (unsigned(i) >= unsigned(value.count)) throw refusing(i);
    return value.data[i];
  }
  // The field, noting element i as the one refused, ready to be thrown: `throw list.refusing(i);`.
  FD* refusing(int i) {
    this->noteRefusedIndex(i);
    return this;
  }

  // Stores a new list; the on-set hook that derived field classes override.
  virtual void set(const M_<T>& newValue);
  // Takes the list of source without any hook.
  virtual void copyFrom(const FD* source);
  // Appends one element.
  virtual void append(const T& element);

  // Copies the other list without the on-set hook.
  void assign(const Field& other) override;

  void setAndRoute(const M_<T>& newValue);
};

#define QUILTEX_DECLARE_FIELDS_OF(T)   \
  extern template class FD<T, Single>; \
  extern template class FD<T, Multiple>;
FOR_EACH_FIELD_VALUE_TYPE(QUILTEX_DECLARE_FIELDS_OF)
#undef QUILTEX_DECLARE_FIELDS_OF

// ---------------------------------------------------------------------------
// [SECTION] Field tables of node classes
// ---------------------------------------------------------------------------

// The fixed field table of a node class with N fields: entry i is the class's
// field object for declaration i of its node type. A node class derives from it
// and answers Node::field and Node::fieldCount from it.
//
// With an Owner class the table is kept once for the class, as the place of each field relative to
// the table, so a node holds none of it; the fields must then be members of the node itself (see
// NodeClass). Without one every node holds its own N entries.
template <int N, class Owner = void>
class MField {
 public:
  static constexpr int size = N;

  // Entry i; an index outside the table (compared unsigned) throws the table.
  Field* fieldAt(int i) const {
    if (unsigned(i) >= unsigned(N)) throw this;
    return fields[i];
  }

  // Stores all N entries in declaration order.
  template <class... F>
  requires(sizeof...(F) == N) void setFields(F*... entries) {
    setFieldArray({static_cast<Field*>(entries)...});
  }

 private:
  void setFieldArray(std::initializer_list<Field*> entries) {
    int i = 0;
    for (Field* f : entries) fields[i++] = f;
  }
  Field* fields[N] = {};
};

// The table of a node class without fields.
template <>
class MField<0> {
 public:
  static constexpr int size = 0;
  Field* fieldAt(int) const { throw this; }
};

// Thrown by a class-wide table when a node hands it fields that do not lie where the first node of
// its class had them (a field outside the node, or another class of the same node type).
struct FieldTableMismatch {};

// The places of the fields of each node class, relative to its table, by node type id: program
// wiring, made by the first node of each class and the same in every run. The class is noted beside
// its places, so that another class of the same type cannot take them.
struct ClassFieldPlaces {
  std::vector<std::vector<std::int32_t>> places;
  std::vector<const std::type_info*> owners;

  // Records the places of owner's fields under typeId, or checks them against the recorded ones.
  void note(int typeId, const std::type_info& owner, const std::int32_t* offsets, int n);
};
extern ClassFieldPlaces g_classFieldPlaces;

template <int N, class Owner>
requires(!std::is_void_v<Owner>) class MField<N, Owner> {
 public:
  static constexpr int size = N;

  // Entry i; an index outside the table throws the table's address as every table of N entries
  // does (const MField<N>*), so a handler catches one type whichever way the class keeps it.
  Field* fieldAt(int i) const {
    if (unsigned(i) >= unsigned(N)) throw reinterpret_cast<const MField<N>*>(this);
    const std::int32_t offset = g_classFieldPlaces.places[std::size_t(Owner::classTypeId)][std::size_t(i)];
    return reinterpret_cast<Field*>(const_cast<char*>(base()) + offset);
  }

  template <class... F>
  requires(sizeof...(F) == N) void setFields(F*... entries) {
    if constexpr (N > 0) setFieldArray({static_cast<Field*>(entries)...});
  }

 private:
  const char* base() const { return reinterpret_cast<const char*>(this); }

  // Every field must be a member of the node itself. This runs in the constructor of a base of the
  // owner, before the owner's own construction starts: the cast to the owner only moves the address
  // by the fixed offset of this table within it (the vptr check would see the base's type there).
  __attribute__((no_sanitize("vptr"))) void setFieldArray(std::initializer_list<Field*> entries) {
    const char* ownerStart = reinterpret_cast<const char*>(static_cast<const Owner*>(this));
    std::int32_t offsets[N];
    int i = 0;
    for (Field* f : entries) {
      const char* place = reinterpret_cast<const char*>(f);
      if (place < ownerStart || place >= ownerStart + sizeof(Owner)) throw FieldTableMismatch{};
      offsets[i++] = std::int32_t(place - base());
    }
    g_classFieldPlaces.note(Owner::classTypeId, typeid(Owner), offsets, N);
  }
};
