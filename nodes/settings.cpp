/*
 * Fills in the default search links and carries out the settings that act when set, bringing
 * numbers into range and passing them on to the read budget, the palette or the panels. The two
 * accessors at the end also work while settingsNode is empty.
 */
#include "nodes/settings.h"

#include <algorithm>

#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/read_budget.h"
#include "core/scene.h"
#include "nodes/paint_tools.h"
#include "nodes/search_links.h"


const char* const g_colorCodePresetsText =
    "DEF pelvis CommonSpec{\ncolor [1 .5 .5 .41 .41 1 0 1 1 .4 0 1 .5 .7 0 1 .5 0 1 0 1 1 1 0 0 0 1 0 1 0 1 "
    "0 0]\n}\n";

Settings::Settings() {
  // A list grown to half a capacity gets that capacity; the links are then appended.
  searchEngine.value.resize(kSearchEngineCapacity / 2);
  searchEngine.value.resize(0);
  for (const char* link : g_defaultSearchEngines) searchEngine.value.append(String(link));
  setFields(&screenshotWindows, &screenshotMouse, &multiPointLever, &saveGZipped, &invertWindowColor,
            &showFPS, &showToolBar, &extendNodeBar, &loadColorCodePresets, &searchEngine, &backfaceIgnore,
            &incDecRes, &incDecResCtrl, &backupDelay, &freeCPU, &record, &multiPartTug, &htmlBrowser,
            &version, &file, &sortByDate, &win3dPos, &win3dSize, &sceneTreePos, &sceneTreeSize, &nodeWinPos,
            &toolBarPos, &roundCoordsSave, &wacomPackets, &palette, &commonSpec, &readMemoryMB,
            &frequencyTrackFile, &alphaMaskFile);
}

void Settings::repaintNodeBar() {
  repaintNodePanel();
}

namespace {

int clampFreeCpu(int milliseconds) {
  // For example, 250 becomes 100 and -5 becomes 0.
  return std::clamp(milliseconds, 0, Settings::kMaxFreeCpu);
}

}  // namespace

void Settings::setFreeCPU(const int& newValue) {
  freeCPU.value = clampFreeCpu(newValue);
}

void Settings::setReadMemoryMB(const int& newValue) {
  readMemoryMB.value = std::max(newValue, 0);
  // Widened before the shift, because 4096 MB is already 4294967296 bytes, one more than 32 bits
  // hold. The max above keeps a negative number from becoming a huge unsigned budget.
  g_readMemoryBudget = std::uint64_t(readMemoryMB.value) << 20;
}

void Settings::loadColorCodePresetsPressed(const bool&) {
  // The cast gives null when the palette field is empty or holds another kind of node, so pressing
  // the button can also leave no current palette.
  currentPalette = dynamic_cast<Palette*>(palette.value.get());
  commonSpec.value.resize(0);
  appendColorCodePresets();
  refreshPaletteWindowForSelectedPart();
}

void Settings::appendColorCodePresets() {
  Ptr<Scene> parsed = readSceneTextIntoScene(g_colorCodePresetsText);
  // Text that cannot be read adds nothing. After the button handler, which has emptied commonSpec
  // by then, the list stays empty.
  if (!parsed) return;
  for (const Ptr<Node>& node : parsed->childrenField->value) commonSpec.value.append(node);
}

bool compressOutput() {
  return !settingsNode || settingsNode->saveGZipped.value;
}

// A value read from a file has not passed through setFreeCPU.
int freeCpuMilliseconds() {
  return settingsNode ? clampFreeCpu(settingsNode->freeCPU.value) : 0;
}
