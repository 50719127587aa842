// Declarations of the built-in node types for sound synthesis, formants, tracks and the wave tool.
// One record per type; each field entry gives the type code, the declaration text
// (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Describes the node types from which sounds are built, again as constant field arrays passed to
// declareNodeType. The prompt arrays show how the nodes nest: a Composition takes Track nodes, a
// Track takes Oscillator or Phrase nodes, an Oscillator takes a Larynx, and a Larynx takes Chords
// or Envelope nodes. Filters and harmonic nodes attach to the filter field of Oscillator.
// WaveToPoly and MidiFormant stand beside this chain and refer to its nodes through fields flagged
// BLOCK_NEW.
static const NodeTypeId prompt_Larynx[] = {NodeTypeId::Larynx};
static const NodeTypeId prompt_NurbsLine[] = {NodeTypeId::NurbsLine};
// Passed with the count 5 by Oscillator.filter, the longest list in use here. The count in that
// entry has to follow each change to this list.
static const NodeTypeId prompt_Filter_Harmonic_HarmonicPatch_Sample_NurbsPatch[] = {
    NodeTypeId::Filter, NodeTypeId::Harmonic, NodeTypeId::HarmonicPatch, NodeTypeId::Sample,
    NodeTypeId::NurbsPatch};
static const NodeTypeId prompt_Chords[] = {NodeTypeId::Chords};
static const NodeTypeId prompt_Oscillator[] = {NodeTypeId::Oscillator};
// Shared by one field of Chords and by the patch fields of Formant, LowPass and MultiFormant, each
// with the count 1. Another type added here would concern all four entries; to extend just one of
// them, give it an array of its own, as MidiFormant has.
static const NodeTypeId prompt_NurbsPatch[] = {NodeTypeId::NurbsPatch};
static const NodeTypeId prompt_AmplitudeModulator_FrequencyModulator[] = {NodeTypeId::AmplitudeModulator,
                                                                          NodeTypeId::FrequencyModulator};
static const NodeTypeId prompt_Chords_Envelope[] = {NodeTypeId::Chords, NodeTypeId::Envelope};
// Used by Phrase.sound, Track.sound and WaveToPoly.osc, so these three accept the same types.
// Because Phrase is in the list, phrases can be nested inside phrases.
static const NodeTypeId prompt_Oscillator_Phrase[] = {NodeTypeId::Oscillator, NodeTypeId::Phrase};
static const NodeTypeId prompt_Part_ImmediatePart[] = {NodeTypeId::Part, NodeTypeId::ImmediatePart};
static const NodeTypeId prompt_Filter_NurbsPatch[] = {NodeTypeId::Filter, NodeTypeId::NurbsPatch};
static const NodeTypeId prompt_Formant_LowPass_MultiFormant[] = {NodeTypeId::Formant, NodeTypeId::LowPass,
                                                                 NodeTypeId::MultiFormant};
static const NodeTypeId prompt_Track[] = {NodeTypeId::Track};

