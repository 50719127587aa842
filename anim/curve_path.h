#pragma once

// The curve path of a paste that bends the motion along a NurbsTrack: the track sampled into a
// polyline with the running length to each point and a bucket index over the length, so that a
// time of the pasted section finds its point on the path in a few steps. The motion's z axis then
// runs along the path.

#include "core/array.h"
#include "core/values.h"

class NurbsTrack;

struct CurvePath {
  int samplesPerSpan = 1000;
  // Seconds over which the path is travelled.
  float duration = 0;
  M_<Vec3<float>> points;
  // lengths[i]: the polyline's length from points[0] to points[i + 1].
  M_<float> lengths;
  // For bucket b of as many as lengths: the first segment whose running length reaches
  // (b + 1) x total / buckets.
  M_<int> index;
  // The track's first key value.
  Vec3<float> origin{0, 0, 0};
  bool valid = false;

  // Samples the track: a span of order 2 gives its two points, any other samplesPerSpan points of its
  // curve. Invalid (and empty) when the track has no values, the path fewer than two points or no
  // length, or the duration is not positive.
  void build(NurbsTrack& track, float seconds);
  void clear();
  // The segment and the fraction within it at the distance along the path.
  void locate(float distance, int& segment, float& within) const;
  // A pasted position at seconds into the section: its point on the path plus the position turned
  // by the path's horizontal heading, z measured from the distance travelled, less the origin.
  Vec3<float> mapPosition(const Vec3<float>& p, double seconds) const;
  // A pasted rotation at seconds into the section followed by the path's heading.
  Rotation mapRotation(const Rotation& r, double seconds) const;
  float totalLength() const { return lengths.count ? lengths[unsigned(lengths.count - 1)] : 0; }

 private:
  float distanceAt(double seconds) const { return float(seconds * totalLength() / duration); }
  Rotation headingOf(int segment) const;
};

// The program's one curve path, used by the paste's curve option.
extern CurvePath g_curvePath;
