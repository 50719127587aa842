/*
 * Creates three-point strands and attaches them to locks at the corners, at random places, or
 * inside selected feeding polygons. Corner and region seeding share addSeededStrand and pass it a
 * running point total, started from assignStrandBaseIndices, so that each strand's base index
 * follows the one before. seedHairStrands instead replaces the existing strands and numbers the
 * new ones after they are all in the hair.
 */
#include "builds/hair_seeding.h"

#include "builds/hair.h"
#include "builds/hair_regions.h"
#include "core/debug_log.h"
#include "core/random15.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kSeedMissLimit = 10000;
constexpr int kSeededStrandPoints = 3;

Ptr<Strand> makeSeededStrand(int baseIndex) {
  Ptr<Strand> strand = new Strand();
  strand->dim.value = {1, float(kSeededStrandPoints)};
  strand->point.value = M_<Vec3<float>>{{0, 0, 0}, {0, 0.1f, 0}, {0, 0.2f, 0}};
  strand->designPoint.value = strand->point.value;
  strand->weight.value = M_<float>{1, 1, 1};
  strand->uJoinEnds.value = false;
  strand->uKnot.value = M_<float>{0, 0, 0, .25f, .25f, .5f, .5f, .75f, .75f, 1, 1, 1};
  makeIntegerClampedKnots(kSeededStrandPoints, strand->vKnot.value);
  strand->baseIndex = baseIndex;
  strand->update();
  return strand;
}

// Separate statements fix the order of the draws, u before v; a seed repeats its positions only
// while that order holds.
Vec2<float> randomPosition() {
  const float u = randomFraction();
  const float v = randomFraction();
  return {u, v};
}

}  // namespace

Strand& addSeededStrand(Hair& hair, Lock& lock, int& runningTotal, float u, float v) {
  Ptr<Strand> strand = makeSeededStrand(runningTotal);
  // Read before the append below, so the count equals the place the strand is about to take.
  strand->strandIndex = hair.strandCount();
  lock.appendAttachment(strand.get(), {u, v}, 0);
  hair.strand.append(strand.get());
  runningTotal += kSeededStrandPoints;
  return *strand;
}

void seedCornerStrands(Hair& hair, Lock& lock) {
  // If the total is 30, the four strands get base indices 30, 33, 36 and 39.
  int total = hair.assignStrandBaseIndices();
  for (const Vec2<float>& corner :
       {Vec2<float>{0, 0}, Vec2<float>{0, 1}, Vec2<float>{1, 1}, Vec2<float>{1, 0}})
    addSeededStrand(hair, lock, total, corner.x, corner.y);
}

bool seedHairStrands(Hair& hair) {
  Lock* first = hair.lock.value.count > 0 ? dynamic_cast<Lock*>(hair.lock.value.data[0].get()) : nullptr;
  if (!first) return false;
  constexpr int kStrandsPerSeeding = 10;
  hair.strand.value.resize(0);
  first->hole.value.resize(0);
  first->scpi.value.resize(0);
  first->strands.resize(0);
  // The base index 0 is provisional; the renumbering after the loop replaces it.
  for (int i = 0; i < kStrandsPerSeeding; ++i) hair.strand.append(makeSeededStrand(0).get());
  hair.assignStrandBaseIndices();
  hair.update();
  for (int i = 0; i < kStrandsPerSeeding; ++i) {
    const Vec2<float> uv = randomPosition();
    // Inserting at the front of all three lists keeps them parallel and leaves strand 9 first.
    first->hole.value.insert(0, uv);
    first->scpi.value.insert(0, 0);
    first->strands.insert(0, hair.strandAt(i));
  }
  return true;
}

int seedStrandsInSelectedRegions(Lock& lock, Lock& parent, Hair& hair, int count) {
  int total = hair.assignStrandBaseIndices();
  const M_<bool>& selected = hairEditing().selectedRegionFlags;
  int seeded = 0;
  for (const RegionPair& pair : regionPairs(lock, &parent)) {
    const int number = 2 * pair.index;
    if (number >= selected.count || !selected.data[number] || !pair.feedingLock) continue;
    Lock& feeder = *pair.feedingLock;
    const CentroidFan fan = centroidFan(lock.region.value, pair.feeding, feeder.border.value);
    int misses = 0;
    for (int placed = 0; placed < count;) {
      const Vec2<float> uv = randomPosition();
      if (isPointInRegionPolygon(fan, uv)) {
        addSeededStrand(hair, feeder, total, uv.x, uv.y);
        ++placed;
        ++seeded;
        // Only misses in a row count, so a small polygon is not abandoned while hits keep coming
        // within the limit.
        misses = 0;
      } else if (++misses >= kSeedMissLimit) {
        appendDebugLog(String("Lock ") + lock.name + ": region polygon " + String(number) +
                       " took no seed in 10000 draws; seeding it stopped");
        break;
      }
    }
  }
  return seeded;
}
