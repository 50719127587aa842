// One frame of 1,000 animations whose compiled onFrame functions each bind 10 orientation tracks to
// 10 transforms (20 lines: the track's set_fraction, then the target's rotation), against the same
// field sets made from C++ in the same run; the counter "ratio" is own time / C++ time (goal 1.5 or
// less).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_on_frame.h"
#include "anim/tracks.h"
#include "app/node_classes.h"
#include "bench/bound_anims.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "script/scene_scripts.h"

namespace {

constexpr int kAnims = 1000;
constexpr int kTracksPerAnim = 10;

struct Binding {
  // Both are plain pointers into the parsed scene, which currentScene keeps alive until the
  // measuring is over.
  OrientationInterpolator* track;
  Transform* target;
};

// Builds and compiles the bound scene, collects its animations and the matching track and target
// pairs, then times both ways of setting the same fields one after the other in each iteration.
// The scene that was open before is put back at the end and also when compiling fails.
void BM_AnimOnFrameBindingsAgainstCpp(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  resizeScriptMemberFunctionList(0);
  Ptr<Scene> saved = currentScene;
  currentScene = parseSceneText(String(boundAnimScene(kAnims, kTracksPerAnim).c_str()));
  if (!currentScene || !compileSceneScriptFunctions()) {
    state.SkipWithError("the bound scene does not compile");
    currentScene = saved;
    return;
  }
  std::vector<Anim*> anims;
  std::vector<Binding> bindings;
  for (const Ptr<Node>& node : currentScene->children.value) {
    if (auto* anim = dynamic_cast<Anim*>(node.get())) anims.push_back(anim);
  }
  for (Anim* anim : anims)
    for (int t = 0; t < kTracksPerAnim; ++t) {
      auto* track = static_cast<OrientationInterpolator*>(anim->children.value[unsigned(t)].get());
      const int index = int(bindings.size());
      // The index skips one child after each ten transforms, where the animation itself sits:
      // binding 9 is child 9, binding 10 is child 10 + 10 / 10 = 11. The unchecked casts rely on
      // this layout.
      auto* target = static_cast<Transform*>(
          currentScene->children.value[unsigned(index + index / kTracksPerAnim)].get());
      bindings.push_back({track, target});
    }
  double own = 0, cpp = 0;
  float fraction = 0.1f;
  for (auto _ : state) {
    // The fraction moves on by 0.01 and returns to 0.1 once past 0.9, so successive iterations set
    // different values. Both timed parts use the same one.
    fraction = fraction > 0.9f ? 0.1f : fraction + 0.01f;
    const double s = secondsOf([&] {
      for (Anim* anim : anims) runOnFrame(*anim, fraction);
    });
    cpp += secondsOf([&] {
      for (const Binding& b : bindings) {
        b.track->set_fraction.setAndRoute(fraction);
        // The track's output is read only after its set_fraction was set, as it depends on it.
        b.target->rotation.setAndRoute(b.track->value_changed.value);
      }
    });
    own += s;
    // Only the compiled functions' time is reported as the iteration time; the C++ time enters
    // through the ratio alone.
    state.SetIterationTime(s);
  }
  state.counters["ratio"] = own / cpp;
  currentScene = saved;
  resizeScriptMemberFunctionList(0);
}

BENCHMARK(BM_AnimOnFrameBindingsAgainstCpp)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
