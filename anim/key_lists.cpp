#include "anim/key_lists.h"

namespace {

template <class T>
bool transferIfOfType(bool replace, Field& source, Field& destination, int d, bool remove, int& s) {
  auto* from = dynamic_cast<FD<T, Multiple>*>(&source);
  auto* to = dynamic_cast<FD<T, Multiple>*>(&destination);
  if (!from || !to) return false;
  transferListElement(replace, from->value, to->value, d, remove, s);
  return true;
}

}  // namespace

void transferListElement(bool replace, Field& source, Field& destination, int d, bool remove, int& s) {
  if (source.typeCode() != destination.typeCode()) throw FieldTypeMismatch{&source, &destination};
  const bool done = transferIfOfType<bool>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<Color3f>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<float>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<Image>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<int>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<Rotation>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<String>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<double>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<Vec2<float>>(replace, source, destination, d, remove, s) ||
                    transferIfOfType<Vec3<float>>(replace, source, destination, d, remove, s);
  if (!done) throw &destination;
}
