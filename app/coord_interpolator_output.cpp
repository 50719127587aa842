/*
 * Writes the movement of a model under an animation to a coordinate interpolator file. The command
 * takes the active animation, finds the model through the words of its onFrame function, and hands
 * the writer a callback that poses one step at a time. A missing animation or model ends the
 * command with a message.
 */
#include "app/coord_interpolator_output.h"

#include "anim/anim.h"
#include "app/current_file.h"
#include "app/movie_output.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/export_options.h"
#include "nodes/function.h"
#include "platform/device.h"
#include "platform/message_box.h"
#include "render/renderer.h"
#include "sceneio/coord_interpolator_export.h"
#include "script/words.h"
#include "ui/text_cell_commands.h"

namespace {

void tell(const char* text) {
  showMessage(text, messageOk | messageIconInformation);
}

Node* wordNode(const Word& word) {
  if (auto* node = dynamic_cast<const W_Node*>(&word)) return node->node.get();
  if (auto* field = dynamic_cast<const W_Field*>(&word)) return field->node.get();
  return nullptr;
}

// The steps the animation's slider takes, posed one by one; each key is the slider as it holds it.
CoordInterpolatorFrames framesOf(Anim& anim) {
  const MovieFrames steps = movieFramesOf(anim);
  CoordInterpolatorFrames frames;
  frames.count = steps.count;
  frames.cycleInterval = anim.period.value;
  // The animation is captured by reference and must outlive the returned frames; steps is local
  // and so is copied. Calling pose moves the real slider and steps the animation, drawing the
  // frame if there is a device.
  frames.pose = [&anim, steps](int i) {
    anim.slider.set(float(i * steps.step * anim.speed.value));
    anim.stepFrame();
    if (g_device) renderFrame();
    return anim.slider.value;
  };
  return frames;
}

}  // namespace

// The first word, in order, that refers to a part with a model decides; later models are ignored.
Quiltex* modelMovedByAnim(Anim& anim) {
  auto* function = dynamic_cast<Function*>(anim.onFrame.value.get());
  if (!function) return nullptr;
  for (const std::unique_ptr<Word>& word : function->words) {
    Art* part = asPart(wordNode(*word));
    if (part && part->model) return part->model;
  }
  return nullptr;
}

bool writeCoordInterpolatorX3d(Quiltex& model, Anim& anim) {
  const MovieFrames steps = movieFramesOf(anim);
  // Tests where the last step lands. Eleven steps of 0.1 at speed 2 reach 10 * 0.1 * 2 = 2 and are
  // refused, while speed 1 reaches 1 and passes, the small margin absorbing rounding.
  if (anim.loop.value && (steps.count - 1) * steps.step * anim.speed.value > 1 + 1e-6) {
    tell("The animation loops and its speed runs its steps past its end: the keys would not ascend");
    return false;
  }
  Ptr<ExportVrmlX3d> options = currentScene ? dynamic_cast<ExportVrmlX3d*>(currentScene->exportVrmlX3d.value.get())
                                            : nullptr;
  if (!options) options = new ExportVrmlX3d();
  return writeCoordInterpolatorFile(model, *options, g_currentFilePath, framesOf(anim));
}

void outputCoordInterpolators() {
  Anim* anim = activeAnim();
  if (!anim) return tell("An animation must be open in its control panel for this command");
  Quiltex* model = modelMovedByAnim(*anim);
  if (!model) return tell("The animation's onFrame function moves no part of a model");
  writeCoordInterpolatorX3d(*model, *anim);
}
