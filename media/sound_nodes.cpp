// Construction of the sound nodes: field tables and initial values, and the analyser's open button.

#include "media/sound_nodes.h"

#include "core/editor_hooks.h"
#include "media/media_files.h"

namespace {

// The surface a new HarmonicPatch starts from, 4 x 4 points row by row.
M_<Vec3<float>> initialHarmonicGrid() {
  // Sixteen points to match the default dim of 4 x 4: each row starts at x = 0 and ends at y = 0,
  // and the last row lies at z = 0. Every fourth entry therefore belongs to the last column.
  return M_<Vec3<float>>{{0, 1.835f, -2},
                         {0.973333f, 1.269999f, -2},
                         {1.686666f, 1.639999f, -2},
                         {2, 0, -2.4f},
                         {0, 1.072512f, -2},
                         {0.582312f, 0.912682f, -2},
                         {1.17276f, 1.390645f, -1.780084f},
                         {1.395f, 0, -1.82f},
                         {0, 0.730221f, -0.767018f},
                         {0.392107f, 0.646949f, -0.766165f},
                         {0.761666f, 0.943333f, -0.765f},
                         {0.745f, 0, -0.735f},
                         {0, 0.015f, 0},
                         {0.048333f, 0.14f, 0},
                         {0.107436f, 0.117438f, 0},
                         {0.165001f, 0, 0}};
}

}  // namespace

Oscillator::Oscillator() {
  // All fourteen fields, the count given to the NodeClass base, so a field added here must be
  // counted there too; degree and spectralBuffers stay outside the table as working state.
  setFields(&note, &designNote, &fWeight, &fKnot, &fOrder, &volume, &delay, &staves, &limit, &vCoord, &coord,
            &larynx, &melody, &filter);
}

Harmonic::Harmonic() {
  setFields(&point, &designPoint, &weight, &knot, &order, &multiply, &phase);
}

HarmonicPatch::HarmonicPatch() {
  // The weighted points and the design points can start as the same grid only because every weight
  // below is 1.
  point.value = initialHarmonicGrid();
  designPoint.value = initialHarmonicGrid();
  // One weight per grid point; the handle grab stops at the shorter of the two lists, so points
  // without a weight could not be picked.
  weight.value.resize(16);
  for (float& w : weight.value) w = 1;
  setFields(&point, &designPoint, &weight, &uKnot, &vKnot, &dim, &order, &staves, &vCoord, &coord,
            &harmonics);
}

Chords::Chords() {
  setFields(&spectrum, &multiple, &amplitude, &phase, &sawTooth, &square, &randomize, &harmonics, &increment,
            &enable, &interval, &baseMultiple, &level, &patials, &modulator, &phaseRef);
}

MidiFormant::MidiFormant() {
  setFields(&select, &chord, &uOffset, &uCount, &pitch, &range, &cent, &vLine, &before, &after, &bw, &trough,
            &peak, &patch);
}

WaveToPoly::WaveToPoly() {
  setFields(&open, &file, &viewFrom, &zoom, &convert, &cMark, &nextCycle, &addMark, &deleteMark, &cycle,
            &sawTooth, &windowSize, &overlap, &partials, &pitchLimit, &vocoder, &clear, &part, &osc);
}

void WaveToPoly::openPressed(const bool& pressed) {
  // The button's value is cleared on every call, so it does not stay pressed; a false argument
  // asks for no dialog.
  open.value = false;
  if (pressed) runMediaOpenDialog(g_editorHooks.openWaveFileDialog, "Opening a wave file");
}
