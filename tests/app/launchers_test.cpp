#include "app/launchers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/editor_hooks.h"
#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "tests/platform/folders_temp.h"
#include "ui/file_dialog.h"
#include "ui/file_kinds.h"
#include "ui/window_stack.h"

namespace {

// Programs on a PATH of their own that write the arguments they were given, one a line, to a file.
class RecordingPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    previousPath_ = path ? path : "";
    for (const char* program : {"xdg-open", "my browser", "povray"}) {
      const std::string file = bin / program;
      std::ofstream script(file);
      script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (out / "") << program
             << ".tmp\"\nmv \"" << (out / "") << program << ".tmp\" \"" << (out / "") << program << "\"\n";
      script.close();
      chmod(file.c_str(), 0755);
    }
    setenv("PATH", (bin.path() + ":" + previousPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", previousPath_.c_str(), 1); }

  // The arguments the program recorded, waiting for it to finish.
  std::string recorded(const std::string& program) {
    for (int i = 0; i < 500; ++i) {
      std::ifstream file(out / program);
      if (file) {
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "(nothing recorded)";
  }

  TempFolder bin, out;

 private:
  std::string previousPath_;
};

TEST_F(RecordingPrograms, TargetsArriveAsOneArgumentWithBlanksQuotesAndSemicolons) {
  const char* target = "/tmp/a folder/it's \"here\"; rm -rf x & $(id)";
  ASSERT_TRUE(openInBrowser(target, ("\"" + (bin / "my browser") + "\" --new-window").c_str()));
  EXPECT_EQ(recorded("my browser"), std::string("--new-window\n") + target + "\n");

  ASSERT_TRUE(openInBrowser("https://example.org/a b", ""));
  EXPECT_EQ(recorded("xdg-open"), "https://example.org/a b\n") << "no browser: the desktop's handler";

  ASSERT_TRUE(openInPovRay("-scene; x.pov"));
  EXPECT_EQ(recorded("povray"), "./-scene; x.pov\n") << "a leading dash is no option";
}

// The file dialog's "open the folder" entry shows the listed folder in the desktop's file manager.
TEST_F(RecordingPrograms, TheFileDialogShowsItsFolderInTheFileManager) {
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

}  // namespace
