// Shaping formant patches: the band layout of Formant and LowPass, the note frequencies and chord
// text of a MidiFormant, its landscape of notes, and the per-frame step that applies them.
//
// Every shaping first works out all the points it writes and checks them against the patch, so a
// list too short or a patch too small is reported and leaves the patch as it was.

#include <cmath>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/selection.h"
#include "media/composition_output.h"
#include "media/live_formant.h"
#include "media/live_midi.h"
#include "media/sound_nodes.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "ui/text_cell_commands.h"

namespace {

// One control point a shaping sets: its index in the patch's point list, its height and depth.
struct PointWrite {
  int index;
  float y;
  float z;
};

// Why a shaping was refused; thrown while the writes are worked out, before any is applied.
struct ShapingRefusal {
  std::string reason;
};

// The band lists are walked by the length of freq, so a shorter companion list has to be caught
// here. The refusal names the list for the user.
template <class T>
const T& entryOf(const M_<T>& list, int i, const char* listName) {
  if (i < 0 || i >= list.count)
    throw ShapingRefusal{std::string("its ") + listName + " list is shorter than its freq list"};
  return list[unsigned(i)];
}

// The patch's columns (c = trunc(dim.x)) and its point count, checked against its model.
struct PatchShape {
  int columns = 0;
  int points = 0;
};

PatchShape shapeOf(NurbsPatch& patch) {
  PatchShape shape;
  shape.columns = int(patch.dim.value.x);
  shape.points = patch.point.value.count;
  // Besides being meaningless, zero columns would make the modulo in applyWrites divide by zero.
  if (shape.columns < 1) throw ShapingRefusal{"its patch has no columns"};
  if (!patch.model) throw ShapingRefusal{"its patch belongs to no model"};
  if (patch.cpIndex.value.count < shape.points)
    throw ShapingRefusal{"its patch is not joined to its model's points"};
  return shape;
}

// Sets every write's point, keeping the x of the design point of row 0 in its column.
void applyWrites(NurbsPatch& patch, int columns, const std::vector<PointWrite>& writes, const char* owner) {
  // Points are stored row by row, so with 7 columns index 37 is row 5, column 2. This first pass
  // checks every write and the second applies them, so a refusal thrown here leaves the patch
  // untouched.
  for (const PointWrite& w : writes) {
    if (w.index < 0 || w.index >= patch.point.value.count)
      throw ShapingRefusal{std::string("its patch has too few rows for the ") + owner + "'s bands"};
    const int column = w.index % columns;
    if (column >= patch.designPoint.value.count) throw ShapingRefusal{"its patch has no design points"};
  }
  for (const PointWrite& w : writes) {
    const float x = patch.designPoint.value[unsigned(w.index % columns)].x;
    patch.setControlPoint(w.index, x, w.y, w.z);
  }
}

void reportRefusal(Formant& formant, const char* kind, const ShapingRefusal& refusal) {
  // Reported once per run of failures, since a message box on every attempt would block the
  // editing; a successful shaping arms it again.
  if (formant.refusalReported) return;
  formant.refusalReported = true;
  const String text =
      String("The ") + kind + " " + formant.name + " cannot shape its patch: " + refusal.reason.c_str() + ".";
  appendDebugLog(text);
  showMessage(text.text(), messageOk | messageIconExclamation);
}

// The columns a formant list shapes, entry by entry: visit(i, j) for every shaped column j of
// entry i.
template <class Visit>
void forEachBandColumn(const Formant& formant, int columns, Visit&& visit) {
  // Each entry takes uCount columns, starting at d. For 9 columns and a uCount of 2, 2, 2 the
  // entries get columns 0 and 1, then 3 and 5, then 7 and 8.
  int d = 0;
  for (int i = 0; i < formant.freq.value.count; ++i) {
    const int n = entryOf(formant.uCount.value, i, "uCount");
    int g = 2 * n - 1;
    // The first entry's run is one shorter, because it begins on the edge column 0, which is
    // followed by a step of 1 rather than 2.
    if (d == 0 && g > 1) g -= 1;
    g = std::min(g + d, columns);
    // Interior columns are visited two apart. The single steps after column 0 and after the last
    // but one let both edge columns be reached.
    for (int j = d; j < g; j += (j == 0 || j == columns - 2) ? 1 : 2) visit(i, j);
    // Once the columns are used up, d stays on the last one, so further entries land there and the
    // latest write wins.
    d = std::min(g > 1 ? g + 1 : g, columns - 1);
  }
}

// The shapings give the two edge columns a height of 0, so the bands fall to the ground at both
// sides of the patch.
bool interiorColumn(int j, int columns) {
  return j > 0 && j < columns - 1;
}

// Row 1's depth may not lie above the surface's zero line.
float firstRowDepth(float f, float b, bool zeroIsAbove) {
  // With f = 0.05 and b = 0.06 the depth is -0.008. With f = 0.03 it would be +0.012 and becomes
  // -0.0001. LowPass also moves an exact 0, because its row 0 already lies at depth 0 and the two
  // rows would coincide.
  const float z = -(f - 0.7f * b);
  return (z > 0 || (zeroIsAbove && z == 0)) ? -0.0001f : z;
}

// Frequencies become negative depths at 10000 to one unit. A freq of 1000 with a bw of 600 puts
// rows 1, 3, 5, 7 and 9 at -0.058, -0.082, -0.1, -0.118 and -0.142, with only row 5 raised to amp.
// The even rows are not written.
std::vector<PointWrite> formantWrites(const Formant& formant, int columns) {
  std::vector<PointWrite> writes;
  forEachBandColumn(formant, columns, [&](int i, int j) {
    const float f = formant.freq.value[unsigned(i)] / 10000;
    const float b = entryOf(formant.bw.value, i, "bw") / 10000;
    const float a = interiorColumn(j, columns) ? entryOf(formant.amp.value, i, "amp") : 0.0f;
    writes.push_back({1 * columns + j, 0, firstRowDepth(f, b, false)});
    writes.push_back({3 * columns + j, 0, -(f - 0.3f * b)});
    writes.push_back({5 * columns + j, a, -f});
    writes.push_back({7 * columns + j, 0, -(f + 0.3f * b)});
    writes.push_back({9 * columns + j, 0, -(f + 0.7f * b)});
  });
  return writes;
}

// Rows 0 to 3 hold the pass level, row 5 the resonance at the cutoff, and rows 7 to 10 the leak
// level behind it.
std::vector<PointWrite> lowPassWrites(const LowPass& lowPass, const NurbsPatch& patch, int columns) {
  std::vector<PointWrite> writes;
  forEachBandColumn(lowPass, columns, [&](int i, int j) {
    const float f = lowPass.freq.value[unsigned(i)] / 10000;
    const float b = entryOf(lowPass.bw.value, i, "bw") / 10000;
    const bool interior = interiorColumn(j, columns);
    const float pass = interior ? entryOf(lowPass.pass.value, i, "pass") : 0.0f;
    const float resonance = interior ? entryOf(lowPass.amp.value, i, "amp") : 0.0f;
    const float leak = interior ? entryOf(lowPass.leak.value, i, "leak") : 0.0f;
    const int lastRow = 10 * columns + j;
    // Checked here as well as in applyWrites, because the last row's present depth is read below
    // while the writes are still being collected. That row changes its height only.
    if (lastRow >= patch.point.value.count)
      throw ShapingRefusal{"its patch has too few rows for the LowPass's bands"};
    writes.push_back({0 * columns + j, pass, 0});
    writes.push_back({1 * columns + j, pass, firstRowDepth(f, b, true)});
    writes.push_back({3 * columns + j, pass, -(f - 0.3f * b)});
    writes.push_back({5 * columns + j, resonance, -f});
    writes.push_back({7 * columns + j, leak, -(f + 0.3f * b)});
    writes.push_back({9 * columns + j, leak, -(f + 0.7f * b)});
    writes.push_back({lastRow, leak, patch.point.value[unsigned(lastRow)].z});
  });
  return writes;
}

// The common course of both shapings: writesFor builds the complete list before applyWrites is
// entered, so a short list is refused before any point moves. A formant whose patch is not a
// NurbsPatch is passed over without a report.
template <class Writes>
void shapeFormantPatch(Formant& formant, const char* kind, Writes&& writesFor) {
  auto* patch = dynamic_cast<NurbsPatch*>(formant.patch.value.get());
  if (!patch) return;
  try {
    const PatchShape shape = shapeOf(*patch);
    applyWrites(*patch, shape.columns, writesFor(*patch, shape.columns), kind);
  } catch (const ShapingRefusal& refusal) {
    reportRefusal(formant, kind, refusal);
    return;
  }
  formant.refusalReported = false;
  afterFormantReshape(*patch);
}

}  // namespace

