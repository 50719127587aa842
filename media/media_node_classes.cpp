/*
 * Makes the sound, filter, MIDI and clip node classes known to the node factory, with one
 * registerNodeClass call per class. A class added to this layer needs its own call here and its
 * declaring header among the includes.
 */
#include "media/media_node_classes.h"

#include "core/node_factory.h"
#include "media/media_files.h"
#include "media/sound_nodes.h"

void registerMediaNodeClasses() {
  registerNodeClass<Oscillator>();
  registerNodeClass<Envelope>();
  registerNodeClass<AmplitudeModulator>();
  registerNodeClass<FrequencyModulator>();
  registerNodeClass<Chords>();
  registerNodeClass<Larynx>();
  registerNodeClass<Phrase>();
  registerNodeClass<Harmonic>();
  registerNodeClass<HarmonicPatch>();
  registerNodeClass<Sample>();
  registerNodeClass<WaveToPoly>();
  registerNodeClass<MidiFormant>();
  registerNodeClass<Filter>();
  registerNodeClass<Formant>();
  registerNodeClass<LowPass>();
  registerNodeClass<MultiFormant>();
  registerNodeClass<Track>();
  registerNodeClass<Composition>();
  registerNodeClass<Movie>();
  registerNodeClass<Video>();
  registerNodeClass<Audio>();
}
