#include "nodes/proto_nodes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/values.h"
#include "nodes/generic_node.h"
#include "platform/shared_pages.h"

namespace {

// Defaults of at least this many bytes are mapped copy-on-write from a snapshot the interface
// keeps, so thousands of instances of a type with a long default cost memory only for what they
// change.
constexpr std::size_t kSharedDefaultBytes = 16 * 1024;

std::shared_ptr<PageSnapshot> snapshotOfDefault(ProtoInterface& interface, int index, const void* bytes,
                                                std::size_t used, std::size_t size) {
  auto& snapshots = interface.sharedDefaults;
  if (snapshots.size() <= std::size_t(index)) snapshots.resize(std::size_t(index) + 1);
  std::shared_ptr<PageSnapshot>& snapshot = snapshots[std::size_t(index)];
  if (!snapshot || !snapshot->holds(bytes, used, size)) snapshot = PageSnapshot::make(bytes, used, size);
  return snapshot;
}

// Gives copy the declared list's value as a copy-on-write mapping, with the capacity a copy
// assignment gives it (twice the count); false when the field is of another type, too short to be
// worth it, or no mapping can be made.
template <class T>
bool shareListDefault(ProtoInterface& interface, int index, const Field& declared, Field& copy) {
  if constexpr (!M_<T>::kPlainValues) {
    return false;
  } else {
    auto* from = dynamic_cast<const FD<T, Multiple>*>(&declared);
    auto* to = dynamic_cast<FD<T, Multiple>*>(&copy);
    if (!from || !to) return false;
    const M_<T>& value = from->value;
    const std::size_t used = std::size_t(value.count) * sizeof(T);
    const std::size_t size = 2 * used;
    if (used < kSharedDefaultBytes || size > UINT32_MAX) return false;
    std::shared_ptr<PageSnapshot> snapshot = snapshotOfDefault(interface, index, value.data, used, size);
    void* mapped = snapshot ? snapshot->mapCopy() : nullptr;
    if (!mapped) return false;
    to->value.releaseStorage();
    to->value.data = static_cast<T*>(mapped);
    to->value.capacity = unsigned(2 * std::size_t(value.count));
    to->value.count = value.count;
    return true;
  }
}

template <class... T>
bool shareListDefaultOfAnyType(ProtoInterface& interface, int index, const Field& declared, Field& copy) {
  return (shareListDefault<T>(interface, index, declared, copy) || ...);
}

// The instance's copy of interface field index: shared until written when it is a long list.
Field* copyOfDefault(ProtoInterface& interface, int index) {
  const Field& declared = *interface.field(index);
  bool isMultiple = false;
  std::unique_ptr<Field> copy(createField(declared.typeCode(), isMultiple));
  if (!isMultiple ||
      !shareListDefaultOfAnyType<bool, Color3f, float, int, Rotation, double, Vec2<float>, Vec3<float>>(
          interface, index, declared, *copy))
    copyFieldValue(declared, *copy);
  return copy.release();
}

}  // namespace

ProtoInstance::ProtoInstance(int typeId)
    : DynamicFieldNode(0), typeIndex(typeId), interface(nodeTypeTable[unsigned(typeId)]) {
  for (int i = 0; i < interface->fieldCount(); ++i) {
    Field* declared = interface->field(i);
    if (declared->typeCode() == SFImage || declared->typeCode() == MFImage) throw declared;
    addField(copyOfDefault(*interface, i));
  }
  elementIndices.resize(std::max(minElementGroups, count()));
}
