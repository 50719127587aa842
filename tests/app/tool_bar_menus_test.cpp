// The menus behind the tool bars' file, help and patch buttons: their items for each selection,
// their places at the mouse, and what choosing an item does.

#include "app/tool_bar_menus.h"

#include <gtest/gtest.h>

#include <string>

#include "app/option_nodes.h"
#include "app/tool_bars.h"
#include "core/debug_log.h"
#include "core/scene.h"
#include "net/open_net_file.h"
#include "nodes/settings.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/tool_bar.h"

namespace {

class ToolBarMenus : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    if (!settingsNode) settingsNode = new Settings;
    files = settingsNode->file.value;
    open(
        "DEF g Group { }\n"
        "DEF m Quiltex { skeleton [ DEF p ImmediatePart { } ] }\n"
        "DEF line NurbsLine { point [0 0 0, 2 4 0, 4 0 0] weight [1 2 1] steps 8 }\n");
  }
  void TearDown() override {
    settingsNode->file.value = files;
    resetUserInterface();
    SceneTreeTest::TearDown();
  }
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }

  // The captions of the menu's items, separated by '|'; a separator is "-".
  static std::string captions(const Menu& menu) {
    std::string text;
    for (const Ptr<MenuItem>& item : menu.items) {
      if (!text.empty()) text += '|';
      text += dynamic_cast<Seperator*>(item.get()) ? std::string("-") : std::string(item->caption.text());
    }
    return text;
  }
  static Menu& subMenuOf(const Menu& menu, int item) {
    return *dynamic_cast<BranchMenuItem&>(*menu.items[unsigned(item)]).subMenu;
  }

  M_<String> files;
};

TEST_F(ToolBarMenus, TheFileMenuListsItsEntriesAndOneRecentItemPerFile) {
  settingsNode->file.value.resize(0);
  settingsNode->file.value.append("/tmp/models/first.qltx");
  settingsNode->file.value.append("/tmp/second.wrl");
  select("g");
  Menu menu;
  addFileMenuItems(menu);
  EXPECT_EQ(captions(menu),
            "import|export|recent files|open    (Ctrl O)|open from web|save    (Ctrl S)|save as (Ctrl A)|"
            "new     (Ctrl N)");
  EXPECT_EQ(captions(subMenuOf(menu, 0)),
            "avatar studio file|Anim nodes from file|anim nodes & recalc|all nodes from file|build nodes|"
            "pivotPoints|pivotPoint distances");
  EXPECT_EQ(captions(subMenuOf(menu, 1)), "movie|obj|json|vrml/x3d|cpp node bind");
  const Menu& recent = subMenuOf(menu, 2);
  EXPECT_EQ(captions(recent), "first.qltx|second.wrl");
  EXPECT_EQ(dynamic_cast<MenuItem_int&>(*recent.items[1]).value, 1);
}

TEST_F(ToolBarMenus, ThePartEntriesFollowTheSelectedNode) {
  struct Case {
    const char* selected;
    const char* lastImport;  // the import sub-menu's last entry
    const char* lastExport;
  };
  const Case cases[] = {
      {"p", "to Part p", "from Part p"},
      {"g", "pivotPoint distances", "cpp node bind"},
      {"m", "pivotPoint distances", "cpp node bind"},
  };
  for (const Case& c : cases) {
    select(c.selected);
    Menu menu;
    addFileMenuItems(menu);
    const Menu& import = subMenuOf(menu, 0);
    const Menu& exports = subMenuOf(menu, 1);
    EXPECT_STREQ(import.items[unsigned(import.items.count - 1)]->caption.text(), c.lastImport) << c.selected;
    EXPECT_STREQ(exports.items[unsigned(exports.items.count - 1)]->caption.text(), c.lastExport)
        << c.selected;
  }
}

TEST_F(ToolBarMenus, ThePatchMenuOffersHairOnlyForASelectedLine) {
  select("line");
  Menu withLine;
  addPatchMenuItems(withLine);
  select("g");
  Menu without;
  addPatchMenuItems(without);
  EXPECT_EQ(withLine.items.count, 16);
  EXPECT_STREQ(withLine.items[0]->caption.text(), "convert lines to hair");
  EXPECT_EQ(without.items.count, 15);
  EXPECT_STREQ(without.items[0]->caption.text(), "subdive patches");
  EXPECT_STREQ(without.items[14]->caption.text(), "generate polies for selected patches (Ctrl F4)");
}

TEST_F(ToolBarMenus, EachMenuOpensAtItsCornerOfTheMouse) {
  g_mousePosition = {400, 300};
  openHelpMenu();
  Menu* help = g_openMenu.get();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(g_keepMenuOpen);
  EXPECT_EQ(help->x, 400 - help->width);
  EXPECT_EQ(help->y, 300);
  EXPECT_EQ(help->items.count, 3);
  EXPECT_EQ(std::string(help->items[0]->caption.text()).find(" (tutorials) (F1)") + 17,
            std::string(help->items[0]->caption.text()).size());

  openFileMenu();
  EXPECT_FALSE(isWindowOpen(help)) << "one popup tree at a time";
  EXPECT_EQ(g_openMenu->x, 400);
  EXPECT_EQ(g_openMenu->y, 300);

  openPatchMenu();
  EXPECT_EQ(g_openMenu->x, 400 - g_openMenu->width);
  EXPECT_EQ(g_openMenu->y, 300 - g_openMenu->height);
}

TEST_F(ToolBarMenus, TheFileButtonOpensTheMenuAndAnEntryNotInThisVersionClosesItAndSaysSo) {
  buildToolBars();
  placeToolBars(480);
  showWindowOnTop(mainToolBar.get());
  const Button& fileButton = *mainToolBar->ownButtons[0];
  const int x = mainToolBar->x + fileButton.x + 5, y = mainToolBar->y + fileButton.y + 5;
  routeMouseMove(x, y);
  routeLeftDown(x, y);
  routeLeftUp(x, y);
  ASSERT_NE(g_openMenu.get(), nullptr);
  EXPECT_TRUE(isWindowOpen(g_openMenu.get())) << "the press that opened it leaves it open";

  makeMissingOptionNodes();
  g_openMenu->items[4]->act();  // open from web
  EXPECT_EQ(g_openMenu.get(), nullptr);
  ASSERT_TRUE(g_openNetFile && nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), g_openNetFile.get());
  EXPECT_EQ(nodeControlPanel->width, 600);
  nodeControlPanel->worldListFetched = true;
  static_cast<OpenNetFile&>(*g_openNetFile).worldList.set(false);  // any value reads the list again
  EXPECT_FALSE(nodeControlPanel->worldListFetched);

  select("g");
  openPatchMenu();
  ASSERT_NE(g_openMenu.get(), nullptr);
  const int lines = debugLogLines().count;
  g_openMenu->items[0]->act();  // subdivide patches
  EXPECT_EQ(g_openMenu.get(), nullptr);
  ASSERT_GT(debugLogLines().count, lines);
  EXPECT_STREQ(debugLogLines()[unsigned(debugLogLines().count - 1)].text(),
               "subdividePatches: this command is not available in this version");
  releaseToolBars();
}

}  // namespace
