// The program's start-up, first frame and close on a hidden main window (needs a display).

#include "app/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/data_folders.h"
#include "app/editor_commands.h"
#include "app/global_objects.h"
#include "app/main_loop.h"
#include "app/main_window_proc.h"
#include "app/model_files.h"
#include "app/recovery.h"
#include "app/view_3d_window.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/scene.h"
#include "platform/folders.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/app/started_program.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/file_dialog.h"
#include "ui/menu.h"
#include "ui/message_window.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_panel.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"

namespace {

// A red square across the middle of the view.
constexpr const char* kRedSquare =
    "#VRML V2.0 utf8\n"
    "Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 emissiveColor 1 0 0 } }\n"
    "  geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }\n"
    "    coordIndex [ 0 1 2 3 -1 ] solid FALSE }\n"
    "}\n";

// The same square in a scene whose saved layout opens the scene tree at the right edge.
constexpr const char* kRedSquareWithTree =
    "#VRML V2.0 utf8\n"
    "Scene { wOpen [ -1 ] wPos [ 900 40 ] wSize [ 300 400 ]\n"
    "  children [ DEF square Shape {\n"
    "    appearance Appearance { material Material { diffuseColor 1 0 0 emissiveColor 1 0 0 } }\n"
    "    geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }\n"
    "      coordIndex [ 0 1 2 3 -1 ] solid FALSE } } ]\n"
    "}\n";

// The step spy that SetUp installs fills steps, and the whole list is compared at once, so a
// start-up step that is added, dropped, renamed or moved fails here until the list follows it. The
// scene file carries its own window layout, which is what the later checks on the scene tree's
// place rest on.
TEST_F(StartUp, StartsInOrderAndDrawsTheCommandLineScene) {
  options.commandLine = writeFile("red square.wrl", kRedSquareWithTree).c_str();
  ASSERT_TRUE(startUp(options));
  EXPECT_EQ(steps, (Lines{"view rotation",
                          "data folders",
                          "debug log",
                          "key maps",
                          "setup file",
                          "3D view size",
                          "gizmo scene",
                          "new scene",
                          "recovery lock",
                          "window stack",
                          "main window",
                          "multitouch",
                          "3D view to client size",
                          "tool bars",
                          "scene tree window",
                          "device",
                          "device resources",
                          "show window",
                          "cursors",
                          "scene tree and title",
                          "raise tool bars",
                          "scene tree place",
                          "window layout",
                          "place tool bars",
                          "clock",
                          "first scene"}));
  // Only lines written after SetUp noted the log's length are taken, so output from earlier tests
  // in the same process does not shift the indexes. The size check must come before log[0] to
  // log[5] are read.
  Lines log = logSinceStart();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ((Lines{log[0], log[1], log[2], log[3]}), (Lines{"", "", "", "Quiltex3d 3.007"}));
  EXPECT_EQ(log[4], log[5]) << "the time stamp stands twice";
  EXPECT_TRUE(contains(log, "InitRender SUCCEEDED"));
  EXPECT_EQ(g_windowStack[0].get(), view3DWindow.get());
  EXPECT_EQ(view3DWindow->width, g_mainWindow->clientWidth());
  EXPECT_STREQ(fileNameOf(currentFileName).text(), "red square.wrl");
  EXPECT_NE(std::string(g_mainWindow->title()).find("red square.wrl"), std::string::npos);

  // No main loop runs here, so a frame has to be drawn by hand before the back buffer is read.
  // pixelAt finds a pixel at y * width + x and masks off the top byte, which is why the expected
  // colours have six hex digits.
  renderFrame();
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(g_device->readBackBuffer(pixels));
  const int w = g_device->backBufferWidth(), h = g_device->backBufferHeight();
  // The material's emissive red is already full and its diffuse colour has no green or blue, so
  // lighting cannot move the square away from pure red.
  EXPECT_EQ(pixelAt(pixels, w / 2 + 17, h / 2 + 11), 0xFF0000u) << "the square";
  EXPECT_EQ(pixelAt(pixels, 3, h / 2), 0u) << "the background";

  // The tool bars along the top and bottom edges, the scene tree where the file's layout put it.
  const Window& top = *mainToolBar;
  // The bar's top lies 25 pixels above the frame's bottom edge, so frame row h - 13 is the bar's
  // own row 12, since (h - 13) - (h - 25) = 12. The pixel checks below pair those two rows.
  const Window& bottom = *g_modeToolBar;
  const Window& tree = *sceneTreeWindow;
  ASSERT_TRUE(isWindowOpen(&top));
  ASSERT_TRUE(isWindowOpen(&bottom));
  ASSERT_TRUE(isWindowOpen(&tree)) << currentScene->wOpen.value.count;
  EXPECT_EQ(top.y, 0);
  EXPECT_EQ(bottom.y, h - 25);
  EXPECT_EQ(tree.x, 900);
  const Button& undo = *mainToolBar->ownButtons[2];
  // Three probes, near the left end, inside the third button and near the right end, compare the
  // frame with the bar's own pixels. A window drawn over the bar, or the bar drawn at a wrong
  // offset, shows up as a difference.
  for (int x : {2, undo.x + 12, top.width - 4})
    EXPECT_EQ(pixelAt(pixels, x, 12), ownPixel(top, x, 12)) << "main tool bar at " << x;
  for (int x : {2, 100, bottom.width - 4})
    EXPECT_EQ(pixelAt(pixels, x, h - 13), ownPixel(bottom, x, 12)) << "mode tool bar at " << x;
  // Without this, a bar that was never painted could match an equally black frame and pass the
  // comparisons above.
  EXPECT_NE(ownPixel(top, 2, 12), 0u);
  ASSERT_GE(sceneTreeRows.count, 2) << w << " x " << h;
  // The second row holds the square's icon and name; its pixels differ along the row.
  const int rowTop = kSceneTreeTitleHeight + kSceneTreeRowHeight;
  // Row 0 is the scene itself, so the square's row starts one row height below the title, and the
  // samples run 8 pixels down inside it. A set keeps each colour once: an empty row of one colour
  // would give size 1, while a drawn one needs at least 3.
  std::set<uint32_t> rowColours;
  for (int x = 0; x < 150; ++x) {
    const uint32_t own = ownPixel(tree, x, rowTop + 8);
    rowColours.insert(own);
    ASSERT_EQ(pixelAt(pixels, tree.x + x, tree.y + rowTop + 8), own) << "tree row at " << x;
  }
  EXPECT_GE(rowColours.size(), 3u) << "connectors, icon and text";
}

// The Shape's brace is left open and the Box size has one number instead of three, so the read
// cannot succeed. Start-up must still return true: a bad file costs the user the scene, not the
// program, and the file name falls back to that of a new scene.
TEST_F(StartUp, ADamagedCommandLineFileGivesAMessageAndAnEmptyScene) {
  options.commandLine =
      writeFile("broken.wrl", "#VRML V2.0 utf8\nShape { geometry Box { size 1 } \n").c_str();
  ASSERT_TRUE(startUp(options));
  ASSERT_TRUE(currentMessageWin);
  EXPECT_NE(std::string(currentMessageWin->text.text()).find("broken.wrl"), std::string::npos);
  EXPECT_EQ(currentScene->children.value.count, 0);
  EXPECT_STREQ(currentFileName.text(), "untitled.qltx");
}

// A file that throws half-way through its open (here the script compile that follows the read) is
// reported in a message and leaves the program running on an empty scene, which opens the next file
// and draws it.
TEST_F(StartUp, AnErrorWhileTheCommandLineFileOpensGivesAMessageAndAWorkingEmptyScene) {
  // The path is kept in a named string because it is used twice, for the start and again for the
  // second open at the end of the test.
  const std::string square = writeFile("square.wrl", kRedSquare);
  options.commandLine = square.c_str();
  struct KeptHooks {
    // The copy is taken when kept is constructed, before the throwing hook goes in. The destructor
    // puts it back even if startUp lets the exception out, so later tests do not inherit the hook.
    EditorHooks saved = g_editorHooks;
    ~KeptHooks() { g_editorHooks = saved; }
  } kept;
  g_editorHooks.compileSceneScripts = [] { throw std::runtime_error("the compile failed"); };
  const bool started = startUp(options);
  // The hooks go back here and not just at the end of the test, because the second open below
  // would otherwise hit the same throwing compile. The destructor's later restore then repeats the
  // same assignment.
  g_editorHooks = kept.saved;
  ASSERT_TRUE(started);
  ASSERT_TRUE(g_mainWindow);
  ASSERT_TRUE(currentMessageWin);
  EXPECT_NE(std::string(currentMessageWin->text.text()).find("square.wrl"), std::string::npos)
      << currentMessageWin->text.text();
  // The exception's own text is looked for in the log, while the message window is only checked
  // for the file's name.
  EXPECT_TRUE(contains(logSinceStart(), "the compile failed"));
  EXPECT_EQ(currentScene->children.value.count, 0);
  EXPECT_STREQ(currentFileName.text(), "untitled.qltx");
  EXPECT_EQ(sceneTreeRows.count, 1) << "the tree lists the empty scene alone";

  closeMessageWindow();
  ASSERT_TRUE(openCommandLineFile(square.c_str()));
  EXPECT_EQ(currentScene->children.value.count, 1);
  renderFrame();
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(g_device->readBackBuffer(pixels));
  EXPECT_EQ(pixelAt(pixels, g_device->backBufferWidth() / 2 + 17, g_device->backBufferHeight() / 2 + 11), 0xFF0000u);
}

// The replaced initRender makes the device step fail on a machine whose display works. Since
// g_mainWindow ends up null, TearDown skips shutDown, so the closing "end" line checked below has
// to come from the failed start itself.
TEST_F(StartUp, AFailedDeviceShowsNoWindowAndEndsTheLog) {
  options.initRender = [] { return false; };
  EXPECT_FALSE(startUp(options));
  EXPECT_EQ(g_mainWindow, nullptr);
  // find returning end() means that the spy never saw the step: start-up stopped before it reached
  // the window.
  EXPECT_EQ(std::find(steps.begin(), steps.end(), std::string("show window")), steps.end());
  Lines log = logSinceStart();
  EXPECT_FALSE(contains(log, "InitRender SUCCEEDED"));
  EXPECT_TRUE(listFolder(g_dataFolders.recovery.text(), "*").empty()) << "nothing left to offer";
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), "end");
}

