// Partial rows on a formant landscape and their render: every partial follows the surface point
// whose depth is its frequency at the note's pitch, and plays a sine with the gain found there.

#include "media/partial_row_paths.h"

#include <algorithm>
#include <cmath>

#include "anim/anim.h"
#include "builds/group_build.h"
#include "core/program_state.h"
#include "core/random15.h"
#include "core/scene.h"
#include "core/selection.h"
#include "media/curve_walker.h"
#include "media/larynx_chords.h"
#include "media/live_formant.h"
#include "media/sine_blocks.h"
#include "media/sound_nodes.h"
#include "media/sound_render.h"
#include "media/wav_files.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"

namespace {

constexpr float kHighestV = 0.9999f;

PatchEvalContext evaluationOf(NurbsPatch& patch) {
  PatchEvalContext context;
  if (!capturePatchEvalContext(patch, context))
    throw SoundCurveFault{"a patch in an oscillator's filter list cannot be evaluated"};
  return context;
}

Vec3<float> surfaceAt(const PatchEvalContext& context, float u, float v) {
  return evaluatePatchPointAt(context, Vec2<float>{u, v});
}

// The target depth of partial multiple m at the note's pitch.
float targetDepth(float pitch, float multiple) {
  return -220.0f * std::exp2(pitch * 100 / 1200) * multiple / 10000;
}

template <class T>
T* firstOf(const M_<Ptr<Node>>& nodes) {
  for (const Ptr<Node>& node : nodes)
    if (auto* found = dynamic_cast<T*>(node.get())) return found;
  return nullptr;
}

// The part a Chords' patials come from: the part of the first Stem of the first NurbsPatch of the
// first GroupBuild of the scene's first model. Its vertices lie in rows of rowLength, one row a
// partial: x time, y gain / 10, z the multiple's offset.
struct PatialsSource {
  Art* part = nullptr;
  int rowLength = 0;

  // The gain factor and multiple of partial `row` at time x: the row's vertices walked from
  // `next` on while the following one lies before x, never beyond the row.
  void readAt(int row, float x, int& next, float& gain, float& multiple) const {
    const Vec3<float>* points = part->coord.value.data + row * rowLength;
    while (next < rowLength - 1 && points[next + 1].x < x) ++next;
    const Vec3<float> a = points[next];
    const Vec3<float> b = points[std::min(next + 1, rowLength - 1)];
    const float w = b.x != a.x ? (x - a.x) / (b.x - a.x) : 0.0f;
    gain = 10 * (a.y + w * (b.y - a.y));
    multiple = 1 - 55.555557f * (a.z + w * (b.z - a.z));
  }
};

// Finds the source part and gives it and the Chords' partial list their sizes: (bands + 1) rows
// of (staves + 1) entries, the part's texture coordinates a grid (c / staves, 0.009 r).
PatialsSource preparePatials(Chords& chords) {
  Quiltex* model = currentScene ? firstOf<Quiltex>(currentScene->children.value) : nullptr;
  auto* group = model ? firstOf<GroupBuild>(model->build.value) : nullptr;
  auto* patch = group ? firstOf<NurbsPatch>(group->build.value) : nullptr;
  auto* stem = patch ? firstOf<Stem>(patch->stem.value) : nullptr;
  Art* part = stem ? firstOf<Art>(stem->part.value) : nullptr;
  if (!part)
    throw SoundCurveFault{
        "a Chords with patials needs a part made by a patch's Stem in the scene's first group build"};
  const int n = stem->staves.at(0);
  const int rows = stem->bands.at(0) + 1;
  if (n < 1 || rows < 1) throw SoundCurveFault{"the Stem of the patials part needs staves and bands"};
  PatialsSource source{part, n + 1};
  chords.partialPoints.resize(rows * source.rowLength);
  part->uvCoord.value.resize(rows * source.rowLength);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c <= n; ++c)
      part->uvCoord.value[unsigned(r * source.rowLength + c)] = {float(c) / float(n), 0.009f * float(r)};
  return source;
}

