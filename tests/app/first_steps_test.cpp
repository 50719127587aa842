// What a new user meets in the started program: keys typed into a panel's value cell, the save
// question answered from the keyboard, the import that replaces the scene, files opened without a
// change and a relative file name on the command line. Everything goes in through the shell's
// window-event entry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/import_actions.h"
#include "app/model_files.h"
#include "app/recovery.h"
#include "app/view_3d_window.h"
#include "app/chosen_files.h"
#include "app/current_file.h"
#include "app/tool_bars.h"
#include "app/window_title.h"
#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/scene.h"
#include "nodes/grouping.h"
#include "platform/folders.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "tests/app/shell_clicks.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/started_program.h"
#include "tests/platform/folders_temp.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/file_dialog.h"
#include "ui/menu.h"
#include "ui/question_window.h"
#include "ui/tool_bar.h"
#include "commands/panel_openers.h"

namespace {

constexpr const char* kCar = "#VRML V2.0 utf8\nDEF car Transform { translation 1 2 3 }\n";

class FirstSteps : public StartUp {
 protected:
  void SetUp() override {
    StartUp::SetUp();
    previousSound_ = setSoundSink(&sounds);
  }
  void TearDown() override {
    setSoundSink(previousSound_);
    StartUp::TearDown();
  }

  // Starts the program, its recent list empty and its dialogs in the documents folder.
  void start() {
    ASSERT_TRUE(startUp(options));
    g_currentFolder = documents.path().c_str();
    settingsNode->file.value.resize(0);
    settingsNode->saveGZipped.value = false;
  }
  static void key(WindowEventKind kind, int code, bool repeat = false) {
    WindowEvent event;
    event.kind = kind;
    event.key = code;
    event.sidedKey = code;
    event.repeat = repeat;
    handleWindowEvent(event);
  }
  // A key as the platform sends it: down, the character it types, up.
  static void press(int code, int character) {
    key(WindowEventKind::keyDown, code);
    sendCharacter(character);
    key(WindowEventKind::keyUp, code);
  }
  static void type(const std::string& text) {
    for (char c : text) sendCharacter(c);
  }
  std::vector<std::string> qltxFiles() const {
    std::vector<std::string> names;
    for (const FolderEntry& entry : listFolder(documents.path(), "*.qltx")) names.push_back(entry.name);
    return names;
  }
  static bool titleMarksAChange() {
    return std::string(mainWindowTitle().text()).find('*') != std::string::npos;
  }

  RecordingSoundSink sounds;

