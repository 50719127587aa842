#include "app/file_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "app/anim_export.h"
#include "app/chosen_files.h"
#include "app/current_file.h"
#include "app/import_actions.h"
#include "app/main_window_proc.h"
#include "app/media_file_actions.h"
#include "app/model_files.h"
#include "app/morphed_patch_files.h"
#include "app/scene_tree_context_menu.h"
#include "app/open_file.h"
#include "app/option_nodes.h"
#include "app/recent_files.h"
#include "app/recovery.h"
#include "app/window_title.h"
#include "commands/panel_openers.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/multi_user_joined.h"
#include "core/read_budget.h"
#include "core/scene.h"
#include "media/media_files.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "modelling/color_texture_bake.h"
#include "platform/device.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/function.h"
#include "nodes/grid.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nurbs/nurbs_patch.h"
#include "platform/folders.h"
#include "platform/memory_info.h"
#include "platform/sound.h"
#include "tests/app/shell_clicks.h"
#include "tests/app/shell_folders.h"
#include "tests/peer_programs.h"
#include "tests/platform/file_size_limit.h"
#include "tests/ui/ui_fixture.h"
#include "commands/selection_state.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/file_dialog.h"
#include "ui/menu.h"
#include "ui/message_window.h"
#include "ui/question_window.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"

namespace {

constexpr const char* kCarScene = "#VRML V2.0 utf8\nDEF car Transform { translation 1 2 3 }\n";
constexpr const char* kBrushScene = "#VRML V2.0 utf8\nScene { brush DEF myBrush Brush { radius 0.5 } }\n";

int continuations = 0;
void countContinuation() {
  ++continuations;
}

class FileCommands : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
    previousSound_ = setSoundSink(&silence_);
    g_clientWidth = 1000;
    g_clientHeight = 700;
    settingsNode = new Settings;
    settingsNode->saveGZipped.value = false;
    renewToolNodes();
    g_grid = new Grid;
    startNewScene();
    g_currentFolder = documents.path().c_str();
    g_backupOwnerPath = "";
    g_multiUserJoined = false;
    g_afterSaveCallback = nullptr;
    continuations = 0;
    documents.write("car.qltx", kCarScene);
  }
  void TearDown() override {
    g_fileDialog = nullptr;
    g_selectedNodeRef = nullptr;  // set by the shell's event handling, it may hold the scene's nodes
    resetUserInterface();
    sceneTreeWindow.release();
    clearCurrentMessageWin();
    closeRecoverySession();
    g_grid = nullptr;
    // The rows hold the scene's nodes: they go before the program's static lists do.
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    setSoundSink(previousSound_);
    ShellFolders::TearDown();
  }

  std::string path(const std::string& name) const { return documents / name; }
  String shownMessage() const { return currentMessageWin ? currentMessageWin->text : String(); }
  String question() const { return openQuestion() ? openQuestion()->text : String(); }
  // Opens car.qltx and marks a change, so every close-type command has something to ask about.
  void openCarWithAChange() {
    ASSERT_TRUE(openFileByExtension(false, path("car.qltx").c_str()));
    markModified();
    ASSERT_TRUE(sceneHasUnsavedChanges());
  }
  RecordingSoundSink silence_;
  SoundSink* previousSound_ = nullptr;
  // The save-as dialog as the commands open it, on the temporary folder.
  FileCP& saveAsDialog() {
    saveAsCommand();
    EXPECT_TRUE(g_fileDialog);
    return *g_fileDialog;
  }
};

TEST(ExtensionRules, AppendTheirExtensionUnlessTheNameEndsWithOneTheyAccept) {
  struct Case {
    void (*rule)(String&);
    const char* name;
    const char* result;
  } cases[] = {
      {ensureOpenableExtension, "scene", "scene.qltx"},
      {ensureOpenableExtension, "scene.", "scene.qltx"},
      {ensureOpenableExtension, "run.bvh", "run.bvh"},
      {ensureOpenableExtension, "song.MID", "song.MID"},
      {ensureOpenableExtension, "a.x3dvz", "a.x3dvz"},
      {ensureOpenableExtension, "a.wrl.gz", "a.wrl.gz"},
      {ensureOpenableExtension, "", "qltx"},
      {ensureQltxExtension, "house", "house.qltx"},
      {ensureQltxExtension, "house.QLTX", "house.QLTX"},
      {ensureQltxExtension, "house.wrl", "house.wrl.qltx"},
      {ensureWrlExtension, "arm", "arm.wrl"},
      {ensureWrlExtension, "arm.wrz", "arm.wrz"},
      {ensureBvhExtension, "walk", "walk.bvh"},
      {ensurePngExtension, "skin.png", "skin.png"},
      {ensureWavExtension, "voice", "voice.wav"},
  };
  for (const Case& c : cases) {
    String name = c.name;
    c.rule(name);
    EXPECT_STREQ(name.text(), c.result) << c.name;
  }
}

TEST_F(FileCommands, OpeningAChosenFileReplacesTheSceneAndRecordsIt) {
  openModelFileCommand();
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Open Quiltex3d File");
  openChosenModelFile("car");
  EXPECT_FALSE(findOpenFileDialog());
  ASSERT_TRUE(currentScene->children.value.count > 0);
  EXPECT_EQ(currentScene->children.value.data[0]->name, "car");
  EXPECT_STREQ(g_currentFilePath.text(), path("car.qltx").c_str());
  EXPECT_STREQ(settingsNode->file.value.data[0].text(), path("car.qltx").c_str());
  EXPECT_FALSE(g_needsSaveAs);
  EXPECT_FALSE(sceneHasUnsavedChanges());
  EXPECT_EQ(std::string(mainWindowTitle().text()).rfind("car.qltx - ", 0), 0u);
  // The scene had no grid: it takes the global one.
  EXPECT_EQ(currentScene->grid.value.get(), static_cast<Node*>(g_grid.get()));

  // A VRML file is never written back by save.
  documents.write("car.wrl", kCarScene);
  ASSERT_TRUE(openFileByExtension(false, path("car.wrl").c_str()));
  EXPECT_TRUE(g_needsSaveAs);
  // A scene with its own brush makes it the global brush.
  documents.write("brush.qltx", kBrushScene);
  ASSERT_TRUE(openFileByExtension(false, path("brush.qltx").c_str()));
  ASSERT_TRUE(g_setupTools.brush);
  EXPECT_EQ(g_setupTools.brush->name, "myBrush");
}

