// The animation panel painted while a part with 200 bound rotation tracks of 1,000 keys each is
// selected, against a plain loop filling the same key bars into a buffer of the same size, in the
// same run; the counter "ratio" is the panel's time / the loop's (goal 2 or less).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "commands/anim_control_panel.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/node_lists.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "script/scene_scripts.h"
#include "ui/button.h"
#include "ui/scene_tree_list.h"

namespace {

constexpr int kTracks = 200;
constexpr int kKeys = 1000;

// Every track's handler lines write arm.rotation, so selecting that one part concerns all 200
// tracks at once.
std::string keyedScene() {
  std::string keys, values, children, lines;
  for (int k = 0; k < kKeys; ++k) {
    // Dividing by kKeys - 1 spreads the keys over the whole range, from 0 at k = 0 to exactly 1 at
    // k = 999.
    keys += std::to_string(double(k) / (kKeys - 1)) + " ";
    values += "0 0 1 " + std::to_string(k % 7) + ", ";
  }
  for (int t = 0; t < kTracks; ++t) {
    const std::string id = "r" + std::to_string(t);
    children += "DEF " + id + " OrientationInterpolator { key [" + keys + "] keyValue [" + values + "] }\n";
    lines += id + ".set_fraction = v;\narm.rotation = " + id + ".value_changed;\n";
  }
  // The tail closes the children list, then onFrame, then the Anim, so the function belongs to the
  // Anim node itself.
  return "DEF m Quiltex { skeleton [ DEF arm Part { } ] }\n"
         "DEF walk Anim { period 4 zoom 4 children [\n" +
         children + "]\nvoid onFrame(float v){\n" + lines + "}\n}\n";
}

// The same key bars, four columns over the strip's rows, straight into a buffer.
void fillKeyBars(std::vector<std::uint32_t>& pixels, int width, int top, int rows, int trackWidth) {
  for (int t = 0; t < kTracks; ++t)
    for (int k = 0; k < kKeys; ++k) {
      // With a trackWidth of 1000, key 500 gives int(500.5) + 12 = 512 and fills columns 510 to
      // 513. Nothing is clipped: the last key reaches column trackWidth + 13, which must stay
      // below width, and top + rows must not exceed the buffer's height.
      const int c = int(double(k) / (kKeys - 1) * trackWidth) + 12;
      for (int column = c - 2; column <= c + 1; ++column)
        for (int row = top; row < top + rows; ++row) pixels[std::size_t(row * width + column)] = 0xFF0000u + t;
    }
}

void BM_AnimPanelKeyBarsAgainstPlainLoop(benchmark::State& state) {
  // Node types are registered only if none are yet, since another benchmark in the same process
  // may have done it.
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  resizeScriptMemberFunctionList(0);
  Ptr<Scene> saved = currentScene;
  currentScene = parseSceneText(String(keyedScene().c_str()));
  if (!currentScene || !compileSceneScriptFunctions()) {
    state.SkipWithError("the keyed scene does not compile");
    currentScene = saved;
    return;
  }
  // The row search below reads sceneTreeRows, so the list must first be rebuilt for the new scene.
  rebuildSceneTreeList();
  Anim* walk = nullptr;
  for (const Ptr<Node>& node : currentScene->children.value)
    if (auto* anim = dynamic_cast<Anim*>(node.get())) walk = anim;
  // selLine takes a row index, not a node; if several rows hold an Art, the last one wins.
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (dynamic_cast<Art*>(sceneTreeRows[unsigned(row)].node.get())) currentScene->selLine.value = row;
  g_clientWidth = 1280;
  Ptr<AnimControlPanel> panel = new AnimControlPanel;
  panel->showNode(walk);
  std::vector<std::uint32_t> plain(std::size_t(panel->width * panel->height));
  double own = 0, loop = 0;
  for (auto _ : state) {
    const double s = secondsOf([&] { panel->paint(); });
    loop += secondsOf([&] { fillKeyBars(plain, panel->width, 42, 6, panel->timeline->trackWidth); });
    benchmark::DoNotOptimize(plain.data());
    own += s;
    // Only the panel's time is reported; the loop's time enters the ratio alone.
    state.SetIterationTime(s);
  }
  state.counters["ratio"] = own / loop;
  panel = Ptr<AnimControlPanel>();
  // The rows refer to nodes of the benchmark's scene, so both lists are emptied before the saved
  // scene returns.
  sceneTreeRows.releaseStorage();
  visibleSceneTreeRows.releaseStorage();
  currentScene = saved;
  resizeScriptMemberFunctionList(0);
}

BENCHMARK(BM_AnimPanelKeyBarsAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