 private:
  SoundSink* previousSound_ = nullptr;
};

FieldButton* buttonOfField(const ControlPanel& panel, const Field* field) {
  for (const Ptr<FieldButton>& button : panel.fieldButtons)
    if (button->field == field) return button.get();
  return nullptr;
}

// Ctrl with a letter inside a value cell is the cell's: no save-as dialog opens and the letters
// typed next stay in the cell. Outside the cell Ctrl A opens the dialog as before.
TEST_F(FirstSteps, KeysTypedIntoAPanelValueCellStayInTheCell) {
  options.commandLine = writeFile("car.qltx", kCar).c_str();
  start();
  auto* car = dynamic_cast<Transform*>(currentScene->children.value.data[0].get());
  ASSERT_NE(car, nullptr);
  showNodeInNodePanel(car);
  ASSERT_TRUE(nodeControlPanel);
  ControlPanel& panel = *nodeControlPanel;
  FieldButton* translation = buttonOfField(panel, &car->translation);
  ASSERT_NE(translation, nullptr);
  clickAt(panel.x + translation->boxX + 4, panel.y + translation->boxY + translation->boxHeight / 2);
  ASSERT_TRUE(panel.editsText());

  const std::vector<std::string> before = qltxFiles();
  for (int letter : {'A', 'S', 'O', 'N'}) {
    sendCtrlKey(letter);
    sendCharacter(letter - 'A' + 1);
    EXPECT_FALSE(findOpenFileDialog()) << char(letter);
    EXPECT_FALSE(openQuestion()) << char(letter);
  }
  type("7");
  press(vkReturn, 13);
  EXPECT_EQ(qltxFiles(), before) << "nothing saved";
  EXPECT_EQ(currentScene->children.value.data[0].get(), static_cast<Node*>(car)) << "nothing opened or renewed";
  EXPECT_NE(std::string(panel.textCell.text.text()).find('7'), std::string::npos) << "typed into the cell";

  clickAt(view3DWindow->width / 2, view3DWindow->height / 2);
  EXPECT_FALSE(panel.editsText());
  sendCtrlKey('A');
  EXPECT_TRUE(findOpenFileDialog()) << "Ctrl A outside a cell";
}

// The Enter that answers the save question yes (asked before the open dialog) is not the Enter of the save-as dialog that yes
// opens, nor are its repeats; the dialog refuses an empty name and saves under a typed one.
TEST_F(FirstSteps, EnterOnTheSaveQuestionLeavesTheSaveAsDialogOpen) {
  start();
  markModified();
  sendCtrlKey('O');
  ASSERT_TRUE(openQuestion());
  key(WindowEventKind::keyDown, vkReturn);
  sendCharacter(13);
  EXPECT_FALSE(openQuestion());
  ASSERT_TRUE(findOpenFileDialog()) << "yes asks for a name";
  key(WindowEventKind::keyDown, vkReturn, true);
  sendCharacter(13);
  key(WindowEventKind::keyUp, vkReturn);
  EXPECT_TRUE(findOpenFileDialog()) << "the held Enter is still the question's";
  EXPECT_TRUE(qltxFiles().empty());

  // The name rubbed out: Enter is refused with a beep.
  FileCP& dialog = *findOpenFileDialog();
  dialog.textCell.caret = dialog.textCell.text.length();
  dialog.textCell.anchor = 0;
  press(vkBackspace, 8);
  ASSERT_EQ(dialog.textCell.text.length(), 0);
  press(vkReturn, 13);
  EXPECT_TRUE(findOpenFileDialog());
  EXPECT_TRUE(qltxFiles().empty());
  EXPECT_EQ(sounds.systemSounds().back(), "SystemDefault");
  EXPECT_TRUE(dialog.editsText()) << "the name cell waits for a name";

  type("house");
  press(vkReturn, 13);
  EXPECT_EQ(qltxFiles(), std::vector<std::string>{"house.qltx"});
  EXPECT_FALSE(sceneHasUnsavedChanges());
  ASSERT_TRUE(findOpenFileDialog()) << "then the open dialog came";
  EXPECT_EQ(g_fileChosenCallback, openChosenModelFile);
}

void chooseAvatarImport() {
  const Button& fileButton = *mainToolBar->ownButtons[0];
  clickAndRunLoop(mainToolBar->x + fileButton.x + 12, mainToolBar->y + fileButton.y + 12);
  ASSERT_TRUE(g_openMenu) << "the file menu";
  const Menu& import = openBranch(*g_openMenu, "import");
  const MenuItem& avatar = itemNamed(import, "avatar studio file");
  clickAndRunLoop(import.x + avatar.x + 12, import.y + avatar.y + 8);
}

// The avatar import replaces the scene: a changed one is asked about before the dialog opens;
// cancel keeps it, no goes on to the dialog.
TEST_F(FirstSteps, TheAvatarImportAsksAboutAChangedSceneFirst) {
  options.commandLine = writeFile("car.qltx", kCar).c_str();
  start();
  Scene* scene = currentScene.get();
  markModified();
  chooseAvatarImport();
  ASSERT_TRUE(openQuestion());
  EXPECT_STREQ(openQuestion()->text.text(), "save car.qltx before closing ?");
  EXPECT_FALSE(findOpenFileDialog());
  press(vkEscape, 27);
  EXPECT_FALSE(openQuestion());
  EXPECT_FALSE(findOpenFileDialog());
  EXPECT_EQ(currentScene.get(), scene);
  EXPECT_TRUE(sceneHasUnsavedChanges());

  chooseAvatarImport();
  ASSERT_TRUE(openQuestion());
  QuestionWin& question = *openQuestion();
  clickButton(question, *question.buttons[1]);
  ASSERT_TRUE(findOpenFileDialog()) << "no: the import goes on";
  EXPECT_EQ(g_fileChosenCallback, importAvatarFile);
}

// A file opened by the dialog or dropped on the window, in whatever mode it was saved, is the file
// as read: no change mark, and a new scene follows without a question.
TEST_F(FirstSteps, AnOpenedFileHasNoChangeInAnyModeAndByAnyWayIn) {
  start();
  const struct {
    const char* name;
    const char* text;
  } files[] = {
      {"home.qltx", kCar},
      {"animated.qltx", "#VRML V2.0 utf8\nScene { mode 16850946 children [ DEF car Transform { } ] }\n"},
      {"painted.qltx", "#VRML V2.0 utf8\nScene { mode 16851072 children [ DEF car Transform { } ] }\n"},
      {"car.wrl", kCar},
  };
  auto expectUnchanged = [&](const std::string& how) {
    WindowEvent move;
    move.kind = WindowEventKind::mouseMove;
    move.x = view3DWindow->width / 2;
    move.y = view3DWindow->height / 2;
    handleWindowEvent(move);
    renderFrame();
    EXPECT_FALSE(sceneHasUnsavedChanges()) << how;
    EXPECT_FALSE(titleMarksAChange()) << how << ": " << mainWindowTitle().text();
    sendCtrlKey('N');
    EXPECT_FALSE(openQuestion()) << how;
    if (openQuestion()) press(vkEscape, 27);
  };
  for (const auto& file : files) {
    const std::string path = writeFile(file.name, file.text);
    sendCtrlKey('O');
    ASSERT_TRUE(findOpenFileDialog());
    type(file.name);
    press(vkReturn, 13);
    ASSERT_FALSE(findOpenFileDialog()) << file.name;
    expectUnchanged(std::string("chosen ") + file.name);

    WindowEvent drop;
    drop.kind = WindowEventKind::filesDropped;
    drop.files = {path};
    handleWindowEvent(drop);
    EXPECT_STREQ(fileNameOf(g_currentFilePath).text(), file.name);
    expectUnchanged(std::string("dropped ") + file.name);
  }
}

// A file saved in the modelling mode opens in it, and entering the mode is part of the opening: an
// undo right after it leaves the file as read and unchanged, and the first edit is undone to it.
TEST_F(FirstSteps, TheFirstEditOfAFileOpenedInTheModellingModeIsUndone) {
  start();
  writeFile("model.qltx",
            "#VRML V2.0 utf8\n"
            "Scene { mode 16850948 children [ DEF car Transform { translation 1 2 3 } ] }\n");
  auto open = [] {
    sendCtrlKey('O');
    ASSERT_TRUE(findOpenFileDialog());
    type("model.qltx");
    press(vkReturn, 13);
    ASSERT_FALSE(findOpenFileDialog());
    ASSERT_TRUE(editModeBits() & kModellingModeBit);
  };
  open();
  auto car = [] { return dynamic_cast<Transform*>(currentScene->children.value.data[0].get()); };
  ASSERT_NE(car(), nullptr);

  showNodeInNodePanel(car());
  ASSERT_TRUE(nodeControlPanel);
  ControlPanel& panel = *nodeControlPanel;
  const FieldButton* translation = buttonOfField(panel, &car()->translation);
  ASSERT_NE(translation, nullptr);
  clickAt(panel.x + translation->boxX + 4, panel.y + translation->boxY + translation->boxHeight / 2);
  ASSERT_TRUE(panel.editsText());
  type("7");
  press(vkReturn, 13);
  ASSERT_NE(car()->translation.value, (Vec3<float>{1, 2, 3})) << "the typed value took";
  clickAt(view3DWindow->width / 2, view3DWindow->height / 2);  // out of the cell
  ASSERT_FALSE(panel.editsText());
  runLoopFor(1.0);  // the pause after the edit writes its snapshot

  sendCtrlKey('Z');
  EXPECT_TRUE(messages.requests().empty()) << messages.requests().front().text;
  ASSERT_NE(car(), nullptr);
  EXPECT_EQ(car()->translation.value, (Vec3<float>{1, 2, 3}));
  EXPECT_FALSE(titleMarksAChange()) << mainWindowTitle().text();

  open();
  sendCtrlKey('Z');
  EXPECT_FALSE(titleMarksAChange()) << mainWindowTitle().text();
}

// A relative name on the command line is taken from the folder the program was started in, run
// after run, although each run moves the working folder to the last file's.
TEST_F(FirstSteps, ARelativeCommandLineNameOpensFromTheStartFolderEveryRun) {
  TempFolder models;
  models.write("model.qltx", kCar);
  const std::string elsewhere = writeFile("elsewhere.qltx", kCar);
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(chdir(models.path().c_str()), 0);
    options.commandLine = "model.qltx";
    ASSERT_TRUE(startUp(options));
    EXPECT_STREQ(g_currentFilePath.text(), (models / "model.qltx").c_str()) << "run " << run;
    EXPECT_FALSE(currentMessageWin) << "run " << run;
    // The last file of the run lies in another folder.
    WindowEvent drop;
    drop.kind = WindowEventKind::filesDropped;
    drop.files = {elsewhere};
    handleWindowEvent(drop);
    WindowEvent close;
    close.kind = WindowEventKind::closeRequested;
    handleWindowEvent(close);
    ASSERT_TRUE(g_shellRun.quitRequested);
    shutDown();
    g_shellRun.quitRequested = false;
  }
}