void Formant::shapePatch() {
  shapeFormantPatch(*this, "Formant",
                    [this](NurbsPatch&, int columns) { return formantWrites(*this, columns); });
}

void LowPass::shapePatch() {
  shapeFormantPatch(*this, "LowPass",
                    [this](NurbsPatch& patch, int columns) { return lowPassWrites(*this, patch, columns); });
}

// Answers either both pointers or neither, so callers need to test only one. Only the first entry
// of the sound track is looked at.
AnimComposition openAnimComposition() {
  AnimComposition open;
  Anim* anim = activeAnim();
  if (!anim || anim->soundTrack.value.count == 0) return open;
  auto* composition = dynamic_cast<Composition*>(anim->soundTrack.value[0u].get());
  if (!composition) return open;
  open.anim = anim;
  open.composition = composition;
  return open;
}

void afterFormantReshape(NurbsPatch& patch) {
  // A patch whose model is not a Quiltex skips the model marks but is still redrawn and heard.
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) {
    markPatchesRederived(*model);
    markModelChanged(*model);
    model->meshDirty = true;
  }
  markModified();
  refreshSelectedVisualAid();
  repaintNodePanel();
  // Rendering comes last, after the model has been marked as changed. Without an open composition
  // there is nothing to render again.
  const AnimComposition open = openAnimComposition();
  if (open.composition) rerenderForPatch(*open.composition, *open.anim, &patch);
}

