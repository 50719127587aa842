/*
 * Labels a RecentFiles node from the settings' file list, shows it in a control panel and presses
 * a link, expecting the message about a missing file to name the entry with the link's index.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include "core/modified.h"
#include "core/node_type_registry.h"
#include "nodes/settings.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/message_window.h"

namespace {

class RecentFilesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Registration is skipped when an earlier test in the same process has already filled the type
    // table.
    if (builtInTypeCount == 0) registerNodeTypes();
    settingsNode = new Settings;
    g_changeCount = g_savedChangeCount = 0;  // nothing unsaved: a link opens without a question
  }
  void TearDown() override {
    clearCurrentMessageWin();
    settingsNode.release();
    UiTest::TearDown();
  }
};

TEST_F(RecentFilesTest, TheLinksShowTheRecentFilesAndOpenTheFileOfTheirIndex) {
  Ptr<RecentFiles> recent = new RecentFiles;
  for (int i = 0; i < 6; ++i) EXPECT_FALSE((static_cast<FD<bool, Single>*>(recent->field(i))->value));
  // Labelling changes this property list, so a copy is kept and put back at the end.
  M_<Properties> saved = recent->properties();
  settingsNode->file.value.append(String("/no/such/folder/a.qltx"));
  settingsNode->file.value.append(String("/no/such/folder/b.qltx"));
  labelRecentFiles(*recent, settingsNode->file.value);
  Ptr<ControlPanel> panel = new ControlPanel;
  showWindowOnTop(panel.get());
  panel->showNode(recent.get());
  ASSERT_EQ(panel->fieldButtons.count, 2) << "two links, four hidden rows";
  EXPECT_TRUE(panel->fieldButtons[1]->properties->name == "/no/such/folder/b.qltx");
  panel->fieldButtons[1]->act();
  ASSERT_TRUE(currentMessageWin);
  // The folder does not exist, so opening fails and the message reveals which path was tried.
  EXPECT_NE(std::string(currentMessageWin->text.text()).find("b.qltx"), std::string::npos)
      << "the file of the link's index was tried";
  recent->sel5.set(true);  // past the list: nothing
  panel->layoutNode(nullptr);
  recent->properties() = saved;
}

}  // namespace