void pressMainToolBarButton(const char* command) {
  for (const Ptr<Button>& entry : mainToolBar->ownButtons) {
    auto* button = dynamic_cast<SingleButton*>(entry.get());
    if (button && button->commandName && std::string(button->commandName) == command)
      return clickButton(*mainToolBar, *button);
  }
  FAIL() << "no button " << command;
}

// A patch model saved with its points captured: paint mode, then skeleton mode, change the mode
// without an error, and the points stay where they were.
TEST_F(FirstSteps, SkeletonModeAfterPaintModeOnACapturedPatchModel) {
  options.commandLine =
      writeFile("tube.qltx",
                "#VRML V2.0 utf8\nDEF m Quiltex { animCP TRUE skeleton [ DEF p Part { } ] build [ DEF tube "
                "NurbsPatch { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] dim 2 2 } ] }\n")
          .c_str();
  start();
  EXPECT_FALSE(currentMessageWin) << currentMessageWin->text.text();
  const int logged = debugLogLines().count;
  pressMainToolBarButton("setPaintMode");
  pressMainToolBarButton("setXRayEditMode");
  for (int i = logged; i < debugLogLines().count; ++i) ADD_FAILURE() << debugLogLines()[i].text();
  EXPECT_FALSE(currentMessageWin) << currentMessageWin->text.text();
  EXPECT_EQ(currentScene->mode.value & kEditModeMask, kSkeletonEditModeBit);
}

}  // namespace
