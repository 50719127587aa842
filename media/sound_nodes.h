#pragma once

// The sound nodes. A sound is a tree of them: a Composition holds Tracks, a Track holds
// sounds (Oscillator or Phrase), a Phrase holds further sounds, and an Oscillator plays its
// note curve through its filter list of timbres (Harmonic, HarmonicPatch, Sample), Filters
// and NurbsPatches. The other classes shape spectra (Chords, Larynx, Envelope), modulate
// (AmplitudeModulator, FrequencyModulator), drive formants (Filter, Formant, LowPass,
// MultiFormant, MidiFormant) or analyse a wav file (WaveToPoly).
//
// [SECTION] Bases: SoundBuild, Timbre, Modulator, sampled curves
// [SECTION] Oscillator, Phrase, Track, Composition
// [SECTION] Timbres: Harmonic, HarmonicPatch, Sample
// [SECTION] Spectra and modulators: Envelope, AmplitudeModulator, FrequencyModulator, Chords, Larynx
// [SECTION] Formants: Filter, Formant, LowPass, MultiFormant, MidiFormant
// [SECTION] WaveToPoly
//
// Units shared by every render: 44100 samples per second, mono, float samples of nominal
// range -1..1 added into a buffer the render does not own; a render that starts at time t
// writes from sample trunc(t * 44100) and never past the buffer's length. Pitch is in
// semitones above 220 Hz, detune in cents.
//
// Element 0 of a node's element index list names its selected control point (or formant
// entry); the sound code reads no other element.

#include <cstdint>
#include <vector>

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/on_set_field.h"
#include "media/curve_walker.h"
#include "media/sound_curve_drags.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Anim;
class Composition;
class Oscillator;

inline constexpr int kSoundSampleRate = 44100;
inline constexpr float kSecondsPerSample = 0.000022675736961451248f;

// ---------------------------------------------------------------------------
// [SECTION] Bases: SoundBuild, Timbre, Modulator, sampled curves
// ---------------------------------------------------------------------------

// A playable sound: adds its samples into buffer[0 .. length - 1].
class SoundBuild : public Node {
 public:
  virtual void render(float amplitude, float startTime, int voices, float detune, float* buffer,
                      int length) = 0;
};

// What an Oscillator plays: reads the pitch from the oscillator's note curve.
class Timbre : public Node {
 public:
  virtual void render(float amplitude, float startTime, int voices, float detune, Oscillator& oscillator,
                      float* buffer, int length) = 0;
};

class Modulator {
 public:
  virtual ~Modulator() = default;
  virtual void renderModulation(float amplitude, float rate, Oscillator& oscillator) = 0;
  virtual void applyModulation(float* buffer, int count) = 0;
};

// A curve kept beside a node's point list and sampled into a fixed number of points: the
// gain curve of an Envelope and the wet curves of the modulators.
struct SampledCurve {
  static constexpr int kWantedSamples = 200;

  M_<float> weights;
  M_<float> knots;
  int order = 3;
  int degree = 2;
  M_<Vec2<float>> samples;

  // Weights of 1, integer clamped knots and kWantedSamples samples slots for the points;
  // nothing happens for an empty list.
  bool rebuild(const M_<Vec2<float>>& points);
  // Sample 0 is the first point, sample i the curve at the fraction i / (N - 1) (0.9999 at the end).
  void sample(const M_<Vec2<float>>& points);
};

// ---------------------------------------------------------------------------
// [SECTION] Oscillator, Phrase, Track, Composition
// ---------------------------------------------------------------------------

