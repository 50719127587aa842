#include "core/field.h"

#include "core/editor_state.h"
#include "core/layer_operations.h"
#include "core/node.h"

// ---------------------------------------------------------------------------
// Field: routes and IS links
// ---------------------------------------------------------------------------

Field::~Field() {
  for (const S_Route& record : routeList.get())
    if (record.targetNode) record.targetNode->forgetRouteSource(this);
}

// The editors live with the control panel (ui/field_button.cpp).
// The last list access a field refused (editor state): which field, and the index.
struct FieldRefusal {
  const Field* field = nullptr;
  int index = Field::kNoRefusedIndex;
};
FieldRefusal g_fieldRefusal;
EDITOR_STATE(g_fieldRefusal)

void Field::noteRefusedIndex(int i) {
  g_fieldRefusal = {this, i};
}

int Field::takeRefusedIndex() {
  const int index = g_fieldRefusal.field == this ? g_fieldRefusal.index : kNoRefusedIndex;
  g_fieldRefusal = {};
  return index;
}

Button* Field::newButton(ControlPanel& panel) {
  return layerOperation(g_layerOperations.newFieldButton)(*this, panel);
}

void Field::addRouteRecord(const S_Route& record) {
  if (!record.targetField || record.targetField->typeCode() != typeCode())
    throw FieldTypeMismatch{this, record.targetField};
  routeList.edit().append(record);
  if (record.targetNode) record.targetNode->noteRouteSource(this);
}

void Field::addRoute(Node* ownNode, Node* interfaceNode, Field* interfaceField) {
  int own = ownNode->fieldIndex(this);
  int linked = interfaceNode->fieldIndex(interfaceField);
  interfaceNode->field(linked)->addRouteRecord({ownNode, own, ownNode->field(own)});
  setLinked(true);
}

void Field::retargetRoutes(Node* from, Node* to) {
  if (routeList.get().count == 0) return;
  bool moved = false;
  for (S_Route& record : routeList.edit()) {
    if (record.targetNode != from) continue;
    record.targetNode = to;
    record.targetField = to->field(record.targetIndex);
    moved = true;
  }
  if (!moved) return;
  from->forgetRouteSource(this);
  to->noteRouteSource(this);
}

bool Field::hasRoute(const Field* target) const {
  const M_<S_Route>& records = routeList.get();
  for (int i = records.count - 1; i >= 0; --i)
    if (records.data[i].targetField == target) return true;
  return false;
}

void Field::removeRoutesTo(const Node* target) {
  if (routeList.get().count == 0) return;
  M_<S_Route>& records = routeList.edit();
  for (int i = records.count - 1; i >= 0; --i)
    if (records.data[i].targetNode == target) records.erase(i);
}

void Field::removeRouteRecord(int i) {
  M_<S_Route>& records = routeList.edit();
  if (i < 0 || i >= records.count) throw &records;
  Node* target = records.data[i].targetNode;
  records.erase(i);
  if (!target) return;
  for (const S_Route& record : records)
    if (record.targetNode == target) return;
  target->forgetRouteSource(this);
}

namespace {

// Keeps a field's propagating flag raised while it passes an event on, also
// when a receiver throws.
class PropagationGuard {
 public:
  explicit PropagationGuard(RouteList& routes) : routes(routes) {
    routes.setFlag(RouteList::propagatingFlag, true);
  }
  ~PropagationGuard() { routes.setFlag(RouteList::propagatingFlag, false); }

 private:
  RouteList& routes;
};

// The receiver of route record i. Records are only added after their target was
// checked to have the sender's type, so the target is of the sender's class.
template <class F>
F* routeTarget(const M_<S_Route>& routes, int i) {
  return static_cast<F*>(routes.data[i].targetField);
}

}  // namespace

// ---------------------------------------------------------------------------
// FD<T,Single>
// ---------------------------------------------------------------------------

