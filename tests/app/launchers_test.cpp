/*
 * Checks how the editor starts outside programs: the browser, the desktop's opener and POV-Ray. A
 * ProgramRecorder provides programs of those names that record their arguments, so the tests
 * compare what actually arrived. The failure tests name a program that does not exist or empty the
 * PATH, and expect a log line or a message instead.
 */
#include "app/launchers.h"

#include <gtest/gtest.h>

#include <string>

#include "app/editor_commands.h"
#include "app/editor_hooks.h"
#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "nodes/search_links.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "tests/app/shell_input.h"
#include "tests/app/recording_programs.h"
#include "ui/file_dialog.h"
#include "ui/file_kinds.h"
#include "ui/window_stack.h"

namespace {

// The browser, the desktop's handler and POV-Ray, recording what they are given.
class RecordingPrograms : public ::testing::Test {
 protected:
  std::string recorded(const std::string& program) { return recorder_.recorded(program); }

  ProgramRecorder recorder_{"xdg-open", "my browser", "povray"};
  // Refers to a folder inside recorder_, so it has to be declared after it.
  TempFolder& bin = recorder_.bin;
};

TEST_F(RecordingPrograms, TargetsArriveAsOneArgumentWithBlanksQuotesAndSemicolons) {
  // Blanks, both kinds of quotes, a semicolon and $(id) would be split or expanded by a shell. The
  // recording holds one argument per line, so the target must come back as a single unchanged
  // line.
  const char* target = "/tmp/a folder/it's \"here\"; rm -rf x & $(id)";
  ASSERT_TRUE(openInBrowser(target, ("\"" + (bin / "my browser") + "\" --new-window").c_str()));
  EXPECT_EQ(recorded("my browser"), std::string("--new-window\n") + target + "\n");

  ASSERT_TRUE(openInBrowser("https://example.org/a b", ""));
  EXPECT_EQ(recorded("xdg-open"), "https://example.org/a b\n") << "no browser: the desktop's handler";

  // The "./" put in front keeps the program from reading a name that begins with a dash as an
  // option.
  ASSERT_TRUE(openInPovRay("-scene; x.pov"));
  EXPECT_EQ(recorded("povray"), "./-scene; x.pov\n") << "a leading dash is no option";
}

// The file dialog's "open the folder" entry shows the listed folder in the desktop's file manager.
TEST_F(RecordingPrograms, TheFileDialogShowsItsFolderInTheFileManager) {
  // The node types are registered once per process, and an earlier test may have done it.
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  installEditorHooks();
  openFileDialog("Open Quiltex3d File", "open", nullptr, modelFileKind, false, "*.*", String(),
                 String((bin.path() + "/").c_str()));
  openFolderInFileManager();
  EXPECT_EQ(recorded("xdg-open"), bin.path() + "/\n");
  closeAllWindows();
  g_fileDialog = nullptr;
  g_editorHooks = EditorHooks{};
}

TEST(Launchers, AProgramThatCannotStartIsLogged) {
  const int before = debugLogLines().count;
  EXPECT_FALSE(openInBrowser("x", "quiltex-no-such-browser"));
  ASSERT_EQ(debugLogLines().count, before + 1);
  EXPECT_STREQ(debugLogLines()[before].text(), "could not start the browser for x");
}

// F1 through the shell's key handling opens the tutorial page with the desktop's opener; where none
// can be started, a message names the page's address instead of nothing happening.
class TutorialKey : public ShellInput {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    installShortcutKeys();
    previousSink = setMessageSink(&messages);
  }
  // Puts the old sink back first, because messages belongs to this object and ends with it.
  void TearDown() override {
    setMessageSink(previousSink);
    ShellInput::TearDown();
  }
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(TutorialKey, F1OpensThePageOrSaysWhereItIs) {
  {
    ProgramRecorder opener{"xdg-open"};
    keyDown(vkF1, vkF1);
    EXPECT_EQ(opener.recorded("xdg-open"), std::string(g_tutorialPageAddress) + "\n");
    EXPECT_TRUE(messages.requests().empty());
  }
  TempFolder emptyBin;
  // Copied into a string, since the pointer from getenv may no longer be valid after setenv.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", emptyBin.path().c_str(), 1);
  keyDown(vkF1, vkF1);
  // Restored before the checks: a failing ASSERT leaves the test at once and would pass the empty
  // PATH on to later tests.
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_NE(messages.requests()[0].text.find(g_tutorialPageAddress), std::string::npos)
      << messages.requests()[0].text;
}

}  // namespace
