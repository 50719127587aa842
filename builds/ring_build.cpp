/*
 * Turns a list of ring widths, orientations and locations into vertices, white colours and joining
 * triangles appended directly to parts. One loop visits the rings in order, asks the ownership
 * walk which part receives the ring, appends its vertices and colours there, then joins it to the
 * ring before. The join needs both rings' vertices in place, so it comes after the append. The
 * model's vertex user lists are rebuilt once, after the last ring.
 */
#include "builds/ring_build.h"

#include <cmath>

#include "builds/shape_build.h"
#include "core/debug_log.h"
#include "effects/ring_join.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The comparison is exact: a ring with even one tiny non-zero half-width still gets its full loop
// of vertices.
bool isPoint(const Vec2<float>& widthX, const Vec2<float>& widthZ) {
  const Vec2<float> zero{0, 0};
  return widthX == zero && widthZ == zero;
}

ColorEffect& colourEffectOf(const RingBuild& build, Art& target) {
  auto* effect = dynamic_cast<ColorEffect*>(target.effectiveEffect);
  if (!effect)
    throw ModelError{String("RingBuild ") + build.name + ": part " + target.displayName() +
                     " has no ColorEffect to colour its rings"};
  return *effect;
}

// Walks the part list as the ownership list hands rings to its parts.
class RingOwners {
 public:
  RingOwners(const M_<Ptr<Node>>& parts, const M_<int>& ownership) : parts_(parts), ownership_(ownership) {
    left_ = ownership.count > 0 ? ownership.data[0] : -1;
  }

  // One ring went to the current part.
  void ringPlaced() {
    if (c_ >= ownership_.count) return;
    if (--left_ != 0) return;
    ++c_;
    // Ownership may have more entries than there are parts; the index then stays on the last part,
    // so part() remains in range.
    if (c_ < parts_.count) currentIndex_ = c_;
    if (c_ < ownership_.count) left_ = ownership_.data[c_];
  }
  // The part the next ring goes to.
  Art* part() const { return asPart(parts_[unsigned(currentIndex_)].get()); }

 private:
  const M_<Ptr<Node>>& parts_;
  const M_<int>& ownership_;
  int c_ = 0;
  int currentIndex_ = 0;
  int left_ = -1;
};

// Staves of 0 build 1 and staves of 5000 build 1024; the field itself is left alone and the change
// is logged.
int clampedStaves(const RingBuild& build) {
  const int staves = build.staves.value;
  if (staves >= 1 && staves <= RingBuild::kMaxStaves) return staves;
  const int used = staves < 1 ? 1 : RingBuild::kMaxStaves;
  appendDebugLog(String("RingBuild ") + build.name + ": staves " + String(staves) + " builds " +
                 String(used));
  return used;
}

}  // namespace

Vec3<float> ringVertex(int l, int staves, const Vec2<float>& widthX, const Vec2<float>& widthZ) {
  // With 4 staves, l = 0 to 3 gives angles pi/2, pi, 3pi/2 and 2pi, which land at -widthZ.x,
  // -widthX.x, +widthZ.y and +widthX.y on their axes.
  const double a = 2 * kPi * l / staves + kPi / 2;
  const double cx = std::cos(a), cz = -std::sin(a);
  const double x = cx * (cx <= 0 ? widthX.x : widthX.y);
  const double z = cz * (cz <= 0 ? widthZ.x : widthZ.y);
  return {float(x), 0, float(z)};
}

RingBuild::RingBuild() {
  setFields(&numOfRingsToInsert, &scaleX, &scaleZ, &orientation, &location, &ownership, &staves,
            &dragLocationY, &dragLocationXZ, &dragOrientation, &scale, &rotation, &translation, &part,
            &setup);
}

bool RingBuild::usesPart(Art* tested, M_<Art*>& relatedParts) {
  return collectPartListIfUsesPart(tested, part.value, relatedParts);
}

void RingBuild::doBuild() {
  if (part.value.count == 0) return;
  const int rings = scaleX.value.count;
  if (rings == 0) return;
  // Every entry is checked before anything is appended, which lets the loop below dereference
  // owners.part() without a test.
  for (int i = 0; i < part.value.count; ++i)
    if (!asPart(part.value.data[i].get())) {
      appendDebugLog(String("RingBuild ") + name + ": entry " + String(i) + " of part is no part; not built");
      return;
    }
  const int ringStaves = clampedStaves(*this);
  const bool beginsInPoint = isPoint(scaleX.value[0u], scaleZ.value[0u]);
  const bool endsInPoint = isPoint(scaleX.value[unsigned(rings - 1)], scaleZ.value[unsigned(rings - 1)]);
  const Matrix node = transformMatrix(scale.value, rotation.value, translation.value);

  RingOwners owners(part.value, ownership.value);
  Art* previous = nullptr;
  bool previousIsPoint = false;
  for (int j = 0; j < rings; ++j) {
    Art& current = *owners.part();
    const Matrix ring = product(product(rotationMatrix(orientation.value[unsigned(j)]),
                                        translationMatrix(location.value[unsigned(j)])),
                                node);
    const Vec2<float>& widthX = scaleX.value[unsigned(j)];
    const Vec2<float>& widthZ = scaleZ.value[unsigned(j)];
    ColorEffect& colours = colourEffectOf(*this, current);
    // Read before this ring's colours are appended, so it is the index of the ring's first colour.
    const int firstColour = colours.color.value.count;
    // Only the first and last rings can collapse to one vertex; a zero-width ring in between keeps
    // all its staves, at coinciding positions.
    const bool point = (beginsInPoint && j == 0) || (endsInPoint && j == rings - 1);
    const int count = point ? 1 : ringStaves;
    for (int l = 0; l < count; ++l)
      current.coord.value.append(
          mappedPoint(ring, point ? Vec3<float>{0, 0, 0} : ringVertex(l, ringStaves, widthX, widthZ)));
    for (int l = 0; l < count; ++l) colours.color.value.append(Color3f{1, 1, 1});

    // The first ring has nothing to join, and two end points in succession span no surface.
    if (previous && !(previousIsPoint && point)) {
      // When the two rings lie on different parts, the one with the lower flat index stores the
      // joining triangles, whichever ring comes first.
      Art& holder = previous->flatIndex <= current.flatIndex ? *previous : current;
      if (previousIsPoint)
        buildRingFanFromPoint(*previous, current, ringStaves, firstColour, holder.triangles);
      else if (point)
        buildRingFanToPoint(*previous, current, ringStaves, firstColour, holder.triangles);
      else
        buildRingBand(*previous, current, ringStaves, firstColour, holder.triangles);
    }
    owners.ringPlaced();
    previous = &current;
    previousIsPoint = point;
  }
  if (previous && previous->model) previous->model->rebuildVertexUserLists();
}