template <class T>
void FD<T, Single>::set(const T& newValue) {
  if constexpr (std::is_same_v<T, Image>) return;
  value = newValue;
  if constexpr (std::is_same_v<T, Rotation>) {
    // A chain of rotation fields joined by routes or IS links follows its first field.
    if (this->routeList.flag(RouteList::propagatingFlag)) return;
    PropagationGuard guard(this->routeList);
    const Rotation sent = value;
    for (int i = this->routeList.get().count - 1; i >= 0; --i)
      if (i < this->routeList.get().count) routeTarget<FD>(this->routeList.get(), i)->set(sent);
  }
}

template <class T>
void FD<T, Single>::copyFrom(const FD* source) {
  if constexpr (std::is_same_v<T, Image>) return;
  if constexpr (std::is_same_v<T, Ptr<Node>>) {
    if (source) throw this;
    value.release();
    return;
  }
  if (!source) return;
  value = source->value;
  if constexpr (std::is_same_v<T, Rotation>) {
    if (this->routeList.flag(RouteList::propagatingFlag)) return;
    PropagationGuard guard(this->routeList);
    for (int i = this->routeList.get().count - 1; i >= 0; --i)
      if (i < this->routeList.get().count) routeTarget<FD>(this->routeList.get(), i)->copyFrom(source);
  }
}

template <class T>
void FD<T, Single>::assign(const Field& other) {
  auto* source = dynamic_cast<const FD*>(&other);
  if (!source) throw FieldTypeMismatch{&other, this};
  set(source->value);
}

template <class T>
void FD<T, Single>::setAndRoute(const T& newValue) {
  // A copy: newValue may live in a field that the receivers change.
  const T sent = newValue;
  set(sent);
  for (int i = 0; i < this->routeList.get().count; ++i) routeTarget<FD>(this->routeList.get(), i)->set(sent);
}

// ---------------------------------------------------------------------------
// FD<T,Multiple>
// ---------------------------------------------------------------------------

template <class T>
void FD<T, Multiple>::set(const M_<T>& newValue) {
  value = newValue;
}

template <class T>
void FD<T, Multiple>::copyFrom(const FD* source) {
  if (source) value = source->value;
}

template <class T>
void FD<T, Multiple>::append(const T& element) {
  value.append(element);
}

template <class T>
void FD<T, Multiple>::assign(const Field& other) {
  auto* source = dynamic_cast<const FD*>(&other);
  if (!source) throw FieldTypeMismatch{&other, this};
  value = source->value;
}

template <class T>
void FD<T, Multiple>::setAndRoute(const M_<T>& newValue) {
  const M_<T> sent = newValue;
  set(sent);
  for (int i = 0; i < this->routeList.get().count; ++i) routeTarget<FD>(this->routeList.get(), i)->set(sent);
}

// ---------------------------------------------------------------------------
// Plain value copy
// ---------------------------------------------------------------------------

namespace {

template <class T, class K>
bool copyPlainValue(const Field& source, Field& destination) {
  auto* from = dynamic_cast<const FD<T, K>*>(&source);
  auto* to = dynamic_cast<FD<T, K>*>(&destination);
  if (!from || !to) return false;
  to->value = from->value;
  return true;
}

}  // namespace

void copyFieldValue(const Field& source, Field& destination) {
  if (source.typeCode() != destination.typeCode()) return;
#define QUILTEX_COPY_VALUE_OF(T)                                                                          \
  if (copyPlainValue<T, Single>(source, destination) || copyPlainValue<T, Multiple>(source, destination)) \
    return;
  FOR_EACH_FIELD_VALUE_TYPE(QUILTEX_COPY_VALUE_OF)
#undef QUILTEX_COPY_VALUE_OF
}

#define QUILTEX_DEFINE_FIELDS_OF(T) \
  template class FD<T, Single>;     \
  template class FD<T, Multiple>;
FOR_EACH_FIELD_VALUE_TYPE(QUILTEX_DEFINE_FIELDS_OF)
#undef QUILTEX_DEFINE_FIELDS_OF