// One Chords of the larynx (entry `index` in larynx order): its block of partial rows appended to
// the oscillator's coord and vCoord.
void trackChordsRows(Oscillator& oscillator, Chords& chords, int index, NurbsPatch& patch,
                     const PatialsSource* patials, int maxSearchTries) {
  const int staves = oscillator.staves.value;
  if (staves < 1) throw SoundCurveFault{"an oscillator on a patch needs at least one stave"};
  const int rows = std::max(0, std::min(oscillator.limit.at(index), chords.multiple.value.count));
  const int rowLength = staves + 1;
  const int block = oscillator.coord.value.count;
  oscillator.coord.value.grow(rows * rowLength);
  oscillator.vCoord.value.grow(rows * rowLength);
  const PatchEvalContext context = evaluationOf(patch);
  if (patials && rows * patials->rowLength > patials->part->coord.value.count)
    throw SoundCurveFault{"the patials part has fewer rows of vertices than its Chords has partials"};
  for (int k = 0; k < rows; ++k) {
    float m = chords.multiple.value[unsigned(k)];
    float gainFactor = 1;
    int patialsNext = 0;
    CurveStepper note(oscillator.noteCurve(), 1.0f / float(staves));
    float v = float(k) / float(rows + 1);
    for (int s = 0; s <= staves; ++s) {
      const unsigned entry = unsigned(block + k * rowLength + s);
      const float u = float(s) / float(staves);
      oscillator.vCoord.value[entry] = {u, v};
      Vec3<float> p = surfaceAt(context, u, v);
      if (patials) patials->readAt(k, p.x, patialsNext, gainFactor, m);
      note.advanceTo(p.x, -1);
      const float target = targetDepth(note.valueAt(p.x), m);
      float step = kPartialSearchFirstStep;
      int tries = 0;
      for (; step >= kPartialSearchFinestStep && tries < maxSearchTries; ++tries) {
        const float next =
            std::clamp(std::fabs(target) <= std::fabs(p.z) ? v - step : v + step, 0.0f, kHighestV);
        const Vec3<float> q = surfaceAt(context, u, next);
        if (std::fabs(target - q.z) < std::fabs(target - p.z)) {
          p.y = q.y;
          p.z = q.z;
          v = next;
          oscillator.vCoord.value[entry].y = v;
        } else {
          v = oscillator.vCoord.value[entry].y;
          step /= 2;
        }
      }
      if (step >= kPartialSearchFinestStep) {
        // The search did not settle: the block keeps the rows before this one.
        oscillator.coord.value.resize(block + k * rowLength);
        oscillator.vCoord.value.resize(block + k * rowLength);
        oscillator.limit.value[unsigned(index)] = k;
        return;
      }
      oscillator.coord.value[entry] = {p.x, p.y * gainFactor, p.z};
    }
  }
  if (chords.randomize.value != 0) {
    for (Vec3<float>& point : oscillator.coord.value)
      point.z += (randomFraction() * 2 - 1) * chords.randomize.value;
  }
  if (!patials) return;
  M_<Vec2<float>>& uv = patials->part->uvCoord.value;
  for (int i = 0; i < std::min(uv.count, oscillator.vCoord.value.count); ++i)
    uv[unsigned(i)] = oscillator.vCoord.value[unsigned(i)];
}

}  // namespace

void computePartialRows(Oscillator& oscillator, Node* patchNode, int maxSearchTries) {
  auto* patch = dynamic_cast<NurbsPatch*>(patchNode);
  Larynx* larynx = larynxOf(oscillator);
  if (!patch || !larynx) return;
  oscillator.coord.value.resize(0);
  oscillator.vCoord.value.resize(0);
  int index = 0;
  forEachLarynxChords(*larynx, [&](Chords& chords, Envelope*) {
    if (index >= oscillator.limit.value.count)
      throw SoundCurveFault{"an oscillator needs a limit entry for every Chords of its larynx"};
    if (chords.patials.value.get()) {
      const PatialsSource patials = preparePatials(chords);
      trackChordsRows(oscillator, chords, index, *patch, &patials, maxSearchTries);
    } else {
      trackChordsRows(oscillator, chords, index, *patch, nullptr, maxSearchTries);
    }
    ++index;
  });
}