class Oscillator : public NodeClass<Oscillator, SoundBuild, NodeTypeId::Oscillator, 14, 4>,
                   public VisualAid,
                   public ListElementOperations {
 public:
  // The note group's length arrows insert or remove a note point (media/sound_element_operations.cpp).
  bool changeGroupLength(int firstField, int part) override;
  Oscillator();
  void update() override;
  // The note curve with its markers (media/sound_node_aids.cpp).
  void showAid() override;
  // Point sel of the curve follows the dragged handle (media/sound_curve_drags.cpp).
  void dragHandle(float x, float y, float z) override;
  void render(float amplitude, float startTime, int voices, float detune, float* buffer, int length) override;

  // The note curve as the walker reads it: its range lies between the knots at degree and at
  // count - degree (0 and 0 without knots).
  SoundCurve noteCurve();
  // Point editing of the note curve (the length button's arrows).
  void insertSelectedPoint();
  void removeSelectedPoint();
  // Takes the note curve from the melody line, or gives the line the note curve when it holds
  // just two points.
  void exchangeMelody();

  // The design point at the selected index, weighted, becomes the weighted point there.
  void setDesignPoint(const M_<Vec2<float>>& design);
  void setWeights(const M_<float>& weights);

  // The per-Chords state of the larynx: one limit entry and one spectral buffer for every Chords
  // it reaches (media/chords_partials.cpp).
  void keepChordsEntries();

  Node::TMF<Vec2<float>, Multiple> note{this, M_<Vec2<float>>{{0, 0}, {1, 0}}};
  OnSet<Oscillator, Vec2<float>, Multiple, &Oscillator::setDesignPoint> designNote{
      this, M_<Vec2<float>>{{0, 0}, {1, 0}}};
  OnSet<Oscillator, float, Multiple, &Oscillator::setWeights> fWeight{this};
  FD<float, Multiple> fKnot;
  FD<int, Single> fOrder{3};
  FD<float, Single> volume{1};
  FD<float, Single> delay{0};
  FD<int, Single> staves{32};
  FD<int, Multiple> limit;
  FD<Vec2<float>, Multiple> vCoord;
  FD<Vec3<float>, Multiple> coord;
  FD<Ptr<Node>, Single> larynx;
  FD<Ptr<Node>, Single> melody;
  FD<Ptr<Node>, Multiple> filter;

  int degree = 2;
  // One spectral buffer per Chords the larynx reaches, in larynx order; its size is its length.
  std::vector<std::vector<float>> spectralBuffers;
};

class Phrase : public NodeClass<Phrase, SoundBuild, NodeTypeId::Phrase, 3> {
 public:
  Phrase() { setFields(&volume, &delay, &sound); }
  void render(float amplitude, float startTime, int voices, float detune, float* buffer, int length) override;

  FD<float, Single> volume{1};
  FD<float, Single> delay{0};
  FD<Ptr<Node>, Multiple> sound;
};

class Track : public NodeClass<Track, Node, NodeTypeId::Track, 7> {
 public:
  Track() { setFields(&voices, &detune, &echos, &echoDelay, &decay, &volume, &sound); }
  void render(float* buffer, float amplitude, float startTime, int length);
  void addEchoes(float* buffer, float startTime, int length);

  FD<int, Single> voices{1};
  FD<float, Single> detune{0};
  FD<int, Single> echos{0};
  FD<float, Single> echoDelay{0};
  FD<float, Single> decay{0};
  FD<float, Single> volume{1};
  FD<Ptr<Node>, Multiple> sound;
};

class Composition : public NodeClass<Composition, Node, NodeTypeId::Composition, 6> {
 public:
  Composition() { setFields(&output, &volume, &addDelay, &delay, &duration, &track); }
  // The output button: renders the tracks and writes the wav file (or the formant sum).
  void pressOutput(const bool& pressed);

  OnSet<Composition, bool, Single, &Composition::pressOutput> output{this};
  FD<float, Single> volume{1};
  FD<bool, Single> addDelay{true};
  FD<float, Single> delay{0};
  FD<float, Single> duration{10};
  FD<Ptr<Node>, Multiple> track;

  // The rendered samples and their 16-bit copy, reallocated when the duration changes the count.
  int sampleCount = 0;
  std::vector<float> samples;
  std::vector<std::int16_t> pcmSamples;
};

// ---------------------------------------------------------------------------
// [SECTION] Timbres: Harmonic, HarmonicPatch, Sample
// ---------------------------------------------------------------------------

