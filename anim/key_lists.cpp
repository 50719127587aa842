#include "anim/key_lists.h"

#include <type_traits>

namespace {

template <class... T>
struct ListTypes {};
// The list fields whose elements the element commands move: MFBool to MFVec3f, MFNode aside.
using ElementListTypes =
    ListTypes<bool, Color3f, float, Image, int, Rotation, String, double, Vec2<float>, Vec3<float>>;

// Calls visit with the field as its FD<T, Multiple> when it is a list of one of the types; false
// for any other field.
template <class Visit, class... T>
bool visitListField(Field& field, Visit&& visit, ListTypes<T...>) {
  auto asList = [&](auto* list) {
    if (list) visit(*list);
    return list != nullptr;
  };
  return (asList(dynamic_cast<FD<T, Multiple>*>(&field)) || ...);
}

}  // namespace

void transferListElement(bool replace, Field& source, Field& destination, int d, bool remove, int& s) {
  if (source.typeCode() != destination.typeCode()) throw FieldTypeMismatch{&source, &destination};
  const bool done = visitListField(
      destination,
      [&](auto& to) {
        auto& from = dynamic_cast<std::remove_reference_t<decltype(to)>&>(source);
        transferListElement(replace, from.value, to.value, d, remove, s);
      },
      ElementListTypes{});
  if (!done) throw &destination;
}

bool isElementListField(Field& field) {
  return visitListField(field, [](auto&) {}, ElementListTypes{});
}

bool eraseListElement(Field& field, int e) {
  return visitListField(
      field,
      [&](auto& list) {
        (void)list.value[unsigned(e)];
        list.value.erase(e);
      },
      ElementListTypes{});
}
