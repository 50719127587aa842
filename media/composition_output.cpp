// The output button of a Composition: render, convert, write; the formant-file sum; the
// re-render operations after a reshaped patch; playing the written file.

#include "media/composition_output.h"

#include <algorithm>
#include <new>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "media/curve_walker.h"
#include "media/partial_row_paths.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "platform/sound.h"

namespace {

constexpr const char* kNoOutputName = "Can not create output file name!";

void tellUser(const String& text) {
  appendDebugLog(text);
  showMessage(text.text(), messageOk | messageIconExclamation);
}

// The scene file's name with the wav extension; tells the user when there is none.
bool outputFileName(String& name) {
  name = currentFileName;
  if (setWavExtension(name)) return true;
  tellUser(kNoOutputName);
  return false;
}

// The buffers follow the duration; the same count keeps them.
void sizeBuffers(Composition& composition, int count) {
  // An unchanged count leaves old samples in place, so whoever fills a buffer must zero it first.
  if (count == composition.sampleCount) return;
  composition.samples.assign(std::size_t(count), 0.0f);
  composition.pcmSamples.assign(std::size_t(count), 0);
  composition.sampleCount = count;
}

void writeOrReport(Composition& composition, const String& name) {
  if (!writeCompositionWav(composition, name)) tellUser(String("Could not write the file ") + name);
}

// Why a render failed, in the user's words.
String renderFailureText() {
  // Rethrows the exception being handled so that its type picks the text. Call this only from
  // inside a catch block: a bare throw with no exception in hand ends the program.
  try {
    throw;
  } catch (const WavDurationFault&) {
    return "The duration must be a number of seconds from 0 to what a wav file can hold.";
  } catch (const SoundCurveFault& fault) {
    return String("The composition could not be rendered: ") + fault.reason;
  } catch (const std::bad_alloc&) {
    return "The composition could not be rendered: not enough memory for its duration.";
  } catch (...) {
    return "The composition could not be rendered: a list of one of its nodes is too short.";
  }
}

}  // namespace

// The sample count is worked out first, so a throw there leaves the buffers alone. The samples are
// zeroed before the loop because the tracks are all handed the same buffer. Empty entries and
// nodes that are not a Track are passed over.
void renderComposition(Composition& composition) {
  const int count = checkedSampleCount(composition.duration.value);
  sizeBuffers(composition, count);
  std::fill(composition.samples.begin(), composition.samples.end(), 0.0f);
  const float start = composition.addDelay.value ? composition.delay.value : 0.0f;
  for (const Ptr<Node>& entry : composition.track.value) {
    if (!entry.get() || entry->typeId() != Track::classTypeId) continue;
    static_cast<Track*>(entry.get())->render(composition.samples.data(), composition.volume.value, start, count);
  }
}

// The name is settled first, so a scene without one costs no render. With a Formant selected the
// render still runs and sizes pcmSamples, but its samples are not written: the sum of the formant
// files takes their place.
void Composition::pressOutput(const bool& pressed) {
  if (!pressed) return;
  String name;
  if (!outputFileName(name)) return;
  try {
    renderComposition(*this);
  } catch (...) {
    tellUser(renderFailureText());
    return;
  }
  Node* selected = selectedNodeIfAny();
  if (selected && selected->typeId() == Formant::classTypeId) {
    mixFormantFiles(*this);
    return;
  }
  writeOrReport(*this, name);
}

