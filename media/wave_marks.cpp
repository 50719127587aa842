// Loading the analyser's wave file and editing its cycle marks.

#include "media/wave_marks.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"

namespace {

// How far a click looks for the peak of a mark, selects a mark and deletes marks, in samples.
constexpr int kPeakReach = 70;
constexpr int kSelectReach = 10;
constexpr int kDeleteReach = 5;
// The largest int. Moves are worked out in 64 bits and compared with it before they are narrowed.
constexpr long long kMaxMark = 0x7FFFFFFF;

void sortMarks(WaveToPoly& wave) {
  M_<int>& marks = wave.cycle.value;
  std::sort(marks.data, marks.data + marks.count);
}

// An empty list gives 0, so the index is never negative, but it then names no mark.
void clampCurrentMark(WaveToPoly& wave) {
  wave.cMark.value = std::max(0, std::min(wave.cMark.value, wave.cycle.value.count - 1));
}

void dropMarksPastEnd(WaveToPoly& wave) {
  M_<int>& marks = wave.cycle.value;
  // Running from the end keeps an erase from shifting marks that are still to be tested.
  for (int i = marks.count - 1; i >= 0; --i)
    if (marks.data[i] >= wave.sampleCount) marks.erase(i);
  clampCurrentMark(wave);
}

// Both bounds are included: a click at 200 with a reach of 5 removes marks from 195 to 205.
void removeMarksWithin(WaveToPoly& wave, int low, int high) {
  M_<int>& marks = wave.cycle.value;
  for (int i = marks.count - 1; i >= 0; --i)
    if (marks.data[i] >= low && marks.data[i] <= high) marks.erase(i);
}

// The last mark within reach of s, or -1.
int markNear(const WaveToPoly& wave, int s, int reach) {
  const M_<int>& marks = wave.cycle.value;
  // The later mark wins, not the nearer one: with marks at 100 and 108, a click at 103 finds 108.
  for (int i = marks.count - 1; i >= 0; --i)
    if (marks.data[i] >= s - reach && marks.data[i] <= s + reach) return i;
  return -1;
}

// The largest sample in [max(p - 70, 0), p + 70), the first on ties; -1 when the range reaches the
// end of the samples.
int peakNear(const WaveToPoly& wave, int p) {
  // The 64-bit sum cannot overflow for a p near the int limit. p = 1000 searches 930..1069, and p
  // = 20 searches 0..89.
  const long long end = static_cast<long long>(p) + kPeakReach;
  if (end >= wave.sampleCount) return -1;
  const long long first = std::max(end - 2 * kPeakReach, 0ll);
  // A p of -70 or less leaves no samples to search.
  if (first >= end) return -1;
  const float* samples = wave.samples.data();
  return int(std::max_element(samples + first, samples + end) - samples);
}

// Only the count after the attempt matters, so a list that already held two marks is extended even
// when no peak could be added.
void addAndExtend(WaveToPoly& wave, int s) {
  addMarkAtPeak(wave, s);
  if (wave.cycle.value.count == 2) extendMarksByPeriod(wave);
}

}  // namespace

// A refused file leaves the local buffer empty, so the old samples go, but the old rate and marks
// stay. The return must precede dropMarksPastEnd, which would erase every mark against a count of
// 0. With 2 bytes per frame, 8820 bytes of data count as 4410 samples.
void WaveToPoly::update() {
  sortMarks(*this);
  std::vector<float> read;
  WavHeader header;
  sampleCount = readWavFloats(file.value, read, header, 2);
  samples = std::move(read);
  if (sampleCount == 0) return;
  sampleRate = int(header.sampleRate);
  dropMarksPastEnd(*this);
}

void WaveToPoly::pressAddMark(const bool& pressed) {
  if (pressed) AddMark();
}

void WaveToPoly::pressDeleteMark(const bool& pressed) {
  if (pressed) DeleteMark();
}

void WaveToPoly::pressClear(const bool& pressed) {
  if (pressed) Clear();
}

// Replaces all marks with an even grid at half the window size: 1024 gives 0, 512, 1024 and so on
// below the sample count. A window size under 2 leaves the list empty.
void WaveToPoly::AddMark() {
  M_<int>& marks = cycle.value;
  marks.resize(0);
  const int step = windowSize.value / 2;
  if (step >= 1)
    for (long long mark = 0; mark < sampleCount; mark += step) marks.append(int(mark));
  repaintControlPanels();
  cMark.set(0);
}