class Harmonic : public NodeClass<Harmonic, Timbre, NodeTypeId::Harmonic, 7, 3>,
                 public VisualAid,
                 public ListElementOperations {
 public:
  // The point group's length arrows insert or remove a curve point.
  bool changeGroupLength(int firstField, int part) override;
  Harmonic();
  void update() override;
  // The amplitude curve with its markers, unscaled (media/sound_node_aids.cpp).
  void showAid() override;
  void render(float amplitude, float startTime, int voices, float detune, Oscillator& oscillator,
              float* buffer, int length) override;

  void setDesignPoint(const M_<Vec2<float>>& design);
  void setWeights(const M_<float>& weights);
  void insertSelectedPoint();
  void removeSelectedPoint();
  // Amplitude curve k: the k-th run of point.count / multiply.count points.
  SoundCurve amplitudeCurve(int k);

  Node::TMF<Vec2<float>, Multiple> point{this, M_<Vec2<float>>{{0, 0}, {1, 0}}};
  OnSet<Harmonic, Vec2<float>, Multiple, &Harmonic::setDesignPoint> designPoint{
      this, M_<Vec2<float>>{{0, 0}, {1, 0}}};
  OnSet<Harmonic, float, Multiple, &Harmonic::setWeights> weight{this};
  FD<float, Multiple> knot;
  FD<int, Single> order{3};
  FD<float, Multiple> multiply{M_<float>{0}};
  FD<float, Multiple> phase{M_<float>{0}};

  int degree = 2;
};

class HarmonicPatch : public NodeClass<HarmonicPatch, Timbre, NodeTypeId::HarmonicPatch, 11, 4>,
                      public VisualAid {
 public:
  HarmonicPatch();
  // The net with its markers and the timbre surface behind them, written into coord
  // (media/sound_node_aids.cpp).
  void showAid() override;
  // Degrees, coord rows, design points, the flat grid when the point count does not fit dim, and
  // the last-column work lists (media/harmonic_patch.cpp).
  void update() override;
  // Point sel of the patch follows the dragged handle (media/sound_curve_drags.cpp).
  void dragHandle(float x, float y, float z) override;
  void render(float amplitude, float startTime, int voices, float detune, Oscillator& oscillator,
              float* buffer, int length) override;
  // One tracking step: every coord point moves by 0.0001 in v toward its harmonic of the
  // oscillator's note, where that brings its z nearer. Throws SoundCurveFault for a surface or
  // note curve that cannot be evaluated.
  void trackPitch(Oscillator& oscillator);
  // The surface point at the fractions (u, v) of both knot ranges; 1 exactly is the last column
  // or row.
  Vec3<float> surfaceAt(float u, float v);

  void setDesignPoint(const M_<Vec3<float>>& design);
  void setWeights(const M_<float>& weights);
  void setDim(const Vec2<float>& newDim);

  Node::TMF<Vec3<float>, Multiple> point{this};
  OnSet<HarmonicPatch, Vec3<float>, Multiple, &HarmonicPatch::setDesignPoint> designPoint{this};
  OnSet<HarmonicPatch, float, Multiple, &HarmonicPatch::setWeights> weight{this};
  FD<float, Multiple> uKnot{M_<float>{0, 0, 0, 1, 2, 2, 2}};
  FD<float, Multiple> vKnot{M_<float>{0, 0, 0, 1, 2, 2, 2}};
  OnSet<HarmonicPatch, Vec2<float>, Single, &HarmonicPatch::setDim> dim{this, Vec2<float>{4, 4}};
  FD<Vec2<float>, Single> order{Vec2<float>{3, 3}};
  FD<int, Single> staves{100};
  FD<float, Multiple> vCoord;
  FD<Vec3<float>, Multiple> coord;
  FD<int, Single> harmonics{30};

  int uDegree = 2;
  int vDegree = 2;
  // The last column's weighted points and weights, row by row.
  M_<Vec3<float>> lastColumnPoints;
  M_<float> lastColumnWeights;
};