TEST_F(StartUp, ACloseRequestWritesTheSetupFileRemovesTheRecoveryFilesAndEndsTheLog) {
  ASSERT_TRUE(startUp(options));
  // The folder has to hold something while the program runs, otherwise finding it empty after the
  // close would prove nothing.
  EXPECT_FALSE(listFolder(g_dataFolders.recovery.text(), "*").empty());
  // Any setup file already there is deleted, so the one found after the close request must have
  // been written by its handler.
  std::remove(g_dataFolders.setupFile.text());
  WindowEvent close;
  close.kind = WindowEventKind::closeRequested;
  handleWindowEvent(close);
  EXPECT_TRUE(g_shellRun.quitRequested);
  EXPECT_TRUE(fileExists(g_dataFolders.setupFile.text()));
  EXPECT_TRUE(listFolder(g_dataFolders.recovery.text(), "*").empty());
  // The request itself only raises quitRequested and does the saving and clearing checked above.
  // With no loop to see the flag, the test calls shutDown itself, and the log must end after that.
  shutDown();
  EXPECT_EQ(logSinceStart().back(), "end");
}

}  // namespace

namespace {

// This sends quit where the test above sends closeRequested. With changes marked unsaved, the
// recovery folder must still hold files after shutDown, not just after the event.
TEST_F(StartUp, ATerminationKeepsTheSnapshotsOfUnsavedChangesForTheNextStart) {
  ASSERT_TRUE(startUp(options));
  markModified();
  WindowEvent quit;
  quit.kind = WindowEventKind::quit;
  handleWindowEvent(quit);
  EXPECT_TRUE(g_shellRun.quitRequested);
  shutDown();
  EXPECT_FALSE(listFolder(g_dataFolders.recovery.text(), "*").empty());
  EXPECT_EQ(logSinceStart().back(), "end");
}

}  // namespace

