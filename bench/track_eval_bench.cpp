// One animation frame of many keyed tracks: 10,000 position and orientation interpolators of 100
// keys each are set to the frame's fraction, each searching its keys, blending and sending its
// value. The baseline, measured in the same run, does the same key walk and blend on bare arrays
// and stores the results in an array; the counter "ratio" is own time / baseline time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "anim/tracks.h"
#include "bench/seconds_of.h"

namespace {

constexpr int kTracks = 10000;  // half of them positions, half orientations
constexpr int kKeys = 100;
constexpr int kFrames = 20;

float keyTime(int k) {
  return float(k) / (kKeys - 1);
}
Vec3<float> positionKey(int track, int k) {
  return {float(k), float(track % 7), 0.5f * float(k)};
}
Rotation orientationKey(int track, int k) {
  return {0, 1, float(track % 3), 0.05f * float(k)};
}
float frameFraction(int frame) {
  return (float(frame) + 0.37f) / kFrames;
}

// The key walk: the span before the first key above f, the last span when none is.
int spanOf(const float* keys, int n, float f, float& t) {
  int i = 0;
  while (i <= n - 2 && !(f < keys[i])) ++i;
  const int span = i <= n - 2 ? i - 1 : n - 2;
  if (span < 0) {
    t = 0;
    return -1;
  }
  const float length = keys[span + 1] - keys[span];
  t = std::fabs(length > 0.0000001f ? (f - keys[span]) / length : 1.0f);
  return span;
}

struct Quat {
  double x, y, z, w;
};

Quat quatOf(const float* r) {
  const double h = double(r[3]) * 0.5, s = std::sin(h);
  return {r[0] * s, r[1] * s, r[2] * s, std::cos(h)};
}

void slerp(const float* a, const float* b, float t, float* out) {
  const Quat qa = quatOf(a);
  Quat qb = quatOf(b);
  double d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
  if (d < 0) {
    d = -d;
    qb = {-qb.x, -qb.y, -qb.z, -qb.w};
  }
  double wa = 1 - t, wb = t;
  if (1 - d > 0.00001) {
    const double theta = std::acos(d);
    wa = std::sin((1 - t) * theta) / std::sin(theta);
    wb = std::sin(t * theta) / std::sin(theta);
  }
  const double w = wa * qa.w + wb * qb.w;
  const float angle = float(2 * std::acos(std::fmax(-1.0, std::fmin(1.0, w))));
  if (angle == 0) {
    out[0] = 0, out[1] = 0, out[2] = 1, out[3] = 0;
    return;
  }
  const double s = std::sin(angle / 2.0);
  out[0] = float((wa * qa.x + wb * qb.x) / s);
  out[1] = float((wa * qa.y + wb * qb.y) / s);
  out[2] = float((wa * qa.z + wb * qb.z) / s);
  out[3] = angle;
}

void BM_TrackFrame(benchmark::State& state) {
  std::vector<Ptr<PositionInterpolator>> positions;
  std::vector<Ptr<OrientationInterpolator>> orientations;
  std::vector<float> keys;  // per track: kKeys key times, as each track holds its own
  std::vector<float> bareValues;  // per track: kKeys x 3 or kKeys x 4 floats
  std::vector<int> firstValue;
  for (int track = 0; track < kTracks; ++track) {
    for (int k = 0; k < kKeys; ++k) keys.push_back(keyTime(k));
    firstValue.push_back(int(bareValues.size()));
    if (track % 2 == 0) {
      Ptr<PositionInterpolator> p = new PositionInterpolator();
      for (int k = 0; k < kKeys; ++k) {
        const Vec3<float> v = positionKey(track, k);
        p->key.value.append(keyTime(k));
        p->keyValue.value.append(v);
        bareValues.insert(bareValues.end(), {v.x, v.y, v.z});
      }
      positions.push_back(p);
    } else {
      Ptr<OrientationInterpolator> o = new OrientationInterpolator();
      for (int k = 0; k < kKeys; ++k) {
        const Rotation r = orientationKey(track, k);
        o->key.value.append(keyTime(k));
        o->keyValue.value.append(r);
        bareValues.insert(bareValues.end(), {r.x, r.y, r.z, r.angle});
      }
      orientations.push_back(o);
    }
  }
  std::vector<float> results(size_t(kTracks) * 4);

  double own = 0;
  double baseline = 0;
  for (auto _ : state) {
    own += secondsOf([&] {
      for (int frame = 0; frame < kFrames; ++frame) {
        const float f = frameFraction(frame);
        for (auto& p : positions) p->set_fraction.set(f);
        for (auto& o : orientations) o->set_fraction.set(f);
      }
    });
    baseline += secondsOf([&] {
      for (int frame = 0; frame < kFrames; ++frame) {
        const float f = frameFraction(frame);
        for (int track = 0; track < kTracks; ++track) {
          float t = 0;
          const int span = spanOf(keys.data() + size_t(track) * kKeys, kKeys, f, t);
          const int width = track % 2 == 0 ? 3 : 4;
          const float* values = bareValues.data() + firstValue[size_t(track)];
          float* out = results.data() + size_t(track) * 4;
          const float* a = values + width * (span < 0 ? 0 : span);
          if (span < 0) {
            for (int c = 0; c < width; ++c) out[c] = a[c];
          } else if (width == 3) {
            for (int c = 0; c < 3; ++c) out[c] = a[c] + (a[c + 3] - a[c]) * t;
          } else {
            slerp(a, a + 4, t, out);
          }
        }
      }
    });
    benchmark::DoNotOptimize(results.data());
    benchmark::DoNotOptimize(positions.back()->value_changed.value);
  }
  state.counters["ratio"] = own / baseline;
}
BENCHMARK(BM_TrackFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