class Sample : public NodeClass<Sample, Timbre, NodeTypeId::Sample, 1, 1> {
 public:
  Sample() { setFields(&url); }
  // Loads the samples of the url's wav file; a file that cannot be read changes nothing.
  void update() override;
  void render(float amplitude, float startTime, int voices, float detune, Oscillator& oscillator,
              float* buffer, int length) override;

  FD<String, Single> url;
  std::vector<std::int16_t> samples;
};

// ---------------------------------------------------------------------------
// [SECTION] Spectra and modulators: Envelope, AmplitudeModulator, FrequencyModulator, Chords, Larynx
// ---------------------------------------------------------------------------

class Envelope : public NodeClass<Envelope, Node, NodeTypeId::Envelope, 2, 1>, public VisualAid {
 public:
  Envelope() { setFields(&point, &chords); }
  // The gain curve with its markers and a tick per sampled gain (media/sound_node_aids.cpp).
  void showAid() override;
  // Point sel of the curve follows the dragged handle (media/sound_curve_drags.cpp).
  void dragHandle(float x, float y, float z) override;
  void update() override;
  // Scales a buffer that starts at time 0 by the sampled gain curve; samples past the last
  // sampled point keep their values.
  void scale(float* buffer, int count) const;

  Node::TMF<Vec2<float>, Multiple> point{this, M_<Vec2<float>>{{0, 1}, {1, 1}}};
  FD<Ptr<Node>, Multiple> chords;
  SampledCurve curve;
};

// The layout both modulators share: a wet curve and a modulating oscillator.
template <class Self, NodeTypeId TypeId>
class ModulatorNode : public NodeClass<Self, Node, TypeId, 2, 1>, public Modulator, public VisualAid {
 public:
  ModulatorNode() { this->setFields(&wet, &oscillator); }
  // Point sel of the wet curve follows the dragged handle.
  void dragHandle(float x, float y, float z) override {
    dragSoundCurvePoint(*this, wet.value, nullptr, Vec3<float>{x, y, z});
  }

  Node::TMF<Vec2<float>, Multiple> wet{this, M_<Vec2<float>>{{0, 1}, {1, 1}}};
  FD<Ptr<Node>, Single> oscillator;
  SampledCurve curve;
  std::vector<float> modulation;
};

class AmplitudeModulator : public ModulatorNode<AmplitudeModulator, NodeTypeId::AmplitudeModulator> {
 public:
  // The wet curve with its markers and a tick per sampled value (media/sound_node_aids.cpp).
  void showAid() override;
  void update() override;
  void renderModulation(float amplitude, float rate, Oscillator& oscillator) override;
  void applyModulation(float* buffer, int count) override;
};

class FrequencyModulator : public ModulatorNode<FrequencyModulator, NodeTypeId::FrequencyModulator> {
 public:
  // The wet curve with its markers (media/sound_node_aids.cpp).
  void showAid() override;
  void update() override;
  void renderModulation(float amplitude, float rate, Oscillator& oscillator) override;
  void applyModulation(float*, int) override {}
};