// The last remaining mark cannot be deleted. The erase uses the index before sorting, so it hits
// the mark the user sees as current; deleting the last of three then makes index 1 current, and
// the view moves there.
void WaveToPoly::DeleteMark() {
  M_<int>& marks = cycle.value;
  if (marks.count < 2) return;
  marks.erase(std::max(0, std::min(cMark.value, marks.count - 1)));
  clampCurrentMark(*this);
  sortMarks(*this);
  viewFrom.set(marks.data[cMark.value]);
}

void WaveToPoly::Clear() {
  cycle.value.resize(0);
  cMark.set(0);
  repaintControlPanels();
}

// The peak may already be marked; the repeat is kept here and dropped by the conversion's own
// check.
bool addMarkAtPeak(WaveToPoly& wave, int p) {
  const int peak = peakNear(wave, p);
  if (peak < 0) return false;
  wave.cycle.value.append(peak);
  sortMarks(wave);
  return true;
}

// The count is read anew on each pass, so every added mark feeds the next prediction. Marks 100
// and 300 predict 500; if the peak there is at 510, the next prediction is 720.
void extendMarksByPeriod(WaveToPoly& wave) {
  const M_<int>& marks = wave.cycle.value;
  for (int i = 1; i < marks.count; ++i) {
    const long long predicted = 2ll * marks.data[i] - marks.data[i - 1];
    // Tested in 64 bits, before the prediction is narrowed to int.
    if (predicted + kPeakReach >= wave.sampleCount) return;
    // A peak that is no later than the last mark would be found again and again.
    const int peak = peakNear(wave, int(predicted));
    if (peak <= marks.data[i]) return;
    addMarkAtPeak(wave, int(predicted));
  }
}

// The add key wins when both are held. Choosing a mark returns without repainting the control
// panels, since no mark was changed.
void clickMarksAt(WaveToPoly& wave, int s, bool addHeld, bool deleteHeld) {
  if (addHeld) {
    addAndExtend(wave, s);
  } else if (deleteHeld) {
    removeMarksWithin(wave, s - kDeleteReach, s + kDeleteReach);
  } else if (const int near = markNear(wave, s, kSelectReach); near >= 0) {
    wave.cMark.set(near);
    return;
  } else {
    addAndExtend(wave, s);
  }
  repaintControlPanels();
}

// Takes the first match in list order, which is the nearest mark only while the list is ascending.
int nextMarkAfter(const WaveToPoly& wave, int s) {
  for (int mark : wave.cycle.value)
    if (mark > s) return mark;
  return s;
}

int previousMarkBefore(const WaveToPoly& wave, int s) {
  const M_<int>& marks = wave.cycle.value;
  for (int i = marks.count - 1; i >= 0; --i)
    if (marks.data[i] < s) return marks.data[i];
  return s;
}

void stepMarks(WaveToPoly& wave, int step, bool allMarks) {
  M_<int>& marks = wave.cycle.value;
  // A negative index becomes a huge unsigned one, so the list's own range check catches it as
  // well.
  const long long moved = static_cast<long long>(marks[unsigned(wave.cMark.value)]) + step;
  if (moved < 0 || moved > kMaxMark) return;
  if (!allMarks) {
    marks[unsigned(wave.cMark.value)] = int(moved);
    return;
  }
  // Every mark moves only when none would leave the range.
  for (int mark : marks)
    if (static_cast<long long>(mark) + step < 0 || static_cast<long long>(mark) + step > kMaxMark) return;
  // The order is left alone so that the current index keeps naming the same mark. Marks may pass
  // the end of the samples here; the conversion refuses those.
  for (int& mark : marks) mark += step;
}

void snapCurrentMark(WaveToPoly& wave) {
  const M_<int>& marks = wave.cycle.value;
  const int current = wave.cMark.value;
  if (current < 0 || current >= marks.count || marks.data[current] >= wave.sampleCount) {
    appendDebugLog("snapCurrentMark: the current mark lies outside the loaded samples");
    return;
  }
  const std::vector<float>& v = wave.samples;
  int m = marks.data[current];
  // The sign at the starting sample fixes the direction for the whole walk, even if the walk
  // crosses zero.
  const bool climb = v[std::size_t(m)] >= 0;
  const auto better = [&](int neighbour) {
    return climb ? v[std::size_t(neighbour)] > v[std::size_t(m)]
                 : v[std::size_t(neighbour)] < v[std::size_t(m)];
  };
  // The later neighbour is tried first. Only a strictly better one is taken, so the walk stops on
  // level ground and always ends: from the first of 0.1, 0.3, 0.5, 0.4 it stops at 0.5.
  for (;;) {
    if (m + 1 < wave.sampleCount && better(m + 1)) {
      ++m;
    } else if (m > 0 && better(m - 1)) {
      --m;
    } else {
      break;
    }
  }
  wave.cycle.value.data[current] = m;
  repaintControlPanels();
}