// Sums f0.wav, f1.wav and so on, up to the first that cannot be read or parsed. A gap ends the
// sum: with f0, f1 and f3 present, f3 is not used. pcmSamples keeps its size here, so a render
// must have sized it before. When no file was read, none is written.
void mixFormantFiles(Composition& composition) {
  std::fill(composition.pcmSamples.begin(), composition.pcmSamples.end(), 0);
  int filesRead = 0;
  for (int i = 0;; ++i) {
    const String fileName = String("f") + String(i) + String(".wav");
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(fileName, bytes)) break;
    WavLayout layout;
    if (!parseWavLayout(bytes, layout)) {
      appendDebugLog(String("not a 16-bit PCM wav file: ") + fileName);
      break;
    }
    // dataSize counts bytes, two to a sample. A file longer than the composition is cut off, and a
    // shorter one adds nothing to the samples past its end.
    const std::size_t count = std::min<std::size_t>(layout.dataSize / 2, composition.pcmSamples.size());
    const std::uint8_t* data = bytes.data() + layout.dataOffset;
    for (std::size_t k = 0; k < count; ++k) {
      // The low byte comes first: bytes FE FF join to 0xFFFE, which as a signed sample is -2.
      const auto sample = std::int16_t(std::uint16_t(data[2 * k] | data[2 * k + 1] << 8));
      composition.pcmSamples[k] = addPcm16(composition.pcmSamples[k], sample);
    }
    ++filesRead;
  }
  if (filesRead == 0) return;
  String name;
  if (!outputFileName(name)) return;
  if (!writeWav(1, kSoundSampleRate, composition.sampleCount, composition.pcmSamples.data(), name))
    tellUser(String("Could not write the file ") + name);
}

namespace {

bool filterUsesPatch(Node* entry, Node* patchNode) {
  if (entry == patchNode) return true;
  auto* filter = dynamic_cast<Filter*>(entry);
  if (!filter) return false;
  for (const Ptr<Node>& f : filter->formant.value) {
    if (f.get() && f->typeId() == Formant::classTypeId && static_cast<Formant*>(f.get())->patch.value.get() == patchNode)
      return true;
  }
  return false;
}

// The first oscillator of the composition's tracks whose filter list holds the patch, directly
// or as the patch of a Formant of a Filter.
Oscillator* oscillatorPlayingPatch(Composition& composition, Node* patchNode) {
  for (const Ptr<Node>& t : composition.track.value) {
    auto* track = dynamic_cast<Track*>(t.get());
    if (!track) continue;
    for (const Ptr<Node>& s : track->sound.value) {
      auto* oscillator = dynamic_cast<Oscillator*>(s.get());
      if (!oscillator) continue;
      for (const Ptr<Node>& entry : oscillator->filter.value)
        if (filterUsesPatch(entry.get(), patchNode)) return oscillator;
    }
  }
  return nullptr;
}

void outputAndPlay(Composition& composition, Anim& anim) {
  composition.output.set(true);
  anim.play.set(true);
}

}  // namespace

// The partial rows and the patch's visual aid are brought up to date before output and play are
// set. A patch that no oscillator uses changes nothing.
void rerenderForPatch(Composition& composition, Anim& anim, Node* patchNode) {
  Oscillator* oscillator = oscillatorPlayingPatch(composition, patchNode);
  if (!oscillator) return;
  computePartialRows(*oscillator, patchNode);
  if (auto* aid = dynamic_cast<VisualAid*>(patchNode)) aid->showAid();
  outputAndPlay(composition, anim);
}

// Takes the first NurbsPatch standing directly in the filter list. Patches held by the formants of
// a Filter are not looked for, and without a direct one nothing is set going.
void rerenderOscillatorPatch(Composition& composition, Anim& anim, Oscillator& oscillator) {
  for (const Ptr<Node>& entry : oscillator.filter.value) {
    auto* patch = dynamic_cast<NurbsPatch*>(entry.get());
    if (!patch) continue;
    computePartialRows(oscillator, patch);
    outputAndPlay(composition, anim);
    return;
  }
}

// Plays the file on disk, under the name pressOutput writes to, and not the samples in memory. A
// missing name ends it silently, and a failure to play goes to the log without a message box.
void playCompositionWav() {
  String name = currentFileName;
  if (!setWavExtension(name)) return;
  if (!playWavFileAsync(name.text())) appendDebugLog(String("could not play ") + name + String(": ") + String(soundError().c_str()));
}