class Chords : public NodeClass<Chords, Node, NodeTypeId::Chords, 16, 2>,
               public VisualAid,
               public ListElementOperations {
 public:
  // The spectrum group's length arrows insert or remove a spectrum point.
  bool changeGroupLength(int firstField, int part) override;
  Chords();
  // The spectrum curve with its markers and a tick per partial (media/sound_node_aids.cpp).
  void showAid() override;
  // The first spectrum point follows interval; weights, knots and the partial list follow the
  // spectrum, and without patials the partials are searched on it (media/chords_partials.cpp).
  void update() override;
  // Point sel of the curve follows the dragged handle (media/sound_curve_drags.cpp).
  void dragHandle(float x, float y, float z) override;
  // Point editing of the spectrum curve.
  void insertSelectedPoint();
  void removeSelectedPoint();
  // Partial i at increment x i + 1 times the first one's x; a search that does not settle
  // within 999 tries stops and leaves the rest as they were.
  void searchPartials();
  // Appends the multiples and amplitudes of the partials and makes phases when their count is
  // not harmonics.
  void generatePartialLists();
  // After a handle drag: the lists of the larynx's Chords are made again, the partial rows of the
  // oscillator that plays them are recomputed, and the composition is written and played.
  void regenerate(Composition& composition, Anim& anim);
  // The spectrum curve's point at a fraction of its parameter range.
  Vec2<float> spectrumAt(float fraction);

  FD<Vec2<float>, Multiple> spectrum{M_<Vec2<float>>{{0.022f, 1}, {2, 1}}};
  FD<float, Multiple> multiple;
  FD<float, Multiple> amplitude;
  FD<float, Multiple> phase;
  FD<bool, Single> sawTooth{true};
  FD<bool, Single> square{false};
  FD<float, Single> randomize{0};
  FD<int, Single> harmonics{92};
  FD<float, Single> increment{1};
  FD<bool, Single> enable{true};
  FD<float, Single> interval{0};
  FD<float, Single> baseMultiple{1};
  FD<float, Single> level{1};
  FD<Ptr<Node>, Single> patials;
  FD<Ptr<Node>, Single> modulator;
  FD<Ptr<Node>, Single> phaseRef;

  M_<float> spectrumWeights;
  M_<float> spectrumKnots;
  int order = 3;
  int degree = 2;
  M_<Vec3<float>> partialPoints;
};

// The end of a drag of one of the Chords' handles: the open animation's composition (its first
// sound track entry) is regenerated for the Chords (media/chords_partials.cpp).
void chordsHandleDragEnded(Chords& chords);

class Larynx : public NodeClass<Larynx, Node, NodeTypeId::Larynx, 1> {
 public:
  Larynx() { setFields(&chords); }
  FD<Ptr<Node>, Multiple> chords;
};

// ---------------------------------------------------------------------------
// [SECTION] Formants: Filter, Formant, LowPass, MultiFormant, MidiFormant
// ---------------------------------------------------------------------------

class Filter : public NodeClass<Filter, Node, NodeTypeId::Filter, 1, 1> {
 public:
  Filter() { setFields(&formant); }
  FD<Ptr<Node>, Multiple> formant;
};

class Formant : public NodeClass<Formant, Node, NodeTypeId::Formant, 5, 1> {
 public:
  Formant() { setFields(&freq, &amp, &bw, &uCount, &patch); }
  // Writes the bands into the control points of the patch (a NurbsPatch; anything else is left
  // alone), then rebuilds its model and replays the open animation's composition
  // (media/formant_shaping.cpp). A list shorter than freq, or a patch too small for the bands,
  // is reported once and changes nothing.
  virtual void shapePatch();

  FD<float, Multiple> freq;
  FD<float, Multiple> amp;
  FD<float, Multiple> bw;
  FD<int, Multiple> uCount;
  FD<Ptr<Node>, Single> patch;
  bool reshapePending = false;
  bool playPending = false;
  // A refused shaping was reported; it is not reported again until one succeeds.
  bool refusalReported = false;
};

// A Formant whose amp list is its resonance, with two lists of its own.
class LowPass : public Formant {
 public:
  static constexpr int classTypeId = int(NodeTypeId::LowPass);
  LowPass() { table_.setFields(&freq, &pass, &amp, &leak, &bw, &uCount, &patch); }
  void shapePatch() override;
  Field* field(int i) override { return table_.fieldAt(i); }
  int fieldCount() const override { return MField<7>::size; }
  int typeId() const override { return classTypeId; }

  FD<float, Multiple> pass;
  FD<float, Multiple> leak;

 private:
  MField<7> table_;
};

class MultiFormant : public NodeClass<MultiFormant, Node, NodeTypeId::MultiFormant, 6, 1> {
 public:
  MultiFormant() { setFields(&freq, &peak, &trough, &bw, &uCount, &patch); }
  // Shapes nothing.
  void shapePatch() {}

  FD<float, Multiple> freq;
  FD<float, Multiple> peak;
  FD<float, Multiple> trough;
  FD<float, Multiple> bw;
  FD<int, Multiple> uCount;
  FD<Ptr<Node>, Single> patch;
  bool reshapePending = false;
  bool playPending = false;
};