TEST_F(FileCommands, MissingMalformedAndUnsupportedFilesChangeNothing) {
  openCarWithAChange();
  Scene* scene = currentScene.get();
  const String recent = settingsNode->file.value.data[0];
  const String folder = g_currentFolder;
  openModelFileCommand();
  g_questionNo();  // the changed scene is asked about before the dialog opens
  // Each chosen name that is not a readable file says what it is (a file without read permission
  // only when not run by the superuser, who reads it anyway).
  mkdir(path("dir.qltx").c_str(), 0700);
  documents.write("locked.qltx", kCarScene);
  chmod(path("locked.qltx").c_str(), 0);
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"nothere", "nothere.qltx does not exist!"},
                        Case{"dir", "dir.qltx is a folder, not a file"},
                        Case{"locked", "locked.qltx cannot be read: Permission denied"}}) {
    if (geteuid() == 0 && std::string(c.name) == "locked") continue;
    openChosenModelFile(c.name);
    EXPECT_STREQ(shownMessage().text(), c.message);
    EXPECT_TRUE(findOpenFileDialog()) << "the dialog stays for another name";
  }
  closeWindow(g_fileDialog.get());

  TempFolder other;
  other.write("bad.qltx", "#VRML V2.0 utf8\nGroup {\n");
  other.write("empty.qltx", "");
  other.write("run.bvh", "HIERARCHY\n");
  other.write("song.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\xff\xff\xff\xff", 22));
  for (const char* name : {"bad.qltx", "empty.qltx", "run.bvh", "song.mid"}) {
    clearCurrentMessageWin();
    EXPECT_FALSE(openFileByExtension(false, (other / name).c_str())) << name;
    EXPECT_NE(std::string(shownMessage().text()).find(name), std::string::npos) << shownMessage().text();
    EXPECT_EQ(currentScene.get(), scene);
    EXPECT_EQ(settingsNode->file.value.data[0], recent);
    EXPECT_EQ(g_currentFolder, folder);
    EXPECT_TRUE(sceneHasUnsavedChanges());
  }
}