namespace {

TEST_F(StartUp, OpensAFileChosenInTheDialogSavesWithCtrlSAndOpensADroppedFile) {
  ASSERT_TRUE(startUp(options));
  writeFile("chosen.qltx", "#VRML V2.0 utf8\nDEF chosen Transform { translation 1 2 3 }\n");
  writeFile("dropped.qltx", "#VRML V2.0 utf8\nDEF dropped Group {}\n");
  g_currentFolder = documents.path().c_str();
  // Emptying the recent file list and turning compression off prepare two later checks: entry 0
  // must be the dropped file, and the saved file is searched as plain text.
  settingsNode->file.value.resize(0);
  settingsNode->saveGZipped.value = false;

  sendCtrlKey('O');
  ASSERT_TRUE(findOpenFileDialog());
  // The name is typed without folder or extension. The folder comes from g_currentFolder, set
  // above, and the title check shows that chosen.qltx was opened. Character 13 is the Enter that
  // accepts the dialog.
  for (char c : std::string("chosen")) sendCharacter(c);
  sendCharacter(13);
  EXPECT_FALSE(findOpenFileDialog());
  ASSERT_GT(currentScene->children.value.count, 0);
  EXPECT_EQ(currentScene->children.value.data[0]->name, "chosen");
  EXPECT_NE(std::string(g_mainWindow->title()).find("chosen.qltx"), std::string::npos);

  // This borrows the node from the scene and is used only until the save; the drop further down
  // replaces the scene's children. The name is written directly to the field, so markModified has
  // to report the change.
  auto* transform = currentScene->children.value.data[0].get();
  transform->name = "renamed";
  markModified();
  sendCtrlKey('S');
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_FALSE(sceneHasUnsavedChanges());
  std::ifstream saved(documents / "chosen.qltx");
  // Stream buffer iterators read the file to its end with white space kept, so the search sees the
  // text exactly as saved.
  const std::string text{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("DEF renamed Transform"), std::string::npos);

  WindowEvent drop;
  drop.kind = WindowEventKind::filesDropped;
  drop.files = {documents / "dropped.qltx"};
  handleWindowEvent(drop);
  EXPECT_EQ(currentScene->children.value.data[0]->name, "dropped");
  // The chosen file was opened first and the dropped one after it, so finding the dropped path at
  // index 0 shows that the newest file goes to the front.
  EXPECT_STREQ(settingsNode->file.value.data[0].text(), (documents / "dropped.qltx").c_str());
}

}  // namespace

