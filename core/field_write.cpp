// Writing field values as scene text and as C++ expressions.

#include "core/field.h"
#include "core/node.h"

template <class T, class K>
void FieldWriter<T, K>::writeValue(const FD<T, K>&, String&) {
  throw UnsupportedOperation{};
}

template <class T, class K>
void FieldWriter<T, K>::writeValueIfDifferent(const FD<T, K>&, String&, const Field&, int) {
  throw UnsupportedOperation{};
}

template <class T, class K>
void FieldWriter<T, K>::writeCppValue(const FD<T, K>&, String&) {
  throw UnsupportedOperation{};
}

template <class T, class K>
void FieldWriter<T, K>::writeCppAssignIfDifferent(const FD<T, K>&, String&, const String&, const Field&,
                                                  int) {
  throw UnsupportedOperation{};
}

template struct FieldWriter<bool, Single>;
template struct FieldWriter<Color3f, Single>;
template struct FieldWriter<float, Single>;
template struct FieldWriter<Image, Single>;
template struct FieldWriter<int, Single>;
template struct FieldWriter<Ptr<Node>, Single>;
template struct FieldWriter<Rotation, Single>;
template struct FieldWriter<String, Single>;
template struct FieldWriter<double, Single>;
template struct FieldWriter<Vec2<float>, Single>;
template struct FieldWriter<Vec3<float>, Single>;
template struct FieldWriter<bool, Multiple>;
template struct FieldWriter<Color3f, Multiple>;
template struct FieldWriter<float, Multiple>;
template struct FieldWriter<Image, Multiple>;
template struct FieldWriter<int, Multiple>;
template struct FieldWriter<Ptr<Node>, Multiple>;
template struct FieldWriter<Rotation, Multiple>;
template struct FieldWriter<String, Multiple>;
template struct FieldWriter<double, Multiple>;
template struct FieldWriter<Vec2<float>, Multiple>;
template struct FieldWriter<Vec3<float>, Multiple>;