// ---------------------------------------------------------------------------
// MidiFormant: note frequencies, chord text, the landscape of the live notes
// ---------------------------------------------------------------------------

float MidiFormant::noteFrequency(int i) {
  // Pitch 69 with cent 64 gives 0 cents and so 220 Hz; pitch 81 gives 1200 cents and 440 Hz. A
  // cent value of 64 is the neutral middle, and 63 lowers the note by one cent.
  const float cents = float(pitch.at(i) * 100 - 6900 + (cent.at(i) - 64));
  return 220.0f * std::exp2(cents / 1200);
}

String MidiFormant::chordText() {
  static const char* const kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  String text;
  if (pitch.value.count < 2) return text;
  // Starts at 1, so the first note is left out of the text. Note 61 adds "C#3,", and the text ends
  // with a comma.
  for (int i = 1; i < pitch.value.count; ++i) {
    const int note = pitch.value[unsigned(i)];
    // The second modulo keeps the index within 0 to 11 for negative notes too: -1 becomes 11, a B.
    text += kNoteNames[((note % 12) + 12) % 12];
    text += String(note / 12 - 2);
    text += ",";
  }
  return text;
}

namespace {

// The notes' landscape on the live formant's patch, in the order the notes are set.
std::vector<PointWrite> midiFormantWrites(MidiFormant& formant, int columns) {
  std::vector<PointWrite> writes;
  const int notes = formant.pitch.value.count;
  // Offsets and counts are turned into column numbers two apart: a uOffset of 2 and a uCount of 3
  // give columns 3 to 8. A uCount of 0 runs to the patch's last column.
  const int first = formant.uOffset.value > 0 ? 2 * formant.uOffset.value - 1 : 0;
  const int end = formant.uCount.value > 0 ? 2 * (formant.uCount.value + formant.uOffset.value) - 1 : columns;
  for (int e = 0; e < notes; ++e) {
    const float troughGain = float(formant.trough.at(e)) * 0.005f;
    const float previousTrough = e > 0 ? float(formant.trough.at(e - 1)) * 0.005f : 0.0f;
    // Cleared while planning, not after applying, so a note whose landscape is refused is not
    // tried again until it changes.
    formant.noteChanged[std::size_t(e)] = false;
    const float F = formant.noteFrequency(e);
    const float w = float(formant.bw.at(e)) * 5;
    // Halfway between the upper skirt of the previous note and the lower skirt of this one. For
    // 220 Hz and 440 Hz, both with bw 4, the skirts reach 240 and 420, so low is 330. The first
    // note has no such neighbour, and its 0 is never used.
    const float low =
        e == 0 ? 0 : (formant.noteFrequency(e - 1) + 5.0f * float(formant.bw.at(e - 1)) + F - w) / 2;
    const float high =
        e == notes - 1 ? 0 : (formant.noteFrequency(e + 1) - 5.0f * float(formant.bw.at(e + 1)) + w + F) / 2;
    const int line = formant.vLine.at(e);
    const int before = formant.before.at(e);
    const int after = formant.after.at(e);
    const float peakGain = float(formant.peak.at(e)) * 0.005f;
    for (int j = first; j < end; ++j) {
      const bool interior = interiorColumn(j, columns);
      const int centre = line != 0 ? (2 * line - 1) * columns + j : j;
      writes.push_back({centre, interior ? peakGain : 0.0f, -F / 10000});
      for (int k = 1; k <= before; ++k) {
        const int r = before - k + 1;
        const int index = centre - 2 * r * columns + (line == 1 ? columns : 0);
        float z = -(F - float(r) * w) / 10000;
        // Where the skirt would cross into the previous note, the row is held at the midpoint. The
        // small term growing with k keeps several held rows distinct and in descending depth
        // order.
        if (e > 0 && low > F - float(r) * w) z = -low / 10000 - float(k) * 0.00001f;
        writes.push_back({index, interior ? previousTrough : 0.0f, z});
      }
      for (int k = 1; k <= after; ++k) {
        const int r = after - k + 1;
        const int index = line != 0 ? centre + 2 * k * columns : j + (2 * k - 1) * columns;
        float z = -(F + float(k) * w) / 10000;
        // Mirrors the lower side. Held rows stay slightly above the midpoint while the next note's
        // stay slightly below it, so neighbouring notes never share a depth there.
        if (e < notes - 1 && high < F + float(k) * w) z = -high / 10000 + float(r) * 0.00001f;
        writes.push_back({index, interior ? troughGain : 0.0f, z});
      }
    }
  }
  return writes;
}

bool anyNoteChanged(const MidiFormant& formant) {
  for (bool changed : formant.noteChanged)
    if (changed) return true;
  return false;
}

void reshapeLiveLandscape(MidiFormant& formant, NurbsPatch& patch) {
  // Runs on each live update, so without this test the patch would be reshaped and the sound
  // rendered again even when no note moved.
  if (!anyNoteChanged(formant)) return;
  // The writes clear one flag per pitch entry, so the flag list must be at least that long.
  formant.noteChanged.resize(std::size_t(formant.pitch.value.count));
  try {
    const PatchShape shape = shapeOf(patch);
    applyWrites(patch, shape.columns, midiFormantWrites(formant, shape.columns), "MidiFormant");
  } catch (const ShapingRefusal& refusal) {
    appendDebugLog(String("The MidiFormant ") + formant.name +
                   " cannot shape its patch: " + refusal.reason.c_str());
    return;
  } catch (...) {
    appendDebugLog(String("The MidiFormant ") + formant.name +
                   " cannot shape its patch: a note list is shorter than pitch");
    return;
  }
  afterFormantReshape(patch);
}

// The live formant's first notes retune the Formants of a Filter, one note per Formant.
void retuneFilterFormants(MidiFormant& live, Filter& filter) {
  // The shortest list sets the count, so every index below exists in all four.
  const int count = std::min(
      {live.peak.value.count, filter.formant.value.count, live.pitch.value.count, live.cent.value.count});
  for (int i = 0; i < count; ++i) {
    auto* formant = dynamic_cast<Formant*>(filter.formant.value[unsigned(i)].get());
    if (!formant) continue;
    // Each list is replaced by a single entry, leaving the Formant with one band: a peak of 100
    // becomes an amp of 0.5. Only the values are set; the Formant's own patch is not reshaped
    // here.
    formant->freq.value = M_<float>{live.noteFrequency(i)};
    formant->amp.value = M_<float>{float(live.peak.value[unsigned(i)]) * 0.005f};
    formant->bw.value = M_<float>{600};
    formant->uCount.value = M_<int>{live.uCount.value};
  }
}

}  // namespace

void updateLiveFormant() {
  // A selected Formant takes precedence, and the live formant is not handled during that call.
  if (auto* formant = dynamic_cast<Formant*>(selectedNodeIfAny())) {
    if (formant->reshapePending) {
      // Cleared before the work, so a shaping that fails is not repeated on the next call. When
      // both requests are pending, playing waits for the following call.
      formant->reshapePending = false;
      formant->shapePatch();
    } else if (formant->playPending) {
      formant->playPending = false;
      if (Anim* anim = activeAnim()) anim->play.set(true);
    }
    return;
  }
  MidiFormant* live = liveMidiFormant();
  if (!live) return;
  Node* patch = live->patch.value.get();
  if (auto* filter = dynamic_cast<Filter*>(patch)) {
    retuneFilterFormants(*live, *filter);
  } else if (auto* surface = dynamic_cast<NurbsPatch*>(patch)) {
    reshapeLiveLandscape(*live, *surface);
  }
}
