#include "core/field.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/editor_state.h"
#include "core/layer_operations.h"
#include "core/node.h"

// ---------------------------------------------------------------------------
// Field: routes and IS links
// ---------------------------------------------------------------------------

namespace {

// What a field holds beside its value, made by its first route record or IS link.
struct FieldLinks {
  M_<S_Route> routes;
  bool linked = false;
  // Raised while the field passes an event on to its own routes, so that a cycle of routes ends
  // instead of recursing without bound.
  bool propagating = false;
};

// The routes of the scene, kept beside the fields and nodes they join: most of either have none.
// Entries stay where they are while others come and go (a node-based map), so a field may pass an
// event on while its receivers add routes. Built before any node and gone after the last, since
// nodes held by long-lived objects are destroyed at exit.
struct RouteTables {
  std::unordered_map<const Field*, FieldLinks> fields;
  // The fields whose route lists name the node, each once.
  std::unordered_map<const Node*, std::vector<Field*>> sources;
};
[[gnu::init_priority(101)]] RouteTables g_routeTables;

FieldLinks* linksOf(const Field* field) {
  if (g_routeTables.fields.empty()) return nullptr;
  auto found = g_routeTables.fields.find(field);
  return found == g_routeTables.fields.end() ? nullptr : &found->second;
}

FieldLinks& editLinks(const Field* field) {
  return g_routeTables.fields[field];
}

const M_<S_Route>& noRoutes() {
  static const M_<S_Route> empty;
  return empty;
}

const M_<S_Route>& routesOf(const Field* field) {
  const FieldLinks* links = linksOf(field);
  return links ? links->routes : noRoutes();
}

}  // namespace
EDITOR_STATE(g_routeTables)

Field::~Field() {
  FieldLinks* links = linksOf(this);
  if (!links) return;
  for (const S_Route& record : links->routes)
    if (record.targetNode) record.targetNode->forgetRouteSource(this);
  g_routeTables.fields.erase(this);
}

bool Field::isLinked() const {
  const FieldLinks* links = linksOf(this);
  return links && links->linked;
}

void Field::setLinked(bool linked) {
  if (linked) editLinks(this).linked = true;
  else if (FieldLinks* links = linksOf(this)) links->linked = false;
}

const M_<S_Route>* Field::routes() const {
  return &routesOf(this);
}

void Node::noteRouteSource(Field* source) {
  std::vector<Field*>& sources = g_routeTables.sources[this];
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void Node::forgetRouteSource(Field* source) {
  auto found = g_routeTables.sources.find(this);
  if (found != g_routeTables.sources.end()) std::erase(found->second, source);
}

void Node::dropRoutesHere() {
  if (g_routeTables.sources.empty()) return;
  auto found = g_routeTables.sources.find(this);
  if (found == g_routeTables.sources.end()) return;
  // Fields of other nodes (or of this one, when already destroyed they have left the list) stop
  // sending events here.
  const std::vector<Field*> sources = std::move(found->second);
  g_routeTables.sources.erase(found);
  for (Field* source : sources) source->removeRoutesTo(this);
}

[[gnu::init_priority(101)]] ClassFieldPlaces g_classFieldPlaces;

void ClassFieldPlaces::note(int typeId, const std::type_info& owner, const std::int32_t* offsets, int n) {
  const auto type = std::size_t(typeId);
  if (type >= places.size()) {
    places.resize(type + 1);
    owners.resize(type + 1, nullptr);
  }
  std::vector<std::int32_t>& recorded = places[type];
  if (!owners[type]) {
    owners[type] = &owner;
    recorded.assign(offsets, offsets + n);
    return;
  }
  if (*owners[type] != owner || !std::equal(recorded.begin(), recorded.end(), offsets, offsets + n))
    throw FieldTableMismatch{};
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

bool Field::anyRoutes() {
  for (const auto& [field, links] : g_routeTables.fields)
    if (links.routes.count > 0) return true;
  return false;
}

void Field::addRouteRecord(const S_Route& record) {
  if (!record.targetField || record.targetField->typeCode() != typeCode())
    throw FieldTypeMismatch{this, record.targetField};
  editLinks(this).routes.append(record);
  if (record.targetNode) record.targetNode->noteRouteSource(this);
}

void Field::addRoute(Node* ownNode, Node* interfaceNode, Field* interfaceField) {
  int own = ownNode->fieldIndex(this);
  int linked = interfaceNode->fieldIndex(interfaceField);
  interfaceNode->field(linked)->addRouteRecord({ownNode, own, ownNode->field(own)});
  setLinked(true);
}

void Field::retargetRoutes(Node* from, Node* to) {
  FieldLinks* links = linksOf(this);
  if (!links) return;
  bool moved = false;
  for (S_Route& record : links->routes) {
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
  const M_<S_Route>& records = routesOf(this);
  for (int i = records.count - 1; i >= 0; --i)
    if (records.data[i].targetField == target) return true;
  return false;
}

void Field::removeRoutesTo(const Node* target) {
  FieldLinks* links = linksOf(this);
  if (!links) return;
  M_<S_Route>& records = links->routes;
  for (int i = records.count - 1; i >= 0; --i)
    if (records.data[i].targetNode == target) records.erase(i);
}

void Field::removeRouteRecord(int i) {
  M_<S_Route>& records = editLinks(this).routes;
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
  explicit PropagationGuard(FieldLinks& links) : links(links) { links.propagating = true; }
  ~PropagationGuard() { links.propagating = false; }

 private:
  FieldLinks& links;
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
    FieldLinks* links = linksOf(this);
    if (!links || links->propagating) return;
    PropagationGuard guard(*links);
    const Rotation sent = value;
    for (int i = links->routes.count - 1; i >= 0; --i)
      if (i < links->routes.count) routeTarget<FD>(links->routes, i)->set(sent);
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
    FieldLinks* links = linksOf(this);
    if (!links || links->propagating) return;
    PropagationGuard guard(*links);
    for (int i = links->routes.count - 1; i >= 0; --i)
      if (i < links->routes.count) routeTarget<FD>(links->routes, i)->copyFrom(source);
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
  for (int i = 0; i < routesOf(this).count; ++i) routeTarget<FD>(routesOf(this), i)->set(sent);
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
  for (int i = 0; i < routesOf(this).count; ++i) routeTarget<FD>(routesOf(this), i)->set(sent);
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
