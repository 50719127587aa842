#pragma once

// Seeding: new strands of three points up the y axis, placed at (u, v) positions of a lock. Random
// positions come from the program's 15-bit generator, so a seed repeats a seeding exactly.

class Hair;
class Lock;
class Strand;

// A new strand (one column of three points (0, 0, 0), (0, 0.1, 0), (0, 0.2, 0), weights 1) whose
// base index is runningTotal, attached with its point 0 at (u, v) of the lock and appended to the
// hair; runningTotal grows by its three points.
Strand& addSeededStrand(Hair& hair, Lock& lock, int& runningTotal, float u, float v);
// Four strands at the lock's corners (0, 0), (0, 1), (1, 1), (1, 0).
void seedCornerStrands(Hair& hair, Lock& lock);
// "seed": the hair's strands and its first lock's attachments are replaced by ten seeded strands at
// random places of that lock, listed by the lock in reverse order. False, nothing changed, when the
// hair has no lock.
bool seedHairStrands(Hair& hair);
// Up to `count` strands at random places inside every selected feeding polygon of the lock's
// region pairs (its parent feeding pair 0), attached to that polygon's feeding lock. A polygon
// that misses 10,000 draws in a row (one of no area) gives up with a log line. Answers how many
// strands were seeded. The lock's list must have passed checkRegionPairs.
int seedStrandsInSelectedRegions(Lock& lock, Lock& parent, Hair& hair, int count);