// The name note appears in two neighbouring entries of the same type that differ in attributes and
// flags: the first has beginGroup and DISABLE, the second DO_NOT_SAVE. The name alone therefore
// does not identify an entry, and the type code must be changed in both together. The vCoord and
// coord entries form one group, opened by beginGroup on the first and closed by endGroup on the
// second, so a field added between them joins that group.
static const FieldDeclarationEntry OscillatorFields[] = {
    {MFVec2f, "note []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec2f, "note []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFFloat, "fWeight []", DISABLE, nullptr, 0, nullptr},
    {MFFloat, "fKnot []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {SFInt32, "fOrder 3", DISABLE, nullptr, 0, nullptr},
    {SFFloat, "volume 1", 0, nullptr, 0, nullptr},
    {SFFloat, "delay 0", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 32", 0, nullptr, 0, nullptr},
    {MFInt32, "limit []", 0, nullptr, 0, nullptr},
    {MFVec2f, "vCoord []{beginGroup TRUE}", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFVec3f, "coord []{endGroup TRUE}", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFNode, "larynx NULL", 0, prompt_Larynx, 1, nullptr},
    {SFNode, "melody NULL", 0, prompt_NurbsLine, 1, nullptr},
    {MFNode, "filter []", 0, prompt_Filter_Harmonic_HarmonicPatch_Sample_NurbsPatch, 5, nullptr},
};
// The string "sound" equals the field name under which Phrase and Track hold their oscillators.
// Phrase is declared with the same string, which fits its place in the same prompt list.
extern constinit const NodeTypeDeclaration g_nodeType_Oscillator =
    declareNodeType("Oscillator", "sound", 16, 16, 80, 192, OscillatorFields);

static const FieldDeclarationEntry EnvelopeFields[] = {
    {MFVec2f, "point []", 0, nullptr, 0, nullptr},
    {MFNode, "chords NULL", 0, prompt_Chords, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Envelope =
    declareNodeType("Envelope", "envelope", 16, 16, 240, 112, EnvelopeFields);

// The modulator refers to an Oscillator, while Chords refers to a modulator and an Oscillator
// reaches Chords through its Larynx. The types can thus form a loop, so code that walks the nodes
// along these fields must be ready to meet the same node again.
static const FieldDeclarationEntry AmplitudeModulatorFields[] = {
    {MFVec2f, "wet []", 0, nullptr, 0, nullptr},
    {SFNode, "oscillator NULL", 0, prompt_Oscillator, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_AmplitudeModulator =
    declareNodeType("AmplitudeModulator", "modulator", 16, 16, 144, 192, AmplitudeModulatorFields);

// Shares the field array of AmplitudeModulator and differs only in its name and the numbers
// passed. A field added for one modulator appears in the other too, unless this type gets its own
// array.
extern constinit const NodeTypeDeclaration g_nodeType_FrequencyModulator =
    declareNodeType("FrequencyModulator", "modulator", 16, 16, 80, 96, AmplitudeModulatorFields);

// The phaseRef field prompts for another Chords node, so a type can refer to itself. That works
// because the prompt list holds an id and not the address of the declaration, which does not exist
// yet at this point.
static const FieldDeclarationEntry ChordsFields[] = {
    {MFVec2f, "spectrum []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "multiple []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "amplitude []", 0, nullptr, 0, nullptr},
    {MFFloat, "phase  []", 0, nullptr, 0, nullptr},
    {SFBool, "sawTooth true", 0, nullptr, 0, nullptr},
    {SFBool, "square false", 0, nullptr, 0, nullptr},
    {SFFloat, "randomize 0", 0, nullptr, 0, nullptr},
    {SFInt32, "harmonics 92", 0, nullptr, 0, nullptr},
    {SFFloat, "increment 1", 0, nullptr, 0, nullptr},
    {SFBool, "enable TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "interval 0", 0, nullptr, 0, nullptr},
    {SFFloat, "baseMultiple 1", 0, nullptr, 0, nullptr},
    {SFFloat, "level 1", 0, nullptr, 0, nullptr},
    {SFNode, "patials NULL", 0, prompt_NurbsPatch, 1, nullptr},
    {SFNode, "modulator NULL", 0, prompt_AmplitudeModulator_FrequencyModulator, 2, nullptr},
    {SFNode, "phaseRef NULL", 0, prompt_Chords, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Chords =
    declareNodeType("Chords", "chords", 16, 16, 96, 192, ChordsFields);

// Envelope nodes are accepted beside Chords, and an Envelope has a chords field of its own. Chords
// can therefore hang directly below a Larynx or one level deeper, and code that collects them has
// to look in both places.
static const FieldDeclarationEntry LarynxFields[] = {
    {MFNode, "chords NULL", 0, prompt_Chords_Envelope, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Larynx =
    declareNodeType("Larynx", "larynx", 16, 16, 96, 192, LarynxFields);

// The volume and delay entries are the same as in Oscillator, with neutral defaults of 1 and 0,
// and nested phrases each carry their own pair.
static const FieldDeclarationEntry PhraseFields[] = {
    {SFFloat, "volume 1", 0, nullptr, 0, nullptr},
    {SFFloat, "delay 0", 0, nullptr, 0, nullptr},
    {MFNode, "sound []", 0, prompt_Oscillator_Phrase, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Phrase =
    declareNodeType("Phrase", "sound", 16, 16, 128, 192, PhraseFields);

// These are the parts of a NURBS curve, whose lengths depend on each other: the number of knots is
// the number of points plus the order. Five points with the default order 3 need 8 knots and five
// weights. The table does not enforce this, so code that changes one array must adjust the others.
// As in Oscillator, the point name is used by two entries of the same type.
static const FieldDeclarationEntry HarmonicFields[] = {
    {MFVec2f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec2f, "point []", DO_NOT_SAVE, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFFloat, "knot []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {SFInt32, "order 3", 0, nullptr, 0, nullptr},
    {MFFloat, "multiply []{beginGroup TRUE initElVal \"[1]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "phase []{initElVal \"[0]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Harmonic =
    declareNodeType("Harmonic", "timbre", 16, 16, 96, 192, HarmonicFields);

// The surface form of Harmonic, with dim and order giving one number for each direction. A grid of
// 4 by 5 points has 20 points and weights, and with order 3 3 it needs 7 knots in uKnot and 8 in
// vKnot. Both pairs are SFVec2f, so these whole numbers are stored as floats and need converting
// before they are used as counts or indices.
static const FieldDeclarationEntry HarmonicPatchFields[] = {
    {MFVec3f, "point []{beginGroup TRUE}", DISABLE, nullptr, 0, nullptr},
    {MFVec3f, "point []", DO_NOT_SAVE | DISABLE_LEN, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFFloat, "uKnot []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "vKnot []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {SFVec2f, "dim 2 2", 0, nullptr, 0, nullptr},
    {SFVec2f, "order 3 3", 0, nullptr, 0, nullptr},
    {SFInt32, "staves 100", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFFloat, "vCoord []{beginGroup TRUE}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFVec3f, "coord []{endGroup TRUE}", SAME_AS_LAST, nullptr, 0, nullptr},
    {SFInt32, "harmonics 30", SAME_AS_LAST, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_HarmonicPatch =
    declareNodeType("HarmonicPatch", "timbre", 16, 16, 96, 192, HarmonicPatchFields);

static const FieldDeclarationEntry SampleFields[] = {
    {SFString, "url \"\"", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Sample =
    declareNodeType("Sample", "timbre", 16, 16, 112, 192, SampleFields);

// Each entry with PUSH also has DO_NOT_SAVE, so a button press is not written to a file, while the
// cycle array that goes with the mark buttons is saved. Each entry with NO_LABEL carries a tool
// tip, which is a rule to keep when adding one. The default zoom of 1 is also its lower limit,
// given by rangeFrom 1, so it can only be raised from there.
static const FieldDeclarationEntry WaveToPolyFields[] = {
    {SFBool, "open FALSE", DO_NOT_SAVE | NO_LABEL | PUSH, nullptr, 0, "open wav file"},
    {SFString, "file \"\"", 0, nullptr, 0, nullptr},
    {SFInt32, "viewFrom 0", 0, nullptr, 0, nullptr},
    {SFInt32, "zoom 1{rangeFrom 1}", NO_LABEL | NO_VALUE_TEXT, nullptr, 0, "zoom"},
    {SFBool, "convert FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFInt32, "cMark 0", NO_LABEL, nullptr, 0, "dec/inc cycle"},
    {SFInt32, "nextCycle 0", NO_LABEL, nullptr, 0, "next cycle"},
    {SFBool, "addMark FALSE", DO_NOT_SAVE | NO_LABEL | PUSH, nullptr, 0, "add cycle mark"},
    {SFBool, "deleteMark FALSE", DO_NOT_SAVE | NO_LABEL | PUSH, nullptr, 0, "delete cycle mark"},
    {MFInt32, "cycle []", DISABLE, nullptr, 0, nullptr},
    {SFBool, "sawTooth TRUE", 0, nullptr, 0, nullptr},
    {SFInt32, "windowSize 8192", 0, nullptr, 0, nullptr},
    {SFBool, "overlap FALSE", 0, nullptr, 0, nullptr},
    {SFInt32, "partials 1024", 0, nullptr, 0, nullptr},
    {SFFloat, "pitchLimit 440", 0, nullptr, 0, nullptr},
    {SFBool, "vocoder FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "clear FALSE", DO_NOT_SAVE | NO_LABEL | PUSH, nullptr, 0, "clear cycles"},
    {SFNode, "part NULL", BLOCK_NEW, prompt_Part_ImmediatePart, 2, nullptr},
    {SFNode, "osc NULL", BLOCK_NEW, prompt_Oscillator_Phrase, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_WaveToPoly =
    declareNodeType("WaveToPoly", "children", 16, 16, 224, 160, WaveToPolyFields);

// The default uCount of -1 cannot be a real count, so code must test for a negative value before
// using it as a length or loop limit. Elsewhere in these tables uCount is an MFInt32 array, so the
// same name needs different access here. The initElVal text puts the single number in brackets,
// "[64]", unlike the bare pair used for MFVec2f fields.
static const FieldDeclarationEntry MidiFormantFields[] = {
    {SFBool, "select FALSE", PUSH, nullptr, 0, nullptr},
    {SFString, "chord \"\"", 0, nullptr, 0, nullptr},
    {SFInt32, "uOffset 0", 0, nullptr, 0, nullptr},
    {SFInt32, "uCount -1", 0, nullptr, 0, nullptr},
    {MFInt32, "pitch []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "range []", 0, nullptr, 0, nullptr},
    {MFInt32, "cent []{initElVal \"[64]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFInt32, "vLine []", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFInt32, "before []", 0, nullptr, 0, nullptr},
    {MFInt32, "after []", 0, nullptr, 0, nullptr},
    {MFInt32, "bw []{initElVal \"[64]\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFInt32, "trough []", 0, nullptr, 0, nullptr},
    {MFInt32, "peak []", 0, nullptr, 0, nullptr},
    {SFNode, "patch NULL", BLOCK_NEW, prompt_Filter_NurbsPatch, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MidiFormant =
    declareNodeType("MidiFormant", "childrem", 16, 16, 112, 192, MidiFormantFields);

// The formant field accepts three types that all have freq, bw, uCount and patch, but differ in
// the fields between them. Code that handles its children can share the common part and must
// branch on the type for the rest.
static const FieldDeclarationEntry FilterFields[] = {
    {MFNode, "formant []", 0, prompt_Formant_LowPass_MultiFormant, 3, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Filter =
    declareNodeType("Filter", "childrem", 16, 16, 112, 192, FilterFields);

// The values are spread over parallel arrays, so one index picks the freq, amp and bw that belong
// together. Inserting or removing an element in one array means doing the same in the others, or
// later entries shift against each other.
static const FieldDeclarationEntry FormantFields[] = {
    {MFFloat, "freq []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "amp []", 0, nullptr, 0, nullptr},
    {MFFloat, "bw []", 0, nullptr, 0, nullptr},
    {MFInt32, "uCount []", 0, nullptr, 0, nullptr},
    {SFNode, "patch NULL", BLOCK_NEW, prompt_NurbsPatch, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Formant =
    declareNodeType("Formant", "formant", 16, 16, 112, 192, FormantFields);

// Has pass, resonance and leak where Formant has amp, so bw, uCount and patch sit at later
// positions than they do there.
static const FieldDeclarationEntry LowPassFields[] = {
    {MFFloat, "freq []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "pass []", 0, nullptr, 0, nullptr},
    {MFFloat, "resonance []", 0, nullptr, 0, nullptr},
    {MFFloat, "leak []", 0, nullptr, 0, nullptr},
    {MFFloat, "bw []", 0, nullptr, 0, nullptr},
    {MFInt32, "uCount []", 0, nullptr, 0, nullptr},
    {SFNode, "patch NULL", BLOCK_NEW, prompt_NurbsPatch, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_LowPass =
    declareNodeType("LowPass", "formant", 16, 16, 112, 192, LowPassFields);

// Replaces the single amp of Formant with a peak and a trough array. The names match those in
// MidiFormant, but the values are MFFloat here and MFInt32 there, so they cannot be copied across
// without conversion.
static const FieldDeclarationEntry MultiFormantFields[] = {
    {MFFloat, "freq []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "peak []", 0, nullptr, 0, nullptr},
    {MFFloat, "trough []", 0, nullptr, 0, nullptr},
    {MFFloat, "bw []", 0, nullptr, 0, nullptr},
    {MFInt32, "uCount []", 0, nullptr, 0, nullptr},
    {SFNode, "patch NULL", BLOCK_NEW, prompt_NurbsPatch, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_MultiFormant =
    declareNodeType("MultiFormant", "formant", 16, 16, 112, 192, MultiFormantFields);

// The defaults leave the sound unchanged: one voice, no detuning, no echoes and a volume of 1.
// With echos at 0 there is no echo for echoDelay and decay to act on.
static const FieldDeclarationEntry TrackFields[] = {
    {SFInt32, "voices 1", 0, nullptr, 0, nullptr},
    {SFFloat, "detune 0", 0, nullptr, 0, nullptr},
    {SFInt32, "echos 0", 0, nullptr, 0, nullptr},
    {SFFloat, "echoDelay 0", 0, nullptr, 0, nullptr},
    {SFFloat, "decay 0", 0, nullptr, 0, nullptr},
    {SFFloat, "volume 1", 0, nullptr, 0, nullptr},
    {MFNode, "sound []", 0, prompt_Oscillator_Phrase, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Track =
    declareNodeType("Track", "track", 16, 16, 64, 192, TrackFields);

// The top of the sound hierarchy, as no prompt list here offers a Composition. Its volume is
// separate from those of Track, Phrase and Oscillator, so a level can be set at each step of the
// nesting.
static const FieldDeclarationEntry CompositionFields[] = {
    {SFBool, "output FALSE", PUSH, nullptr, 0, nullptr}, {SFFloat, "volume 1", 0, nullptr, 0, nullptr},
    {SFBool, "addDelay TRUE", 0, nullptr, 0, nullptr},   {SFFloat, "delay 0", 0, nullptr, 0, nullptr},
    {SFFloat, "duration 10", 0, nullptr, 0, nullptr},    {MFNode, "track []", 0, prompt_Track, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Composition =
    declareNodeType("Composition", "children", 16, 16, 48, 192, CompositionFields);
