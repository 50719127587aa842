/*
 * Checks the table of editor hooks once the program's own functions have been installed in it. A
 * fixture registers the node types and classes and installs the hooks before each test, then
 * empties the global table afterwards. Some tests act through nodes or export functions and look
 * at the result: parsed presets, a message in a recording sink, a closed panel. Another parses the
 * hook table in core's notes and compares it in both directions with a name-to-predicate map kept
 * here, so the notes, the map and the installed hooks have to agree.
 */
#include "app/editor_hooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/current_file.h"
#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "platform/message_box.h"
#include "ui/control_panel.h"
#include "ui/window_stack.h"
#include "tests/test_data.h"

namespace {

// Compares whole lines, not substrings, against everything the log holds. Nothing here clears the
// log first, so a line written earlier in the same process also counts.
bool logged(const char* line) {
  const M_<String>& lines = debugLogLines();
  for (int i = 0; i < lines.count; ++i)
    if (lines.data[i] == line) return true;
  return false;
}

class InstalledHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Type registration outlives a test because TearDown does not undo it; the count keeps a
    // second test in the same process from registering the types again.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    installEditorHooks();
  }
  // The hook table is global, so it goes back to its default state; otherwise tests that run later
  // in this process would still call the installed functions.
  void TearDown() override { g_editorHooks = EditorHooks{}; }
};

// The presets are scene text: the Settings node reads them through the reader
// the program installs.
TEST_F(InstalledHooks, ColorCodePresetsAreReadThroughTheSceneReader) {
  Settings settings;
  // Setting the field is what triggers the load, and the parsed presets are in commonSpec by the
  // time set returns.
  settings.loadColorCodePresets.set(true);
  // Stops the test here on a wrong count, since the next line indexes element 0.
  ASSERT_EQ(settings.commonSpec.value.count, 1);
  EXPECT_TRUE(settings.commonSpec.value[0]->name == "pelvis");
}

// The exports run through the hooks: the POV-Ray export of a scene without a file name says so.
TEST_F(InstalledHooks, ExportsRunThroughTheHooks) {
  exportVrmlX3dScene(nullptr, nullptr);  // no option node: nothing to export
  RecordingMessageSink messages;
  // The sink, the scene and the path are globals. All three are put back before the first check,
  // because a failing ASSERT returns from the test at once and would skip any restoring placed
  // after it.
  MessageSink* previousSink = setMessageSink(&messages);
  Ptr<Scene> previousScene = currentScene;
  const String previousPath = g_currentFilePath;
  currentScene = new Scene();
  g_currentFilePath = "";
  exportPovRayMovie(0);
  currentScene = previousScene;
  g_currentFilePath = previousPath;
  setMessageSink(previousSink);
  // The call with null arguments produces no message to inspect, so the log is where a refusal
  // would show.
  EXPECT_FALSE(logged("VRML/X3D export refused: not part of this version"));
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "Can not create output file name!");
}

// Every hook of the table by name, and whether it is set now.
#define HOOK(name)                                      \
  {                                                     \
#name, [] { return g_editorHooks.name != nullptr; } \
  }