TEST_F(FileCommands, SaveWritesTheCurrentFileAndANewSceneAsksForAName) {
  openCarWithAChange();
  std::remove(path("car.qltx").c_str());
  saveCommand();
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_TRUE(fileExists(path("car.qltx")));
  EXPECT_FALSE(sceneHasUnsavedChanges());

  currentScene->setViewState(currentScene->mode.value, 3, {1, 2, 3}, Rotation{0, 1, 0, 2});
  newSceneCommand();
  EXPECT_EQ(currentScene->viewScale.x, 1) << "a new scene keeps no camera of the scene before";
  EXPECT_EQ(currentScene->viewCenter, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(currentScene->viewOrientation, kStartViewRotation);
  EXPECT_TRUE(g_needsSaveAs);
  EXPECT_EQ(currentScene->children.value.count, 1);
  EXPECT_STREQ(fileNameOf(g_currentFilePath).text(), "untitled.qltx");
  newSceneCommand();
  EXPECT_EQ(currentScene->children.value.count, 1);
  saveCommand();
  ASSERT_TRUE(findOpenFileDialog());
  EXPECT_EQ(g_fileDialog->caption, "Save Quiltex3d File As");
  EXPECT_EQ(g_fileDialog->fileNode->filename.value, "untitled.qltx");
  saveChosenModelFile("house");
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_TRUE(fileExists(path("house.qltx")));
  EXPECT_FALSE(g_needsSaveAs);
  EXPECT_STREQ(settingsNode->file.value.data[0].text(), path("house.qltx").c_str());
}

// The recovery run begun by a save under a new name belongs to that file: its lock, which a crash
// leaves behind for the next start to offer, names it.
TEST_F(FileCommands, SavingUnderANewNameGivesTheRecoveryRunThatName) {
  newSceneCommand();
  markModified();
  saveCommand();
  ASSERT_TRUE(findOpenFileDialog());
  saveChosenModelFile("house");
  ASSERT_STREQ(g_currentFilePath.text(), path("house.qltx").c_str());
  std::ifstream lock(recovery(std::string(g_sessionPrefix.text()) + ".lock"), std::ios::binary);
  const std::string owner{std::istreambuf_iterator<char>(lock), std::istreambuf_iterator<char>()};
  EXPECT_EQ(owner, path("house.qltx"));
}

TEST_F(FileCommands, AVrmlFileSavedOnceReadsAndWritesBackTheSameBytes) {
  // The scene takes the program's option nodes (the movie options among them) when its file has
  // none: the first save must write them as a reopened file has them.
  documents.write("car.wrl", kCarScene);
  ASSERT_TRUE(openFileByExtension(false, path("car.wrl").c_str()));
  saveCommand();
  ASSERT_TRUE(findOpenFileDialog());
  saveChosenModelFile("first");
  const std::string first = documents.read("first.qltx");
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(openFileByExtension(false, path("first.qltx").c_str()));
  markModified();
  saveCommand();
  EXPECT_EQ(documents.read("first.qltx"), first);
}

TEST_F(FileCommands, OverwritingAsksAndEachAnswerKeepsOrBacksUpTheOldFile) {
  documents.write("house.qltx", "old house");
  openCarWithAChange();
  g_afterSaveCallback = countContinuation;
  saveAsThen(countContinuation);
  ASSERT_TRUE(g_fileDialog);

  for (QuestionAction* answer : {&g_questionNo, &g_questionCancel}) {
    saveChosenModelFile("house");
    EXPECT_STREQ(question().text(), "overwrite house.qltx ?");
    (*answer)();
    EXPECT_FALSE(openQuestion());
    EXPECT_TRUE(findOpenFileDialog());
    EXPECT_EQ(documents.read("house.qltx"), "old house");
    EXPECT_EQ(continuations, 0);
    EXPECT_TRUE(sceneHasUnsavedChanges());
  }
  for (int n = 0; n < 10; ++n) documents.write("house0" + std::to_string(n) + ".qltx", "older");
  saveChosenModelFile("house");
  g_questionYes();
  EXPECT_EQ(documents.read("house10.qltx"), "old house");
  EXPECT_NE(documents.read("house.qltx").find("DEF car Transform"), std::string::npos);
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_EQ(continuations, 1);
  EXPECT_FALSE(sceneHasUnsavedChanges());
}

TEST_F(FileCommands, FailedSavesLeaveTheDiskTheMarkAndTheRecentListAsTheyWere) {
  openCarWithAChange();
  const M_<String> recent = settingsNode->file.value;
  auto unchanged = [&](const char* why) {
    EXPECT_TRUE(sceneHasUnsavedChanges()) << why;
    EXPECT_EQ(settingsNode->file.value.count, recent.count) << why;
    EXPECT_EQ(settingsNode->file.value.data[0], recent.data[0]) << why;
    EXPECT_STREQ(g_currentFilePath.text(), path("car.qltx").c_str()) << why;
    EXPECT_FALSE(g_needsSaveAs) << why;
  };

  // The disk fills during the write: the backup moves back.
  documents.write("house.qltx", "old house");
  FileCP& dialog = saveAsDialog();
  saveChosenModelFile("house");
  {
    FileSizeLimit limit(8);
    g_questionYes();
  }
  EXPECT_EQ(documents.read("house.qltx"), "old house");
  EXPECT_FALSE(fileExists(path("house00.qltx")));
  EXPECT_TRUE(findOpenFileDialog());
  unchanged("full disk");

  // No free backup name: nothing is renamed or written.
  for (int n = 0; n < 100; ++n)
    documents.write("house" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".qltx", "x");
  saveChosenModelFile("house");
  g_questionYes();
  EXPECT_EQ(documents.read("house.qltx"), "old house");
  EXPECT_NE(std::string(shownMessage().text()).find("backup"), std::string::npos);
  unchanged("no backup name");

  // A folder of the name is no file: no question, and the save fails without touching it.
  mkdir(path("dir.qltx").c_str(), 0700);
  messages.queueAnswer(answerOk);
  saveChosenModelFile("dir");
  EXPECT_FALSE(openQuestion());
  EXPECT_TRUE(isFolder(path("dir.qltx")));
  unchanged("a folder");

  // A folder that does not exist.
  dialog.folderPath = (documents / "missing").c_str();
  saveChosenModelFile("house");
  EXPECT_FALSE(fileExists(path("missing/house.qltx")));
  unchanged("no folder");

  // A write-protected file is refused before any rename (not for the superuser, who may write it).
  if (geteuid() != 0) {
    dialog.folderPath = documents.path().substr(0, documents.path().size() - 1).c_str();
    chmod(path("house.qltx").c_str(), 0444);
    saveChosenModelFile("house");
    EXPECT_FALSE(openQuestion());
    EXPECT_EQ(documents.read("house.qltx"), "old house");
    unchanged("read-only");
  }
}

// A scene the writer cannot put into text (here a group that holds itself) is not saved: the message
// names the node and the reason, and the file on disk stays.
TEST_F(FileCommands, ASceneThatCannotBeWrittenIsNotSavedAndTheMessageNamesTheNode) {
  openCarWithAChange();
  Ptr<Group> loop = new Group;  // unnamed: no USE ends the cycle
  loop->children.value.append(loop);
  currentScene->children.value.append(loop);
  const size_t before = messages.requests().size();
  EXPECT_FALSE(saveModelFile(path("car.qltx").c_str()));
  for (Ptr<Node>& child : loop->children.value) child.release();
  ASSERT_EQ(messages.requests().size(), before + 1);
  const std::string text = messages.requests().back().text;
  EXPECT_NE(text.find("Group (unnamed)"), std::string::npos) << text;
  EXPECT_NE(text.find("nest"), std::string::npos) << text;
  EXPECT_EQ(documents.read("car.qltx"), kCarScene);
}

struct QuestionCase {
  const char* name;
  QuestionAction* answer;
  bool saved;
  bool continued;
};

class SaveQuestion : public FileCommands, public ::testing::WithParamInterface<QuestionCase> {};

// Each close-type command asks with the file's name; yes saves and continues, no continues, cancel
// keeps everything.
TEST_P(SaveQuestion, EveryFlowAsksAndFollowsTheAnswer) {
  const QuestionCase& c = GetParam();
  struct Flow {
    const char* name;
    void (*run)();
    bool (*continued)();
  } flows[] = {
      {"close", [] { confirmCloseThen(countContinuation); }, [] { return continuations == 1; }},
      {"new", newSceneCommand, [] { return currentScene->children.value.count == 1 && g_needsSaveAs; }},
      {"recent", [] { openRecentFileCommand(1); },
       [] { return currentScene->children.value.data[0]->name == "other"; }},
      {"drop", openDroppedFile, [] { return currentScene->children.value.data[0]->name == "other"; }},
      {"open (Ctrl O)", openModelFileCommand,
       [] {
         const bool dialogOpened = findOpenFileDialog() != nullptr;
         if (dialogOpened) closeWindow(g_fileDialog.get());
         return dialogOpened;
       }},
  };
  documents.write("other.qltx", "#VRML V2.0 utf8\nDEF other Group {}\n");
  for (const Flow& flow : flows) {
    ASSERT_TRUE(openFileByExtension(false, path("other.qltx").c_str()));
    openCarWithAChange();
    g_droppedFile = path("other.qltx").c_str();
    continuations = 0;
    std::remove(path("car.qltx").c_str());
    flow.run();
    EXPECT_STREQ(question().text(), "save car.qltx before closing ?") << flow.name;
    (*c.answer)();
    EXPECT_FALSE(openQuestion()) << flow.name;
    EXPECT_EQ(fileExists(path("car.qltx")), c.saved) << flow.name << " " << c.name;
    EXPECT_EQ(flow.continued(), c.continued) << flow.name << " " << c.name;
    documents.write("car.qltx", kCarScene);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         ::testing::Values(QuestionCase{"yes", &g_questionYes, true, true},
                                           QuestionCase{"no", &g_questionNo, false, true},
                                           QuestionCase{"cancel", &g_questionCancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommands, NothingIsAskedWithoutChangesOrInAWorldAndTheRecentPanelListsSix) {
  ASSERT_TRUE(openFileByExtension(false, path("car.qltx").c_str()));
  confirmCloseThen(countContinuation);
  EXPECT_EQ(continuations, 1);
  markModified();
  g_multiUserJoined = true;
  confirmCloseThen(countContinuation);
  EXPECT_EQ(continuations, 2);
  saveAsCommand();
  EXPECT_FALSE(findOpenFileDialog());
  g_multiUserJoined = false;

  for (int i = 0; i < 8; ++i) {
    const std::string name = "m" + std::to_string(i) + ".qltx";
    documents.write(name, kCarScene);
    addRecentFile(path(name).c_str());
  }
  addRecentFile(path("m5.qltx").c_str());
  ASSERT_EQ(settingsNode->file.value.count, 6);
  EXPECT_STREQ(settingsNode->file.value.data[0].text(), path("m5.qltx").c_str());
  EXPECT_STREQ(settingsNode->file.value.data[1].text(), path("m7.qltx").c_str());
  showRecentFilesPanel();
  auto* panel = dynamic_cast<ControlPanel*>(topWindow());
  ASSERT_NE(panel, nullptr);
  auto* links = dynamic_cast<RecentFiles*>(panel->shownNode.get());
  ASSERT_NE(links, nullptr);
  EXPECT_STREQ(links->propertiesAt(0).name.text(), "m5.qltx");
  EXPECT_STREQ(links->propertiesAt(5).name.text(), "m2.qltx");
  // Pressing a link opens its file and closes the panel.
  setTitleSaved();
  links->sel2.set(true);
  EXPECT_FALSE(dynamic_cast<ControlPanel*>(topWindow()));
  EXPECT_STREQ(g_currentFilePath.text(), path("m6.qltx").c_str());
}

ControlPanel* recentFilesPanel() {
  for (const Ptr<Window>& window : g_windowStack)
    if (auto* panel = dynamic_cast<ControlPanel*>(window.get()))
      if (dynamic_cast<RecentFiles*>(panel->shownNode.get())) return panel;
  return nullptr;
}

// A link of the recent-files panel opens its file, which closes the panel holding the link: the
// opening waits until the press is done with the link (run it under the sanitizer build).
TEST_F(FileCommands, PressingEveryRecentLinkOpensItsFileAndTheProgramRunsOn) {
  for (int i = 0; i < 6; ++i) {
    const std::string name = "m" + std::to_string(i) + ".qltx";
    documents.write(name, "#VRML V2.0 utf8\nDEF m" + std::to_string(i) + " Group {}\n");
    addRecentFile(path(name).c_str());
  }
  for (int link = 0; link < 6; ++link) {
    const bool changed = link == 3;  // one press meets the save question, answered no by the mouse
    if (changed) markModified();
    showRecentFilesPanel();
    ControlPanel* panel = recentFilesPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->fieldButtons.count, 6);
    const String expected = settingsNode->file.value.data[link];
    clickButton(*panel, *panel->fieldButtons[unsigned(link)]);
    if (changed) {
      QuestionWin* asked = openQuestion();
      ASSERT_NE(asked, nullptr);
      clickButton(*asked, *asked->buttons[1]);
    }
    EXPECT_STREQ(g_currentFilePath.text(), expected.text()) << "link " << link;
    EXPECT_EQ(recentFilesPanel(), nullptr) << "opening closed the panel";
    EXPECT_FALSE(sceneHasUnsavedChanges()) << "pressing a link is no edit of the opened scene";
  }
}

void sendToShell(WindowEventKind kind, int key = 0) {
  WindowEvent event;
  event.kind = kind;
  event.key = key;
  handleWindowEvent(event);
}

// The save question answers Enter with yes and Esc with cancel; the window manager's close while
// it is up cancels it, then closes as usual (asking again about the changed scene).
TEST_F(FileCommands, TheSaveQuestionTakesEnterEscAndTheWindowClose) {
  openCarWithAChange();
  Scene* scene = currentScene.get();
  newSceneCommand();
  ASSERT_TRUE(openQuestion());
  sendToShell(WindowEventKind::keyDown, vkEscape);
  EXPECT_FALSE(openQuestion());
  EXPECT_EQ(currentScene.get(), scene);
  EXPECT_TRUE(sceneHasUnsavedChanges());

  newSceneCommand();
  sendToShell(WindowEventKind::closeRequested);
  EXPECT_STREQ(question().text(), "save car.qltx before closing ?");
  EXPECT_FALSE(g_shellRun.quitRequested);
  EXPECT_EQ(g_afterSaveCallback, closeMainWindowNow) << "the new question is the close's own";
  sendToShell(WindowEventKind::keyDown, vkEscape);

  std::remove(path("car.qltx").c_str());
  newSceneCommand();
  sendToShell(WindowEventKind::keyDown, vkReturn);
  EXPECT_FALSE(openQuestion());
  EXPECT_TRUE(fileExists(path("car.qltx"))) << "yes saved";
  EXPECT_NE(currentScene->children.value.data[0]->name, "car") << "then the new scene came";
}

// The panels' own buttons that close them, or open a file and close the dialog, act after the
// press too.
TEST_F(FileCommands, PanelsClosedByTheirOwnButtonsLeaveNothingBehind) {
  Ptr<ControlPanel> panel = new ControlPanel;
  showNodeInPanel(*panel, settingsNode.get());
  showWindowOnTop(panel.get());
  clickButton(*panel, panel->closeBox);
  EXPECT_FALSE(isWindowOpen(panel.get()));

  openModelFileCommand();
  ASSERT_TRUE(g_fileDialog);
  FileCP& dialog = *g_fileDialog;
  dialog.fileNode->filename.value = "car";
  FieldButton* openButton = nullptr;
  for (const Ptr<FieldButton>& button : dialog.fieldButtons)
    if (button->field == &dialog.fileNode->open) openButton = button.get();
  ASSERT_NE(openButton, nullptr);
  dialog.textCell.active = false;
  clickButton(dialog, *openButton);
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_STREQ(g_currentFilePath.text(), path("car.qltx").c_str());

  showMessage(0x30, String("a message"));
  ASSERT_TRUE(currentMessageWin);
  Ptr<MessageWin> message = currentMessageWin;
  clickButton(*message, *message->buttons[0]);
  EXPECT_FALSE(isWindowOpen(message.get()));
}

}  // namespace

namespace {

// The import commands open the dialog with their caption; the chosen file is merged into the open
// scene (a clashing name numbered), a missing one keeps the dialog, and a selection the import
// cannot use is told so.
TEST_F(FileCommands, ImportActionsMergeTheChosenFileIntoTheOpenScene) {
  ASSERT_TRUE(openFileByExtension(false, path("car.qltx").c_str()));
  documents.write("more.qltx", "#VRML V2.0 utf8\nDEF car Group {} DEF wheel Group {}\n");
  importAllNodesCommand();
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Import All Nodes");
  importAllNodes("nothere");
  EXPECT_STREQ(shownMessage().text(), "nothere.qltx does not exist!");
  ASSERT_TRUE(findOpenFileDialog()) << "the dialog stays for another name";
  // A file that does not read is named once, with the line of the fault.
  documents.write("cut.qltx", "#VRML V2.0 utf8\nDEF half Group {\n");
  importAllNodes("cut");
  ASSERT_FALSE(messages.requests().empty());
  EXPECT_EQ(messages.requests().back().text,
            "Could not import " + path("cut.qltx") +
                ": line 2: the text ends inside a Group node that begins on this line");
  EXPECT_EQ(currentScene->children.value.count, 1) << "the open scene stays";
  importAllNodesCommand();
  importAllNodes("more");
  EXPECT_FALSE(findOpenFileDialog());
  std::vector<std::string> names;
  for (const Ptr<Node>& child : currentScene->children.value) names.emplace_back(child->name.text());
  EXPECT_EQ(names, (std::vector<std::string>{"car", "car2", "wheel"}));
  EXPECT_TRUE(sceneHasUnsavedChanges());

  currentScene->selLine.value = -1;  // nothing selected: no group, part or patch
  const struct {
    void (*command)();
    void (*action)(const String&);
    const char* caption;
    const char* message;
  } refusals[] = {
      {importAnimNodesCommand, importAnimationIntoGroup, "Import Animation Nodes & Script",
       "A grouping node must be selected to import animation nodes into"},
      {importShapeCommand, importShapeFile, "Import Shape From File",
       "A Part or Morpher node must be selected for this command"},
  };
  documents.write("more.wrl", "#VRML V2.0 utf8\nShape { geometry Box {} }\n");
  for (const auto& r : refusals) {
    clearCurrentMessageWin();
    r.command();
    ASSERT_TRUE(g_fileDialog);
    EXPECT_EQ(g_fileDialog->caption, r.caption);
    r.action("more.wrl");
    EXPECT_STREQ(shownMessage().text(), r.message);
  }
  EXPECT_EQ(currentScene->children.value.count, 3);
}

const char* kWalkBvh =
    "HIERARCHY\nROOT car\n{\nOFFSET 0 39.37 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "End Site\n{\nOFFSET 0 10 0\n}\n}\nMOTION\nFrames: 2\nFrame Time: 0.04\n0 0 0\n0 90 0\n";

// A BVH file opens as an unsaved scene of its skeleton and animation, whose onFrame binding
// compiles; imported beside a scene, its names are made unique and the binding follows them.
// A MIDI file chosen in the dialog becomes an unsaved scene of one Composition beside which its
// output is written.
TEST_F(FileCommands, AMidiFileOpensAsAComposition) {
  const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6,    0,  0,   0,    1,    1,    0xE0, 'M', 'T',
                                 'r', 'k', 0,   0,   0, 9, 0, 0x90, 57, 100, 0x83, 0x60, 0x80, 57,   0};
  documents.write("song.mid", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  openModelFileCommand();
  openChosenModelFile("song.mid");
  EXPECT_FALSE(findOpenFileDialog()) << shownMessage().text();
  ASSERT_EQ(currentScene->children.value.count, 1);
  auto* composition = dynamic_cast<Composition*>(currentScene->children.value.data[0].get());
  ASSERT_NE(composition, nullptr);
  ASSERT_EQ(composition->track.value.count, 1);
  EXPECT_STREQ(g_currentFilePath.text(), path("song.mid").c_str());
  EXPECT_STREQ(settingsNode->file.value.data[0].text(), path("song.mid").c_str());
  EXPECT_TRUE(g_needsSaveAs);
  EXPECT_FALSE(sceneHasUnsavedChanges());

  // A new timbre is silent until its rows are tracked (F9); give them a gain as tracking would.
  auto* track = dynamic_cast<Track*>(composition->track.value.data[0].get());
  ASSERT_TRUE(track && track->sound.value.count == 1);
  auto* note = dynamic_cast<Oscillator*>(track->sound.value.data[0].get());
  ASSERT_TRUE(note && note->filter.value.count == 1);
  auto* timbre = dynamic_cast<HarmonicPatch*>(note->filter.value.data[0].get());
  ASSERT_NE(timbre, nullptr);
  timbre->update();
  for (Vec3<float>& row : timbre->coord.value) row = Vec3<float>{0, 0.01f, 0};

  composition->duration.value = 1;
  composition->output.set(true);
  EXPECT_TRUE(fileExists(path("song.wav"))) << debugLogLines().data[debugLogLines().count - 1].text();
  if (peerAvailable("soxi")) {
    const std::string command = "soxi -s '" + path("song.wav") + "' > '" + path("length.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << documents.read("length.txt");
    EXPECT_EQ(documents.read("length.txt"), "44100\n");
  }
  // The half-second note sounds, and only while it lasts (to within a step of the timbre's rows).
  std::vector<std::int16_t> samples;
  WavHeader header;
  ASSERT_EQ(readWav(path("song.wav").c_str(), samples, header, 2), 44100);
  const auto loudness = [&](int from, int to) {
    int loudest = 0;
    for (int i = from; i < to; ++i) loudest = std::max(loudest, std::abs(int(samples[std::size_t(i)])));
    return loudest;
  };
  EXPECT_GT(loudness(0, 22000), 1000);
  EXPECT_EQ(loudness(22500, 44100), 0);
}

TEST_F(FileCommands, ABvhFileOpensAsItsOwnSceneAndImportsBesideAnother) {
  documents.write("walk.bvh", kWalkBvh);
  ASSERT_TRUE(openFileByExtension(false, path("walk.bvh").c_str())) << shownMessage().text();
  ASSERT_EQ(currentScene->children.value.count, 2);
  EXPECT_NE(dynamic_cast<Quiltex*>(currentScene->children.value.data[0].get()), nullptr);
  EXPECT_TRUE(g_needsSaveAs);
  EXPECT_FALSE(sceneHasUnsavedChanges());
  ASSERT_EQ(scriptMemberFunctions.count, 1);
  EXPECT_TRUE(scriptMemberFunctions.data[0]->compiled) << scriptMemberFunctions.data[0]->definition.text();

  ASSERT_TRUE(openFileByExtension(false, path("car.qltx").c_str()));
  importAllNodesCommand();
  importAllNodes("walk.bvh");
  EXPECT_FALSE(findOpenFileDialog()) << shownMessage().text();
  ASSERT_EQ(scriptMemberFunctions.count, 1);
  const Function& onFrame = *scriptMemberFunctions.data[0];
  EXPECT_TRUE(onFrame.compiled) << onFrame.definition.text();
  EXPECT_NE(std::string(onFrame.definition.text()).find("car2.rotation = oi_car.value_changed"),
            std::string::npos)
      << onFrame.definition.text();
}

}  // namespace

namespace {

// A file older than the scene-tree state it could keep opens with the first part selected; a newer
// one keeps its selection (home mode chooses nothing). The stored edit mode is entered again; a value
// that is no single mode enters none.
TEST_F(FileCommands, OpeningRestoresTheEditModeAndResetsTheTreeOfOlderFiles) {
  const struct {
    const char* version;
    int mode;
    int selectedRow;
    int modeAfter;
  } cases[] = {{"2.0", 0x8, 3, 0x8}, {"3.007", 0x1, 1, 0x1}, {"3.007", 0xc, 1, 0xc},
                 {"3.007", 0x2000080, 3, 0x80}};
  for (const auto& c : cases) {
    const std::string text = std::string("#QLTX V") + c.version + "\nScene { version " + c.version +
                             " selLine 1 mode " + std::to_string(c.mode) +
                             " children [ DEF g Group {} DEF m Quiltex { skeleton [ DEF a Part {} ] } ] }\n";
    documents.write("old.qltx", text);
    ASSERT_TRUE(openFileByExtension(false, path("old.qltx").c_str())) << text;
    EXPECT_EQ(currentScene->selLine.value, c.selectedRow) << c.version;
    EXPECT_EQ(currentScene->mode.value & 0x1ff, c.modeAfter) << c.version;
  }
  editedArt = editedBuild = Ptr<Node>();
  nodeControlPanel = Ptr<ControlPanel>();
}

// 55 KB of text: 5,000 instances of a type whose default is a list of 2,000 Groups, shared by every
// instance. Read, it takes little; its scene tree lists ten million rows, which are made only when
// read. The whole open counts against the read's budget: the file opens, and the peak of the
// program's memory, measured in a child process of its own, stays within the budget.
TEST_F(FileCommands, AFileOfFewNodesUsedVeryOftenOpensWithinTheReadBudgetAndListsEveryRow) {
  std::string text = "#VRML V2.0 utf8\nPROTO Crowd [ exposedField MFNode kids [";
  for (int i = 0; i < 2000; ++i) text += "Group{} ";
  text += "] ] { Group { children IS kids } }\n";
  for (int i = 0; i < 5000; ++i) text += "Crowd{}\n";
  documents.write("crowd.wrl", text);
  const std::uint64_t budget = readMemoryBudgetForText(text.size());
  auto openInChild = [&]() -> int {
    alarm(120);
    Scene* open = currentScene.get();
    const std::uint64_t before = residentMemoryBytes();
    const bool opened = openFileByExtension(false, path("crowd.wrl").c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);  // the process's peak, in kilobytes
    const std::uint64_t peak = std::uint64_t(usage.ru_maxrss) << 10;
    std::fprintf(stderr, "rows %d, opened %d, peak %llu KB, before %llu KB, budget %llu KB: %s\n", sceneTreeRows.count, int(opened),
                 (unsigned long long)(peak >> 10), (unsigned long long)(before >> 10),
                 (unsigned long long)(budget >> 10), shownMessage().text());
    if (!opened || currentScene.get() == open) return 2;
    // 5,000 Crowds each listing the 2,000 shared Groups again: the rows are numbered as ever.
    if (sceneTreeRows.count < 5000 * 2001) return 3;
    if (sceneTreeRows.data[sceneTreeRows.count - 1].repeat != 1 || sceneTreeRows.data[3].repeat != 0) return 3;
    if (before == 0 || peak > before + budget) return 4;
    return 0;
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(openInChild()), ::testing::ExitedWithCode(0), "");
}

// Writes "Group{} " through gzip until the compressed file reaches the size.
void writeGzipOfEmptyGroups(const std::string& file, long compressedBytes) {
  gzFile out = gzopen(file.c_str(), "wb9");
  gzputs(out, "#VRML V2.0 utf8\n");
  std::string chunk;
  for (int i = 0; i < 8192; ++i) chunk += "Group{} ";
  while (gzoffset(out) < compressedBytes) gzwrite(out, chunk.data(), unsigned(chunk.size()));
  gzclose(out);
}

// Files that open into very many small nodes: 100 KB of gzip standing for millions of empty Groups,
// and 250 KB of instances of a PROTO whose body is a small shape. Opened through the program in a
// child process of its own under the budget of 256 MB and 1,000 times the file, each either opens
// or is refused with the budget's message, and the peak of the program's memory stays within it.
TEST_F(FileCommands, FilesOfManySmallNodesOpenWithinTheBudget) {
  writeGzipOfEmptyGroups(path("groups.wrz"), 100 << 10);
  std::string instances =
      "#VRML V2.0 utf8\nPROTO Leaf [ exposedField SFVec3f at 0 0 0 ] "
      "{ Transform { translation IS at children Shape { geometry Box {} } } }\n";
  while (instances.size() < 250u << 10) instances += "Leaf{}\n";
  documents.write("leaves.wrl", instances);
  for (const char* file : {"groups.wrz", "leaves.wrl"}) {
    struct stat status{};
    ASSERT_EQ(stat(path(file).c_str(), &status), 0) << file;
    const std::uint64_t budget = kReadMemoryBase + kReadMemoryPerTextByte * std::uint64_t(status.st_size);
    auto openInChild = [&]() -> int {
      alarm(120);
      g_readMemoryBudget = budget;
      const std::uint64_t before = residentMemoryBytes();
      const bool opened = openFileByExtension(false, path(file).c_str());
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      const std::uint64_t peak = std::uint64_t(usage.ru_maxrss) << 10;
      std::fprintf(stderr, "%s: opened %d, peak %llu KB, before %llu KB, budget %llu KB: %s\n", file,
                   int(opened), (unsigned long long)(peak >> 10), (unsigned long long)(before >> 10),
                   (unsigned long long)(budget >> 10), shownMessage().text());
      if (!opened && std::string(shownMessage().text()).find("more memory than a read may take") == std::string::npos)
        return 2;
      if (before == 0 || peak > before + budget) return 3;
      return 0;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(openInChild()), ::testing::ExitedWithCode(0), "") << file;
  }
}

}  // namespace

namespace {

// Selects the scene-tree row of a node appended to the scene.
void appendAndSelect(Node* node) {
  currentScene->children.value.append(Ptr<Node>(node));
  rebuildSceneTreeList();
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (sceneTreeRows.data[row].node.get() == node) currentScene->selLine.value = row;
}

Ptr<ControlPanel> openPanelShowing(Node* node) {
  Ptr<ControlPanel> panel = new ControlPanel;
  panel->showNode(node);
  bringWindowToFront(panel.get());
  return panel;
}

}  // namespace

// The open buttons of Video, Audio and the wave analyser ask for their file in the dialog; the chosen
// file goes to the shown Video, the selected Audio, or else the shown analyser.
TEST_F(FileCommands, MediaOpenButtonsGiveTheChosenFileToTheirNode) {
  documents.write("frame.png", "png");
  documents.write("voice.wav", "wav");
  Ptr<Video> video = new Video;
  Ptr<ControlPanel> videoPanel = openPanelShowing(video.get());
  const bool unsavedBefore = sceneHasUnsavedChanges();
  FieldButton* openButton = nullptr;
  for (const Ptr<FieldButton>& b : videoPanel->fieldButtons)
    if (b->field == &video->open) openButton = b.get();
  ASSERT_NE(openButton, nullptr);
  openButton->act();
  EXPECT_EQ(sceneHasUnsavedChanges(), unsavedBefore) << "opening a dialog is no edit";
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Open png file sequence");
  openChosenPngSequence("missing");
  EXPECT_STREQ(shownMessage().text(), "missing.png does not exist!");
  EXPECT_TRUE(findOpenFileDialog());
  openChosenPngSequence("frame");
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_STREQ(video->file.value.text(), path("frame.png").c_str());
  closeWindow(videoPanel.get());

  Ptr<WaveToPoly> analyser = new WaveToPoly;
  Ptr<ControlPanel> analyserPanel = openPanelShowing(analyser.get());
  Ptr<Audio> audio = new Audio;
  appendAndSelect(audio.get());
  audio->open.set(true);
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Open wave file");
  openChosenWaveFile("voice");
  EXPECT_STREQ(audio->file.value.text(), path("voice.wav").c_str());
  EXPECT_EQ(analyser->file.value.length(), 0);

  currentScene->selLine.value = 0;
  analyser->open.set(true);
  openChosenWaveFile("voice.wav");
  EXPECT_STREQ(analyser->file.value.text(), path("voice.wav").c_str());
  closeWindow(analyserPanel.get());
}

// A Stem whose poly map is one triangle of an ImmediatePart, painted red in the Stem's part.
struct PaintedStem {
  PaintedStem() {
    painted->effectiveEffect = colors.get();
    S_Triangle corner;
    for (int k = 0; k < 3; ++k) {
      map->coord.value.append(Vec3<float>{float(k == 1), float(k == 2), 0});
      painted->coord.value.append(Vec3<float>{});
      colors->color.value.append(Color3f{1, 0, 0});
      corner.corners[k] = {nullptr, k, k};
    }
    map->triangles.append(corner);
    painted->triangles.append(corner);
    stem->source.value.append(Ptr<Node>(map.get()));
    stem->part.value.append(Ptr<Node>(painted.get()));
  }
  Ptr<Stem> stem = new Stem;
  Ptr<ImmediatePart> map = new ImmediatePart;
  Ptr<Part> painted = new Part;
  Ptr<ColorEffect> colors = new ColorEffect;
};

// The png at the path, read back, holds the Stem's baked image.
void expectBakedImage(const std::string& path, Stem& stem) {
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(bakeStemColors(stem, expected));
  DecodedImage image;
  ASSERT_TRUE(decodePngFile(path, image));
  ASSERT_EQ(image.pixels.size() * 3, expected.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    ASSERT_EQ(image.pixels[i] & 0xFFFFFFu,
              std::uint32_t(expected[3 * i] << 16 | expected[3 * i + 1] << 8 | expected[3 * i + 2]))
        << i;
}

// The colour export bakes the selected Stem into a png; over an existing file it asks, and yes moves
// the old file to a numbered backup. Without a Stem it refuses and writes nothing.
TEST_F(FileCommands, ColourTextureExportAsksBeforeReplacingAndRefusesWithoutAStem) {
  PaintedStem painted;
  Ptr<Stem> stem = painted.stem;

  currentScene->selLine.value = -1;
  exportColorToTextureCommand();
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Export Color To Texture");
  exportChosenColorTexture("skin");
  EXPECT_STREQ(shownMessage().text(),
               "Stem must have source and destination parts with equal triangle and coord length");
  EXPECT_FALSE(isRegularFile(path("skin.png")));
  EXPECT_TRUE(findOpenFileDialog());

  appendAndSelect(stem.get());
  exportChosenColorTexture("skin");
  EXPECT_FALSE(findOpenFileDialog());
  const std::string baked = documents.read("skin.png");
  EXPECT_EQ(baked.substr(1, 3), "PNG");
  expectBakedImage(path("skin.png"), *stem);

  exportColorToTextureCommand();
  for (QuestionAction* answer : {&g_questionNo, &g_questionCancel}) {
    exportChosenColorTexture("skin.png");
    EXPECT_STREQ(question().text(), "overwrite skin.png ?");
    (*answer)();
    EXPECT_TRUE(findOpenFileDialog());
    EXPECT_FALSE(isRegularFile(path("skin00.png")));
  }
  exportChosenColorTexture("skin.png");
  g_questionYes();
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_EQ(documents.read("skin00.png"), baked);
  EXPECT_EQ(documents.read("skin.png"), baked);
}

// A right click on the Stem's row in the scene tree opens its menu; a click on "export color to
// texture" opens the save dialog, and the name chosen there receives the baked texture.
TEST_F(FileCommands, ColourTextureExportIsReachedByClicksOnTheStemsRow) {
  PaintedStem painted;
  appendAndSelect(painted.stem.get());
  currentScene->selLine.value = 0;
  sceneTreeWindow = new SceneTree;
  sceneTreeWindow->x = 100;
  sceneTreeWindow->y = 50;
  sceneTreeWindow->nodeBarX = 200;
  sceneTreeWindow->nodeBarY = 400;
  showWindowOnTop(sceneTreeWindow.get());
  int row = 0;
  while (sceneTreeRows.data[row].node.get() != painted.stem.get()) ++row;
  for (WindowEventKind kind : {WindowEventKind::mouseMove, WindowEventKind::buttonDown, WindowEventKind::buttonUp}) {
    WindowEvent event;
    event.kind = kind;
    event.x = 220;
    event.y = 50 + kSceneTreeTitleHeight + kSceneTreeRowHeight * row + 4;
    event.button = MouseButton::right;
    handleWindowEvent(event);
  }
  EXPECT_EQ(currentScene->selLine.value, row);
  ASSERT_TRUE(g_openMenu);
  const MenuItem* item = nullptr;
  for (const Ptr<MenuItem>& each : g_openMenu->items)
    if (each->caption == "export color to texture") item = each.get();
  ASSERT_TRUE(item);
  clickButton(*g_openMenu, *item);
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Export Color To Texture");
  exportChosenColorTexture("clicked");
  expectBakedImage(path("clicked.png"), *painted.stem);
}

// The BVH export writes the animation shown in a control panel; without one it says so, writes
// nothing and keeps the dialog. Over an existing file it asks, and yes keeps the old one as a backup.
TEST_F(FileCommands, BvhExportWritesTheShownAnimationAndAsksBeforeReplacing) {
  documents.write("walk.bvh", kWalkBvh);
  ASSERT_TRUE(openFileByExtension(false, path("walk.bvh").c_str())) << shownMessage().text();
  Anim* anim = nullptr;
  for (const Ptr<Node>& child : currentScene->children.value)
    if (auto* found = dynamic_cast<Anim*>(child.get())) anim = found;
  ASSERT_NE(anim, nullptr);

  exportBvhCommand();
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Export Anim To BVH Motion Capture");
  exportChosenAnimBvh("out");
  EXPECT_STREQ(shownMessage().text(), "Show the animation to export in a control panel first");
  EXPECT_FALSE(isRegularFile(path("out.bvh")));
  EXPECT_TRUE(findOpenFileDialog());

  Ptr<ControlPanel> animPanel = openPanelShowing(anim);
  exportChosenAnimBvh("out");
  EXPECT_FALSE(findOpenFileDialog()) << shownMessage().text();
  const std::string written = documents.read("out.bvh");
  EXPECT_EQ(written.rfind("HIERARCHY", 0), 0u) << written;

  exportBvhCommand();
  exportChosenAnimBvh("out.bvh");
  EXPECT_STREQ(question().text(), "overwrite out.bvh ?");
  g_questionYes();
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_EQ(documents.read("out00.bvh"), written);
  EXPECT_EQ(documents.read("out.bvh"), written);
  closeWindow(animPanel.get());
}

namespace {

// The new scene's model with a flat 3 x 3 patch whose middle point weighs 0.5, points 0 to 4 allotted
// to the model's part, point 4 selected and the part's row selected.
class MorphedPatchFiles : public FileCommands {
 protected:
  void SetUp() override {
    FileCommands::SetUp();
    newScene();
    ASSERT_EQ(currentScene->children.value.count, 1);
    model = dynamic_cast<Quiltex*>(currentScene->children.value.data[0].get());
    ASSERT_TRUE(model && model->flatParts.count == 1);
    part = model->flatParts.data[0];
    patch = new NurbsPatch();
    patch->name = "sheet";
    patch->model = model;
    patch->uJoinEnds.value = false;
    patch->dim.value = {3, 3};
    patch->order.value = {3, 3};
    for (int i = 0; i < 9; ++i) {
      patch->designPoint.value.append(Vec3<float>{float(i % 3), float(i / 3), 0});
      patch->weight.value.append(i == 4 ? 0.5f : 1.0f);
    }
    patch->uKnot.value = patch->vKnot.value = M_<float>{0, 0, 0, 1, 1, 1};
    patch->weightPoints();
    model->build.value.append(patch.get());
    model->rebuildBuildLists();
    model->gatherControlPoints();
    patch->regenerate();
    for (int i = 0; i < 5; ++i) part->allottedPoints.append(ControlPoint{patch.get(), i});
    selectedControlPoints.append(ControlPoint{patch.get(), 4});
    rebuildSceneTreeList();
    currentScene->selLine.value = findSceneTreeItemIndex(part);
  }
  void TearDown() override {
    selectedControlPoints.resize(0);
    menu = nullptr;
    FileCommands::TearDown();
  }
  // The entry of the part's row menu under the branch ("import" or "export").
  MenuItem* partMenuEntry(const char* branch, const char* caption) {
    menu = new Menu;
    buildSceneTreeMenu(*menu);
    for (const Ptr<MenuItem>& item : menu->items) {
      auto* sub = dynamic_cast<BranchMenuItem*>(item.get());
      if (!sub || sub->caption != branch) continue;
      for (const Ptr<MenuItem>& entry : sub->subMenu->items)
        if (entry->caption == caption) return entry.get();
    }
    return nullptr;
  }
  std::vector<float> net() const {
    std::vector<float> values;
    for (int i = 0; i < 9; ++i) {
      const Vec3<float> p = patch->point.value[unsigned(i)];
      const int shared = patch->cpIndex.value[unsigned(i)];
      const Vec3<float> q = model->cp.value[unsigned(shared)];
      values.insert(values.end(), {p.x, p.y, p.z, patch->weight.value[unsigned(i)], q.x, q.y, q.z,
                                   model->cw.value[unsigned(shared)]});
    }
    return values;
  }

  Quiltex* model = nullptr;
  Art* part = nullptr;
  Ptr<NurbsPatch> patch;
  Ptr<Menu> menu;  // the part's row menu, built as a right press on the row builds it
};

// The part's menu writes its selected point's patch as it shows; after the patch was pulled about,
// reading the file back through the menu gives the patch, its weights and the model's shared points
// their written state, which the next build cycle keeps.
TEST_F(MorphedPatchFiles, ThePatchWrittenThroughThePartsMenuReadsBackAsItWas) {
  const std::vector<float> written = net();
  MenuItem* exportEntry = partMenuEntry("export", "morphed patch");
  ASSERT_TRUE(exportEntry);
  exportEntry->act();
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Save Patch As");
  saveChosenMorphedPatch("bent");
  EXPECT_FALSE(findOpenFileDialog());
  ASSERT_TRUE(isRegularFile(path("bent.wrl")));

  for (int i : {0, 4, 8}) patch->setControlPoint(i, 7, 7, 7);
  model->cw.value[unsigned(patch->cpIndex.value[4u])] = 1;
  model->runBuildCycle();
  ASSERT_NE(net(), written);

  MenuItem* importEntry = partMenuEntry("import", "morphed patch");
  ASSERT_TRUE(importEntry);
  importEntry->act();
  ASSERT_TRUE(g_fileDialog);
  EXPECT_EQ(g_fileDialog->caption, "Open Patch");
  openChosenMorphedPatch("bent");
  EXPECT_FALSE(findOpenFileDialog()) << shownMessage().text();
  EXPECT_EQ(net(), written);
  EXPECT_EQ(patch->designPoint.value[4u], (Vec3<float>{1, 1, 0})) << "the design point from weight 0.5";
  model->runBuildCycle();
  EXPECT_EQ(net(), written);
  EXPECT_TRUE(sceneHasUnsavedChanges());
}

// A file that does not read, holds no NurbsSurface or one of another size says why and leaves the
// patch and the model's points as they were; without a selected point of the part the commands
// say so and open no dialog.
TEST_F(MorphedPatchFiles, AFileThatDoesNotFitThePatchIsRefusedAndChangesNothing) {
  const std::vector<float> before = net();
  documents.write("garbage.wrl", "#VRML V2.0 utf8\nShape { geometry NurbsSurface { uDimension [ } }\n");
  documents.write("box.wrl", "#VRML V2.0 utf8\nShape { geometry Box { } }\n");
  documents.write("small.wrl",
                  "#VRML V2.0 utf8\nShape { geometry NurbsSurface { uDimension 2 vDimension 2 uOrder 2 vOrder 2 "
                  "uKnot [0 0 1 1] vKnot [0 0 1 1] controlPoint [0 0 0, 1 0 0, 0 1 0, 1 1 0] } }\n");
  documents.write("short.wrl",
                  "#VRML V2.0 utf8\nShape { geometry NurbsSurface { uDimension 3 vDimension 3 uOrder 3 vOrder 3 "
                  "uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1] controlPoint [0 0 0, 1 0 0, 2 0 0, 0 1 0] } }\n");
  for (const char* name : {"garbage", "box", "small", "short"}) {
    SCOPED_TRACE(name);
    const size_t shown = messages.requests().size();
    importMorphedPatchCommand();
    ASSERT_TRUE(g_fileDialog);
    openChosenMorphedPatch(name);
    ASSERT_EQ(messages.requests().size(), shown + 1);
    EXPECT_EQ(messages.requests().back().text.rfind("Could not import " + path(name + std::string(".wrl")), 0), 0u)
        << messages.requests().back().text;
    EXPECT_EQ(net(), before);
    closeFileDialog();
  }
  EXPECT_FALSE(sceneHasUnsavedChanges());

  selectedControlPoints.resize(0);
  selectedControlPoints.append(ControlPoint{patch.get(), 8});  // not the part's
  for (void (*command)() : {importMorphedPatchCommand, exportMorphedPatchCommand}) {
    clearCurrentMessageWin();
    command();
    EXPECT_FALSE(findOpenFileDialog());
    EXPECT_STREQ(shownMessage().text(), "A control point of the Part must be selected for this command");
  }
}

}  // namespace
