// Reading field values from scene text, and the list operations that read text
// into a list or lengthen it. Single fields refuse the list operations by
// throwing themselves.

#include "core/field.h"
#include "core/node.h"

namespace {

template <class T, class K>
[[noreturn]] void refuse(const FD<T, K>& field) {
  throw const_cast<FD<T, K>*>(&field);
}

}  // namespace

template <class T, class K>
void FieldReader<T, K>::parseValue(FD<T, K>&, const String&, int&) {
  throw UnsupportedOperation{};
}

template <class T, class K>
int FieldReader<T, K>::skipValue(FD<T, K>& field, const String&, int) {
  if constexpr (std::is_same_v<K, Single>) refuse(field);
  throw UnsupportedOperation{};
}

template <class T, class K>
void FieldReader<T, K>::parseAppend(FD<T, K>& field, const String&) {
  if constexpr (std::is_same_v<K, Single>) refuse(field);
  throw UnsupportedOperation{};
}

template <class T, class K>
void FieldReader<T, K>::duplicateLast(FD<T, K>& field) {
  if constexpr (std::is_same_v<K, Single>) {
    refuse(field);
  } else {
    if (field.value.count == 0) throw &field.value;
    field.value.append(field.value[unsigned(field.value.count - 1)]);
    field.set(field.value);
  }
}

template <class T, class K>
void FieldReader<T, K>::setLength(FD<T, K>& field, int n) {
  if constexpr (std::is_same_v<K, Single>)
    refuse(field);
  else
    field.value.resize(n);
}

template <class T, class K>
int FieldReader<T, K>::length(const FD<T, K>& field) {
  if constexpr (std::is_same_v<K, Single>)
    refuse(field);
  else
    return field.value.count;
}

template struct FieldReader<bool, Single>;
template struct FieldReader<Color3f, Single>;
template struct FieldReader<float, Single>;
template struct FieldReader<Image, Single>;
template struct FieldReader<int, Single>;
template struct FieldReader<Ptr<Node>, Single>;
template struct FieldReader<Rotation, Single>;
template struct FieldReader<String, Single>;
template struct FieldReader<double, Single>;
template struct FieldReader<Vec2<float>, Single>;
template struct FieldReader<Vec3<float>, Single>;
template struct FieldReader<bool, Multiple>;
template struct FieldReader<Color3f, Multiple>;
template struct FieldReader<float, Multiple>;
template struct FieldReader<Image, Multiple>;
template struct FieldReader<int, Multiple>;
template struct FieldReader<Ptr<Node>, Multiple>;
template struct FieldReader<Rotation, Multiple>;
template struct FieldReader<String, Multiple>;
template struct FieldReader<double, Multiple>;
template struct FieldReader<Vec2<float>, Multiple>;
template struct FieldReader<Vec3<float>, Multiple>;