// The macro builds the key and the member access from one token, so the two cannot differ in
// spelling. Each lambda reads g_editorHooks when called, not when the map is built, so it reports
// the state the fixture has just set up. A hook that the notes list needs an entry here too, or
// the comparison below fails.
const std::map<std::string, bool (*)()> kHooks = {
    HOOK(mainWindowCreated),
    HOOK(repaintTopWindow),
    HOOK(repaintNodePanel),
    HOOK(repaintControlPanels),
    HOOK(refreshToolBarToggles),
    HOOK(rebuildSceneTree),
    HOOK(removeDanglingRoutes),
    HOOK(refreshWindowTitle),
    HOOK(releaseSelectedModelIn),
    HOOK(closeWindowShowingNode),
    HOOK(closeRecentFiles),
    HOOK(showNodeOwnPanel),
    HOOK(compositeWindows),
    HOOK(releaseWindowSurfaces),
    HOOK(recreateWindowSurfaces),
    HOOK(isDoubleClick),
    HOOK(copySceneTreeRows),
    HOOK(addSceneTreeMenuEntries),
    HOOK(chatWindowOpen),
    HOOK(isChatWindow),
    HOOK(snapshotFilePath),
    HOOK(newestSnapshot),
    HOOK(insertPaletteColorCode),
    HOOK(deletePaletteColorCode),
    HOOK(setPaletteColorCodeCoords),
    HOOK(setPaletteColorCodeWeight),
    HOOK(setPaletteColorCodeColor),
    HOOK(refreshPaletteWindowForSelectedPart),
    HOOK(showModelControlPoints),
    HOOK(showNodeAid),
    HOOK(dragNodeHandle),
    HOOK(centerViewOnNodeHandle),
    HOOK(hoverControlPoint),
    HOOK(pickModel),
    HOOK(pickViewpoint),
    HOOK(drawViewpoint),
    HOOK(drawToolHandles),
    HOOK(paletteLayoutCode),
    HOOK(reopenPaletteForLayout),
    HOOK(animStoppedAtEnd),
    HOOK(leaveToolOfClosedPanel),
    HOOK(refreshDrawnLineDisplay),
    HOOK(placeAnimationModeHandles),
    HOOK(creationToolPress),
    HOOK(setViewCursor),
    HOOK(updateTransformCP),
    HOOK(retakeTransformCPStarts),
    HOOK(placeTransformCPLevers),
    HOOK(optionNodeAction),
    HOOK(recordViewpointKeys),
    HOOK(deleteViewpointKeysAtCurrentTime),
    HOOK(rotateOrientationKeys),
    HOOK(transformPositionKeys),
    HOOK(activeAnim),
    HOOK(nodePanelNode),
    HOOK(bindScriptEvents),
    HOOK(makeEventHandler),
    HOOK(resetScriptBindingList),
    HOOK(runEventHandler),
    HOOK(compileSceneScripts),
    HOOK(compileScriptsUnder),
    HOOK(clearCodeLinesWithMissingNodes),
    HOOK(prepareScriptFieldTargets),
    HOOK(swapScriptCode),
    HOOK(compensatePosition),
    HOOK(evaluateNikInterpolator),
    HOOK(parseSceneText),
    HOOK(readBvhFile),
    HOOK(exportPovRayMovie),
    HOOK(viewCamera),
    HOOK(exportVrmlX3dScene),
    HOOK(startSocketLayer),
    HOOK(avatarNetSavePermitted),
    HOOK(openTextureUrl),
    HOOK(showFolderInFileManager),
    HOOK(openInMediaPlayer),
    HOOK(openInBrowser),
    HOOK(openPngSequenceDialog),
    HOOK(openWaveFileDialog),
    HOOK(fetchOpenWorlds),
    HOOK(confirmBeforeJoin),
    HOOK(walkFrameStep),
    HOOK(sessionFrameStep),
    HOOK(liveFormantFrameStep),
    HOOK(dragFrameStep),
    HOOK(animPanelFrameStep),
    HOOK(sendTouchToServer),
    HOOK(pollSoundCapture),
    HOOK(captureFrameToRecorder),
    HOOK(copyFrameToMovieBuffer),
    HOOK(videoPlaybackChanged),
    HOOK(repeatVideoFrames),
    HOOK(eraseVideoFrames),
    HOOK(grabMediaNodeHandle),
    HOOK(patchJoinClick),
};
#undef HOOK