void computeFirstFilterRows(Oscillator& oscillator) {
  if (oscillator.filter.value.count == 0) return;
  Node* first = oscillator.filter.value[0u].get();
  if (auto* filter = dynamic_cast<Filter*>(first)) {
    for (const Ptr<Node>& f : filter->formant.value)
      if (auto* formant = dynamic_cast<Formant*>(f.get()))
        computePartialRows(oscillator, formant->patch.value.get());
  } else {
    computePartialRows(oscillator, first);
  }
}

namespace {

// One partial row of a Chords' render as it stands between blocks: its phase, its gain, and the step
// of the row (from cur to nextPoint, next the index of nextPoint) that the last sample fell in.
struct PartialRowRender {
  const Vec3<float>* row = nullptr;
  int staves = 0;
  float phase = 0;
  float partialGain = 0;
  int next = 1;
  Vec3<float> cur{}, nextPoint{};
  bool ended = false;

  // The phases and gains of the samples at times[0 .. wanted - 1]; answers how many were filled
  // before the row ended (then marked). The state is worked on in locals: the stores into phases and
  // gains could otherwise reach it, and it would be read again after each one.
  int fill(const float* times, int wanted, float* phases, float* gains) {
    const Vec3<float>* points = row;
    const float scale = partialGain;
    float ph = phase;
    int at = next;
    Vec3<float> a = cur, b = nextPoint;
    int filled = 0;
    for (; filled < wanted; ++filled) {
      const float t = times[filled];
      if (b.x < t) {
        if (at >= staves) {
          ended = true;
          break;
        }
        a = b;
        b = points[++at];
      }
      const float span = b.x - a.x;
      const float w = span != 0 ? (t - a.x) / span : 0.0f;
      const float gain = a.y + w * (b.y - a.y);
      const float z = a.z + w * (b.z - a.z);
      ph += z * -10000.0f * kRadiansPerHertz;
      ph = ph >= kTwoPi || ph < 0 ? wrapPhase(ph) : ph;
      phases[filled] = ph;
      gains[filled] = gain * scale;
    }
    phase = ph;
    next = at;
    cur = a;
    nextPoint = b;
    return filled;
  }
};

}  // namespace