class MidiFormant : public NodeClass<MidiFormant, Node, NodeTypeId::MidiFormant, 14, 1> {
 public:
  MidiFormant();
  // One changed flag per pitch entry; a range list of another length than pitch is refilled
  // from the pitches (media/live_midi.cpp).
  void update() override;
  // The select button makes this the live MIDI formant.
  void pressSelect(const bool& pressed);
  // The frequency of note i in Hz: note 69 at cent 64 is 220 Hz (media/formant_shaping.cpp).
  float noteFrequency(int i);
  // The chord's notes after the first, "E3,G3," for 60, 64, 67; empty below two notes.
  String chordText();

  OnSet<MidiFormant, bool, Single, &MidiFormant::pressSelect> select{this};
  FD<String, Single> chord;
  FD<int, Single> uOffset{0};
  FD<int, Single> uCount{-1};
  FD<int, Multiple> pitch;
  FD<int, Multiple> range;
  FD<int, Multiple> cent;
  FD<int, Multiple> vLine;
  FD<int, Multiple> before;
  FD<int, Multiple> after;
  FD<int, Multiple> bw;
  FD<int, Multiple> trough;
  FD<int, Multiple> peak;
  FD<Ptr<Node>, Single> patch;
  std::vector<bool> noteChanged;
};

// ---------------------------------------------------------------------------
// [SECTION] WaveToPoly
// ---------------------------------------------------------------------------

class WaveToPoly : public NodeClass<WaveToPoly, Node, NodeTypeId::WaveToPoly, 19> {
 public:
  WaveToPoly();
  // Sorts the marks, reads the wave file into samples and drops the marks past its end
  // (media/wave_marks.cpp).
  void update() override;
  // The buttons: analysis (media/wave_analysis.cpp) and the mark grid, deletion and clearing
  // (media/wave_marks.cpp).
  void pressConvert(const bool& pressed);
  void pressAddMark(const bool& pressed);
  void pressDeleteMark(const bool& pressed);
  void pressClear(const bool& pressed);
  // The open button asks for the wave file through the program's file dialog.
  void openPressed(const bool& pressed);

  // The conversion: the spectrum of every cycle (or pair of cycles) into a test resynthesis, the
  // oscillator's note curve and the part's spectrum mesh. Refused with a message when the marks
  // do not lie inside loaded samples; nothing happens without an oscillator in osc.
  void Convert();
  // Lays marks every windowSize / 2 samples; a step below 1 lays none.
  void AddMark();
  // Removes the current mark while two or more remain, and shows the new current one.
  void DeleteMark();
  void Clear();

  OnSet<WaveToPoly, bool, Single, &WaveToPoly::openPressed> open{this};
  FD<String, Single> file;
  FD<int, Single> viewFrom{0};
  FD<int, Single> zoom{1};
  OnSet<WaveToPoly, bool, Single, &WaveToPoly::pressConvert> convert{this};
  FD<int, Single> cMark{0};
  FD<int, Single> nextCycle{0};
  OnSet<WaveToPoly, bool, Single, &WaveToPoly::pressAddMark> addMark{this};
  OnSet<WaveToPoly, bool, Single, &WaveToPoly::pressDeleteMark> deleteMark{this};
  FD<int, Multiple> cycle;
  FD<bool, Single> sawTooth{true};
  FD<int, Single> windowSize{8192};
  FD<bool, Single> overlap{false};
  FD<int, Single> partials{1024};
  FD<float, Single> pitchLimit{440};
  FD<bool, Single> vocoder{false};
  OnSet<WaveToPoly, bool, Single, &WaveToPoly::pressClear> clear{this};
  FD<Ptr<Node>, Single> part;
  FD<Ptr<Node>, Single> osc;

  int counters[2] = {0, 0};
  // The wave file's samples as floats (16-bit value / 32767); sampleCount is 0 while no file reads.
  std::vector<float> samples;
  int sampleCount = 0;
  int sampleRate = 48000;
  // First sample and length of every analysis window of the last conversion.
  std::vector<int> windowStarts;
  std::vector<int> windowLengths;
};