// The hook names of each row of core's notes' hook table, with the row's "filled" column.
std::vector<std::pair<std::vector<std::string>, std::string>> documentedHooks() {
  std::ifstream file(QUILTEX_TEST_DATA "/../../core/README.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  // The heading has to be present: with no match, start is npos and substr throws
  // std::out_of_range.
  const std::size_t start = all.find("## Hooks up");
  // The section ends before the next second-level heading. If it is the last one, find gives npos
  // and substr cuts the oversized length at the end of the text.
  const std::string section = all.substr(start, all.find("\n## ", start + 1) - start);
  std::vector<std::pair<std::vector<std::string>, std::string>> rows;
  std::istringstream lines(section);
  const std::regex name("`(\\w+)`");
  for (std::string line; std::getline(lines, line);) {
    // Keeps only rows whose first cell opens with a backticked name, which drops the prose, the
    // column titles and the separator row.
    if (line.rfind("| `", 0) != 0) continue;
    // The first cell may name several hooks: "| `a`, `b` | x | yes |" gives " `a`, `b` " here, and
    // the regex then takes a and b from it.
    const std::string first = line.substr(1, line.find('|', 1) - 1);
    std::vector<std::string> names;
    for (std::sregex_iterator it(first.begin(), first.end(), name), end; it != end; ++it)
      names.push_back((*it)[1]);
    // The search starts one character before the closing bar, so it finds the bar that opens the
    // last cell. In a 22-character row "| `a`, `b` | x | yes |" that is index 15, and the 5
    // characters after it are " yes ". The row must end in its bar, without trailing blanks.
    const std::size_t lastBar = line.rfind('|', line.size() - 2);
    std::string filled = line.substr(lastBar + 1, line.size() - lastBar - 2);
    // Trims both ends. A blank cell becomes an empty string, which the test then reports as
    // neither yes nor no.
    filled.erase(0, filled.find_first_not_of(' '));
    filled.erase(filled.find_last_not_of(' ') + 1);
    rows.emplace_back(names, filled);
  }
  return rows;
}

// The notes list every hook once, and each one they call filled is set after start-up.
TEST_F(InstalledHooks, EveryHookDocumentedAsFilledIsSetAfterStartUp) {
  std::map<std::string, int> listed;
  for (const auto& [names, filled] : documentedHooks()) {
    EXPECT_TRUE(filled == "yes" || filled == "no") << names.front() << ": " << filled;
    for (const std::string& hook : names) {
      ++listed[hook];
      const auto known = kHooks.find(hook);
      // Has to stop the test, because known is dereferenced below and must not be end().
      ASSERT_NE(known, kHooks.end()) << hook << " is not a hook of EditorHooks";
      // Only a "yes" is verified; a hook documented as "no" may be set without failing the test.
      if (filled == "yes") {
        EXPECT_TRUE(known->second()) << hook << " is documented as filled but unset";
      }
    }
  }
  // The reverse direction: a hook absent from the notes is created in listed with 0, and one named
  // twice has 2, so both fail.
  for (const auto& [hook, isSet] : kHooks) EXPECT_EQ(listed[hook], 1) << hook << " in the hook table";
}

// An option node's "done" button closes the panel that shows the node and no other.
TEST_F(InstalledHooks, AnOptionNodesDoneButtonClosesThePanelShowingIt) {
  Ptr<Extrude> extrude = new Extrude;
  Ptr<ConvertToPatch> other = new ConvertToPatch;
  Ptr<ControlPanel> otherPanel = new ControlPanel;
  otherPanel->showNode(other.get());
  showWindowOnTop(otherPanel.get());
  Ptr<ControlPanel> panel = new ControlPanel;
  panel->showNode(extrude.get());
  showWindowOnTop(panel.get());
  // Without this, the later check that the panel is closed would also pass for a panel that never
  // opened.
  ASSERT_TRUE(isWindowOpen(panel.get()));

  // Setting the field stands in for pressing the button; the panel is expected to be closed when
  // set returns.
  extrude->done.set(true);
  EXPECT_FALSE(isWindowOpen(panel.get()));
  EXPECT_TRUE(isWindowOpen(otherPanel.get()));
  // The flag drops back to false by itself, so it does not stay set after the action.
  EXPECT_FALSE(extrude->done.value);
  // The other panel is still open and would otherwise remain on the window stack for later tests.
  closeAllWindows();
}

}  // namespace