int renderChordsBuffer(Oscillator& oscillator, Chords& chords, Envelope* envelope, int index, int firstRow,
                       float amplitude, float x0, float xSpan, int voices, float startTime, float* output,
                       int length) {
  if (index >= int(oscillator.spectralBuffers.size()))
    oscillator.spectralBuffers.resize(std::size_t(index + 1));
  std::vector<float>& buffer = oscillator.spectralBuffers[std::size_t(index)];
  const double samples = std::trunc(double(xSpan) * kSoundSampleRate);
  const std::size_t n = samples > 0 && samples < double(kMaxWavSamples) ? std::size_t(samples) : 0;
  buffer.assign(n, 0.0f);
  const int staves = oscillator.staves.value;
  const int rowLength = staves + 1;
  const int rows = std::max(0, std::min(oscillator.limit.at(index), chords.multiple.value.count));
  const int blockSize = rows * rowLength;
  if (firstRow + blockSize > oscillator.coord.value.count)
    throw SoundCurveFault{"an oscillator's partial rows do not fit its Chords: do a build of the oscillator"};
  const double firstSample = std::trunc(double(x0) * kSoundSampleRate);
  std::vector<PartialRowRender> partials;
  for (int k = 0; k < rows && voices > 0; ++k) {
    PartialRowRender& partial = partials.emplace_back();
    partial.phase = wrapPhase(chords.phase.at(k) * kTwoPi);
    partial.partialGain = chords.amplitude.at(k) * amplitude * 10 * float(voices);
    partial.row = oscillator.coord.value.data + firstRow + k * rowLength;
    partial.staves = staves;
    partial.cur = partial.row[0];
    partial.nextPoint = partial.row[staves > 0 ? 1 : 0];
    partial.ended = staves < 1;
  }
  // Block by block, every row in turn: the block's times are worked out once for all rows and the
  // block of the buffer stays at hand while the rows add into it, in row order.
  constexpr int kBlock = 256;
  float times[kBlock], phases[kBlock], gains[kBlock];
  int playing = int(std::count_if(partials.begin(), partials.end(), [](auto& p) { return !p.ended; }));
  for (std::size_t blockStart = 0; blockStart < n && playing > 0; blockStart += kBlock) {
    const int wanted = int(std::min<std::size_t>(kBlock, n - blockStart));
    for (int i = 0; i < wanted; ++i)
      times[i] = float((firstSample + double(blockStart + std::size_t(i))) / kSoundSampleRate);
    for (PartialRowRender& partial : partials) {
      if (partial.ended) continue;
      addSines(buffer.data() + blockStart, phases, gains, partial.fill(times, wanted, phases, gains));
      if (partial.ended) --playing;
    }
  }
  if (envelope) envelope->scale(buffer.data(), int(n));
  const std::int64_t start = startSampleOf(startTime) + std::int64_t(firstSample);
  for (std::size_t j = 0; j < n; ++j) {
    const std::int64_t at = start + std::int64_t(j);
    if (at >= length) break;
    if (at >= 0) output[at] += buffer[j];
  }
  return blockSize;
}

void renderPatchPath(Oscillator& oscillator, NurbsPatch& patch, float amplitude, float startTime, int voices,
                     float, float* buffer, int length) {
  Larynx* larynx = larynxOf(oscillator);
  if (!larynx) return;
  const int columns = int(patch.dim.value.x);
  if (columns < 1 || patch.point.value.count < columns)
    throw SoundCurveFault{"a patch in an oscillator's filter list has no points"};
  const float x0 = patch.point.value[0u].x;
  const float xSpan = patch.point.value[unsigned(columns - 1)].x - x0;
  int index = 0;
  int row = 0;
  forEachLarynxChords(*larynx, [&](Chords& chords, Envelope* envelope) {
    row += renderChordsBuffer(oscillator, chords, envelope, index, row, amplitude * chords.level.value, x0,
                              xSpan, voices, startTime, buffer, length);
    ++index;
  });
}

namespace {

Node* patchOfFormant(Node* formant) {
  if (auto* f = dynamic_cast<Formant*>(formant)) return f->patch.value.get();
  if (auto* f = dynamic_cast<MultiFormant*>(formant)) return f->patch.value.get();
  if (auto* f = dynamic_cast<MidiFormant*>(formant)) return f->patch.value.get();
  return nullptr;
}

}  // namespace

void renderFilterPath(Oscillator& oscillator, Filter& filter, float amplitude, float startTime, int voices,
                      float detune, float* buffer, int length) {
  Node* selected = selectedNodeIfAny();
  if (!selected) return;
  int index = 0;
  while (index < filter.formant.value.count && filter.formant.value[unsigned(index)].get() != selected)
    ++index;
  if (index == filter.formant.value.count) return;
  auto* patch = dynamic_cast<NurbsPatch*>(patchOfFormant(selected));
  if (!patch) return;
  renderPatchPath(oscillator, *patch, amplitude, startTime, voices, detune, buffer, length);
  const AnimComposition open = openAnimComposition();
  if (!open.composition) return;
  const String fileName = String("f") + String(index) + ".wav";
  if (!writeCompositionWav(*open.composition, fileName))
    throw SoundCurveFault{"the formant's wav file could not be written"};
}