namespace {

// The main window's place is saved as its frame's, which the next start puts back: it does not
// creep by the frame's title bar from one run to the next.
TEST_F(StartUp, TheSavedWindowPlaceBringsTheWindowBackRunAfterRun) {
  // The lambda returns a value, so it cannot use ASSERT macros, which return void. A start without
  // a window is reported by EXPECT_TRUE and leaves through the {-1, -1} pair.
  auto runOnce = [&](bool moveFirst) {
    EXPECT_TRUE(startUp(options));
    if (!g_mainWindow) return std::pair{-1, -1};
    if (moveFirst) g_mainWindow->move(123, 145);
    // The event is delivered by hand, as no loop is running to pass it on. It comes before the
    // close request, whose handler writes the setup file that the next run reads.
    WindowEvent moved;
    moved.kind = WindowEventKind::moved;
    handleWindowEvent(moved);
    std::pair<int, int> place;
    g_mainWindow->outerPosition(place.first, place.second);
    WindowEvent close;
    close.kind = WindowEventKind::closeRequested;
    handleWindowEvent(close);
    shutDown();
    // The flag is global and outlives shutDown, so it is cleared before the next run starts.
    g_shellRun.quitRequested = false;
    return place;
  };
  const std::pair<int, int> first = runOnce(true);
  // Both later runs are compared with the first, not with each other. If a title bar of 30 pixels
  // were added at each start, y would be off by 30 in the second run and by 60 in the third.
  EXPECT_EQ(runOnce(false), first);
  EXPECT_EQ(runOnce(false), first);
  g_resizePending = false;  // asked for by each move
}

TEST_F(StartUp, ARightClickOnAGroupRowOpensTheMenuAndANewSiblingBelowAddsItsRow) {
  options.commandLine = writeFile("group.wrl",
                                  "#VRML V2.0 utf8\n"
                                  "Scene { wOpen [ -1 ] wPos [ 700 40 ] wSize [ 300 700 ]\n"
                                  "  children [ DEF g Group { } ] }\n")
                            .c_str();
  // Adding the node counts as a change to the scene, so the global change counters are noted here
  // and put back at the end for the tests that follow.
  const int changeCount = g_changeCount, savedChangeCount = g_savedChangeCount;
  const bool changedSinceSnapshot = g_changedSinceSnapshot;
  installEditorCommandServices();
  ASSERT_TRUE(startUp(options));
  SceneTree& tree = *sceneTreeWindow;
  ASSERT_TRUE(isWindowOpen(&tree));
  tree.nodeBarY = 400;  // the node bar below the rows
  tree.paint();
  ASSERT_EQ(sceneTreeRows.count, 2);
  // Rows 0 and 1 are the scene and the group g, so the new sibling's row starts two row heights
  // below the title.
  const int newRowTop = kSceneTreeTitleHeight + 2 * kSceneTreeRowHeight;
  auto rowColours = [&](const std::vector<uint32_t>& pixels) {
    std::set<uint32_t> colours;
    for (int x = 12; x < 150; ++x) {
      const uint32_t own = ownPixel(tree, x, newRowTop + 8);
      EXPECT_EQ(pixelAt(pixels, tree.x + x, tree.y + newRowTop + 8), own) << "tree row at " << x;
      colours.insert(own);
    }
    return colours.size();
  };
  renderFrame();
  std::vector<uint32_t> before;
  ASSERT_TRUE(g_device->readBackBuffer(before));
  // The strip has a single colour before the click, so the three or more colours found there
  // afterwards must come from the added row.
  EXPECT_EQ(rowColours(before), 1u) << "no third row yet";

  // One row height below the title plus 8 pixels lands inside row 1, the group's row. That is also
  // the value selLine must take, as the right click selects the row it opens the menu for.
  const int rowY = tree.y + kSceneTreeTitleHeight + kSceneTreeRowHeight + 8;
  clickAndRunLoop(tree.x + 60, rowY, MouseButton::right);
  ASSERT_TRUE(g_openMenu) << "the right click opened the menu";
  EXPECT_EQ(currentScene->selLine.value, 1);
  // itemNamed and openBranch throw a std::string when a caption is missing or a branch stays
  // closed. Catching it turns that into a test failure that names the caption.
  try {
    const Menu& paste = openBranch(*g_openMenu, "paste");
    const Menu& below = openBranch(paste, "sibling below");
    const Menu& types = openBranch(below, "new");
    const MenuItem& transform = itemNamed(types, "Transform");
    // Item positions are relative to their menu, so the menu's origin is added; the extra 12 and 8
    // pixels move the click off the item's corner.
    clickAndRunLoop(types.x + transform.x + 12, types.y + transform.y + 8);
  } catch (const std::string& missing) {
    FAIL() << missing;
  }
  EXPECT_FALSE(g_openMenu);
  ASSERT_EQ(currentScene->children.value.count, 2);
  EXPECT_EQ(currentScene->children.value[1]->typeId(), int(NodeTypeId::Transform));
  ASSERT_EQ(sceneTreeRows.count, 3);

  renderFrame();
  std::vector<uint32_t> after;
  ASSERT_TRUE(g_device->readBackBuffer(after));
  EXPECT_GE(rowColours(after), 3u) << "the new row's connectors, icon and name";
  g_menuSlotNode = nullptr;
  g_editorHooks.addSceneTreeMenuEntries = nullptr;
  g_changeCount = changeCount;
  g_savedChangeCount = savedChangeCount;
  g_changedSinceSnapshot = changedSinceSnapshot;
}

}  // namespace
