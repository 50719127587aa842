// The right-click menus of the node and animation panels and of the chat window, and the poly-edit
// tool bar's "more" menu: which items each holds for the point and the selection, where it opens,
// and what its own commands do.

#include "app/context_menus.h"
#include "commands/anim_control_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "anim/auto_capture.h"
#include "app/tool_bar_menus.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "net/chat_win.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/element_selectors.h"
#include "ui/language_file.h"
#include "view/transform_handles.h"

namespace {

// The captions of the menu's items, separated by '|'; a separator is "-".
std::string captions(const Menu& menu) {
  std::string text;
  for (const Ptr<MenuItem>& item : menu.items) {
    if (!text.empty()) text += '|';
    // Separators are recognised by type, not by caption. They take an index like other items,
    // which matters wherever a test picks an item by number.
    text += dynamic_cast<Seperator*>(item.get()) ? std::string("-") : std::string(item->caption.text());
  }
  return text;
}

// The cast to a reference throws when the item has no branch, so a wrong index fails the test
// instead of reading another type. Indices start at 0 and include separators.
Menu& subMenuOf(const Menu& menu, int item) {
  return *dynamic_cast<BranchMenuItem&>(*menu.items[unsigned(item)]).subMenu;
}

// Opens one small scene with a node of each kind the menus tell apart, and a panel to click on.
// Tests choose a node with select(), show it in the panel, then use rightClick() to get the opened
// menu as one string.
class ContextMenus : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    // The search engine list is read on the next line, so a settings node has to exist by then.
    if (!settingsNode) settingsNode = new Settings;
    searchEngines = settingsNode->searchEngine.value;
    autoCapture = g_autoCapture;
    // The two Anims fill the "select anim bar" branch, and the two routes from pi.value_changed
    // give the node panel two route lines, of which a test deletes the second.
    open(
        "DEF vp Viewpoint { }\n"
        "DEF m Quiltex { skeleton [ DEF p Part { } ] }\n"
        "DEF walk Anim { } DEF run Anim { }\n"
        "DEF pi PositionInterpolator { key [0.25 1] keyValue [0 0 0, 1 1 1] }\n"
        "DEF t Transform { }\n"
        "DEF u Transform { }\n"
        "ROUTE pi.value_changed TO t.set_translation ROUTE pi.value_changed TO u.set_translation\n");
    panel = new ControlPanel;
    // A position away from the origin makes panel-local and window coordinates differ, so mixing
    // them up shows in the expected menu positions.
    panel->x = 20;
    panel->y = 40;
    showWindowOnTop(panel.get());
  }
  void TearDown() override {
    // The panel lets go of its node before it is dropped and before the scene goes.
    panel->layoutNode(nullptr);
    panel = nullptr;
    g_chat.window = nullptr;
    settingsNode->searchEngine.value = searchEngines;
    g_autoCapture = autoCapture;
    resetUserInterface();
    releaseAnimControlPanel();
    SceneTreeTest::TearDown();
  }
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }
  static Node* named(const char* name) { return rowNode(rowNamed(name)); }

  FieldButton& buttonOf(int fieldIndex) {
    // Element selectors can carry the same field index as the value box, so they are passed over.
    // Without a match the test is marked failed and the first button is returned, only because a
    // reference must be returned.
    for (const Ptr<FieldButton>& b : panel->fieldButtons)
      if (b->fieldIndex == fieldIndex && !isElementSelector(*b)) return *b;
    ADD_FAILURE() << "no editor of field " << fieldIndex;
    return *panel->fieldButtons[0];
  }
  // Right-clicks the panel at the panel-local point; the open menu's captions, "none" without.
  std::string rightClick(int localX, int localY, bool* taken = nullptr) {
    // rightDown() wants window coordinates, so the panel's position is added. Its return value
    // goes to taken, while the captions come from g_openMenu, so a test can check both apart.
    const bool took = panel->rightDown(panel->x + localX, panel->y + localY);
    if (taken) *taken = took;
    return g_openMenu ? captions(*g_openMenu) : std::string("none");
  }

  Ptr<ControlPanel> panel;
  M_<String> searchEngines;
  bool autoCapture = false;
};

TEST_F(ContextMenus, ThePolyEditMenuHoldsItsBranchesAndOpensAboveTheMouse) {
  Menu menu;
  addPolyEditMenuItems(menu);
  EXPECT_EQ(captions(menu),
            "copy (Ctrl C)|paste|-|join/move|break|delete|-|mirror triangle (M)|split  triangle (S)|"
            "swap triangle divide (D)|-|compile transform|inside out (Ctrl I)|do build (F9)|add geometry");
  // Counting separators, item 1 is "paste", 5 is "delete" and 14 is "add geometry".
  const Menu& paste = subMenuOf(menu, 1);
  EXPECT_EQ(
      captions(paste),
      "coord|color|ownership|-|part|part mirrorX|part mirrorY|part mirrorZ|part poly map mirrorX|-|add part|"
      "add part mirrorX (Shift X)|add part mirrorY (Shift Y)|add part mirrorZ (Shift Z)");
  EXPECT_EQ(captions(subMenuOf(paste, 1)),
            "vertex (C)|join matching in all parts|triangle   (K)|part   (Alt C)|vertices colored (Ctrl H)|"
            "vertices in all parts colored");
  // The first 25 characters cover exactly the two leading entries with their bars; the rest of
  // this branch is not checked.
  EXPECT_EQ(captions(subMenuOf(menu, 5)).substr(0, 25), "vertex|triangle (Delete)|");
  const Menu& geometry = subMenuOf(menu, 14);
  // The accented letter is the single byte 0xE9, not a UTF-8 pair, and the escape ends there
  // because z is not a hexadecimal digit.
  EXPECT_EQ(
      captions(geometry),
      "build sphere for selected part|build cylinder for selected part|build cone for selected part|"
      "build torus for selected part|build b\xe9zier lathe for selected part|build box for selected part|"
      "build rectangle for selected part|immediate triangle for selected part (Shift 3)");
  EXPECT_EQ(geometry.items[2]->iconY, 175) << "the cone's picture sits one row higher";
  EXPECT_EQ(geometry.items[3]->iconY, 176);

  g_mousePosition = {300, 400};
  buildF10Menu();
  ASSERT_TRUE(g_openMenu);
  EXPECT_TRUE(g_keepMenuOpen);
  EXPECT_EQ(g_openMenu->x, 300);
  // The menu's lower edge sits at the mouse, so its top is the mouse's y less the menu's height.
  EXPECT_EQ(g_openMenu->y, 400 - g_openMenu->height);
}

TEST_F(ContextMenus, TheAnimationPanelMenuFollowsTheSelectedNode) {
  // The head and tail are the same for every selection. Each part ends in a bar where another
  // follows, so the three strings join without extra separators, and an empty middle leaves just
  // head and tail.
  const std::string head =
      "output screenshot movie|output povray movie|output batch file|output coord interpolator|export to "
      "bvh|-|"
      "reduce captured poses|set period from video|enable auto capture|";
  const std::string tail = "-|timeline filter|select all of timeline|select anim bar";
  struct Case {
    const char* selected;
    bool track;
    std::string middle;
  };
  // The Transform "t" has no track flag, so it adds no middle part. The viewpoint comes twice to
  // show that its flag turns "select track" into "unselect track".
  const Case cases[] = {
      {"t", true, ""},
      {"p", true,
       "-|capture IK points|snap IK point to joint|set compensation|remove compensation|snap niki point|"
       "display niki panel|add niki|-|unselect track|unselect track & descendants|select track exclusive|"
       "select model tracks|select model tracks exclusive|select all scene tracks|"},
      {"m", false, "-|select track|select track & descendants|select track exclusive|"},
      {"vp", false, "-|select track|select track exclusive|"},
      {"vp", true, "-|unselect track|select track exclusive|"},
  };
  // The head expects "enable auto capture", which is the caption while capturing is off.
  g_autoCapture = false;
  for (const Case& c : cases) {
    select(c.selected);
    Node* node = named(c.selected);
    // The flag is set only on the types that have one; for "t" none of the three casts matches and
    // c.track goes unused.
    if (auto* part = dynamic_cast<Art*>(node)) part->track.value = c.track;
    if (auto* model = dynamic_cast<Quiltex*>(node)) model->track.value = c.track;
    if (auto* viewpoint = dynamic_cast<Viewpoint*>(node)) viewpoint->track.value = c.track;
    Menu menu;
    addAnimPanelMenuItems(menu);
    EXPECT_EQ(captions(menu), head + c.middle + tail) << c.selected;
  }
}

TEST_F(ContextMenus, TheAnimationPanelMenuOpensAboveThePointerAndPicksAnAnimation) {
  g_clientHeight = 1200;  // room above the pointer for the whole menu
  panel->y = 900;
  // The panel has to show an Anim for the right click to bring up the animation menu.
  panel->showNode(named("walk"));
  g_autoCapture = true;
  bool taken = false;
  const std::string items = rightClick(100, 60, &taken);
  EXPECT_TRUE(taken);
  EXPECT_NE(items.find("|disable auto capture|"), std::string::npos);
  EXPECT_EQ(g_openMenu->x, panel->x + 100);
  EXPECT_EQ(g_openMenu->y, panel->y + 60 - g_openMenu->height);
  // The last item is "select anim bar", whose branch lists the scene's animations in file order.
  const Menu& bar = subMenuOf(*g_openMenu, g_openMenu->items.count - 1);
  EXPECT_EQ(captions(bar), "walk|run");

  // Another window takes the top, so the checks below can tell whether the command leaves it
  // there.
  Ptr<Window> focus = new ButtonWindow(0, 0, 50, 50);
  showWindowOnTop(focus.get());
  // Something other than the part is selected first, so that the later selection of "p" must come
  // from the command.
  select("t");
  Ptr<AnimLever> savedLever = g_animLever;
  g_animLever = new AnimLever;
  // Item 1 is "run". The branch belongs to the open menu, which this call closes, so bar must not
  // be used after it.
  bar.items[1]->act();
  EXPECT_EQ(selectedNodeIfAny(), named("p")) << "the first part is chosen for editing";
  ASSERT_GT(g_animLever->handlePoints.count, 0) << "the lever is put back at the part";
  const Vec3<float> centre = partCentreInView(static_cast<Art&>(*named("p")));
  const Vec3<float> offset = g_animLever->leverOffsets[0u];
  // The first handle is the part's centre in the view plus the lever's own first offset, added for
  // each axis.
  EXPECT_EQ(g_animLever->handlePoints[0u],
            (Vec3<float>{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z}));
  g_animLever = savedLever;
  EXPECT_FALSE(g_openMenu) << "the menus close before the command runs";
  EXPECT_EQ(animControlPanel().shownNode.get(), named("run")) << "shown in the animation panel";
  // The last entry of the stack is the topmost window, so count - 2 is the one directly beneath
  // it.
  EXPECT_EQ(g_windowStack[unsigned(g_windowStack.count - 1)].get(), focus.get());
  EXPECT_EQ(g_windowStack[unsigned(g_windowStack.count - 2)].get(), g_animControlPanel.get())
      << "just below the focus";

  rightClick(100, 60);
  // With the separator at 5 counted, item 8 is the auto capture entry. The flag has been on since
  // the start of the test, so acting on it turns it off.
  g_openMenu->items[8]->act();
  EXPECT_FALSE(g_autoCapture);
}

TEST_F(ContextMenus, ANodePanelOffersWhatLiesUnderThePointer) {
  select("pi");
  panel->showNode(named("pi"));
  FieldButton& key = buttonOf(1);

  // A value box: the edit starts there, the caret at the clicked column; only paste is offered.
  bool taken = false;
  // A click 19 pixels into the box falls on column 2. Caret and anchor both go there, so nothing
  // is selected and neither cut nor copy is offered.
  EXPECT_EQ(rightClick(key.boxX + 19, key.boxY + 4, &taken), "paste (Ctrl V)");
  EXPECT_TRUE(taken);
  EXPECT_TRUE(key.editing);
  EXPECT_EQ(panel->textCell.caret, 2);
  EXPECT_EQ(panel->textCell.anchor, 2);
  EXPECT_EQ(g_openMenu->x, panel->x + key.boxX + 19);

  // The selected characters of the cell.
  panel->textCell.anchor = 0;
  // With the anchor at 0 and the caret still at 2, the first two characters are selected, and the
  // click one pixel into the cell lands on them.
  EXPECT_EQ(rightClick(panel->textCell.x + 1, panel->textCell.y + 2),
            "cut  (Ctrl X)|copy (Ctrl C)|paste (Ctrl V)");

  // The row of a grouped field, left of its box: the field's branch with the element operations.
  panel->textCell.anchor = panel->textCell.caret;
  // x = 4 lies left of the value box, so the click counts for the field's row and not for its
  // text.
  EXPECT_EQ(rightClick(4, key.y + 5), "key");
  EXPECT_EQ(currentFieldIndex, 1);
  EXPECT_NE(currentFieldGroup, -1);
  const Menu& field = subMenuOf(*g_openMenu, 0);
  EXPECT_EQ(captions(field), "element");
  EXPECT_EQ(captions(subMenuOf(field, 0)), "copy (Ctrl C)|-|delete") << "paste once a node of the type is copied";

  // The second route line of value_changed.
  int top = 26;
  // Finds the lowest field row, since the route lines are placed below it. The first starts 25
  // pixels further down and each is 16 high, so top + 25 + 16 + 3 is three pixels into the second.
  for (const Ptr<FieldButton>& b : panel->fieldButtons) top = std::max(top, b->y);
  EXPECT_EQ(rightClick(4, top + 25 + 16 + 3), "delete this ROUTE");
  auto& item = dynamic_cast<MenuItem_int_int&>(*g_openMenu->items[0]);
  // The item carries the field's index, 3 for value_changed, and the route's place in that field's
  // list, 1 for the second route.
  EXPECT_EQ(item.first, 3);
  EXPECT_EQ(item.second, 1);
  item.act();
  // The list is read again after the deletion; the route to "t" is left, as it was the first.
  const M_<S_Route>& routes = *named("pi")->field(3)->routes();
  ASSERT_EQ(routes.count, 1);
  EXPECT_EQ(routes[0].targetNode, named("t"));
  EXPECT_EQ(rightClick(4, top + 25 + 16 + 3), "none") << "past the last route line";
}

TEST_F(ContextMenus, AFieldRowWithoutLinkOrGroupOpensNoMenu) {
  select("t");
  panel->showNode(named("t"));
  FieldButton& first = *panel->fieldButtons[0];
  // Starts as true so that the false expected below must have come from the click.
  bool taken = true;
  EXPECT_EQ(rightClick(4, first.y + 5, &taken), "none");
  EXPECT_FALSE(taken);
  EXPECT_FALSE(panel->rightDown(panel->x - 5, panel->y + 5)) << "outside the panel";
}

TEST_F(ContextMenus, AnIsLinkedFieldOffersUndoIsWhichRemovesTheLink) {
  open("PROTO P [ exposedField SFVec3f where 0 0 0 ] { DEF inner Transform { translation IS where } }");
  const int row = rowNamed("inner");
  // The newly opened scene has its own rows, so the row of "inner" is looked up afresh, then used
  // for both the selection and the node.
  currentScene->selLine.value = row;
  Node* inner = rowNode(row);
  panel->showNode(inner);
  // The index is found from the member's address, so the test does not depend on the order of
  // Transform's fields.
  const int translation = inner->fieldIndex(&static_cast<Transform*>(inner)->translation);
  ASSERT_TRUE(inner->field(translation)->isLinked());
  FieldButton& button = buttonOf(translation);
  EXPECT_EQ(rightClick(4, button.y + 5), "translation|undo IS");
  // The field's branch holds a single "IS" item, whose own branch lists the PROTO's fields that
  // can be linked, here just "where".
  const Menu& field = subMenuOf(*g_openMenu, 0);
  ASSERT_EQ(field.items.count, 1);
  EXPECT_EQ(std::string(field.items[0]->caption.text()).substr(0, 3), "IS ");
  EXPECT_EQ(captions(subMenuOf(field, 0)), "where");
  // Item 1 of the outer menu is "undo IS"; item 0 is the field's branch.
  g_openMenu->items[1]->act();
  EXPECT_FALSE(inner->field(translation)->isLinked());
}

TEST_F(ContextMenus, ChatMenusSearchTheSelectionInAtMostThreeSites) {
  // Each entry is a name, a bar and the start of an address. Four are given so that the limit of
  // three shows: "four" must not turn up in any menu.
  settingsNode->searchEngine.value.resize(0);
  for (const char* entry : {"one|https://one.example/?q=", "two|https://two.example/s/",
                            "three|x:", "four|https://four.example/"})
    settingsNode->searchEngine.value.append(entry);
  g_chat.window = new ChatWin;
  g_chat.window->x = 100;
  g_chat.window->y = 100;
  g_chat.window->resize(300, 200);
  showWindowOnTop(g_chat.window.get());
  ChatWin::CWTextCell& cell = g_chat.window->inputCell;
  // The cell is placed by hand in window-local coordinates. With the window at (100, 100), its
  // corner is at (108, 270) for the clicks below.
  cell.x = 8;
  cell.y = 170;
  cell.width = 280;
  cell.height = 20;
  cell.text = "hello world";

  // This point is (50, 50) inside the window, above the input cell, so the menu is the one for the
  // chat text. Nothing is selected yet, so no search is offered.
  g_chat.window->rightDown(150, 150);
  EXPECT_EQ(captions(*g_openMenu), "copy (Ctrl C)|open chat log");
  g_chat.window->selectedText = "a b&c";
  g_chat.window->rightDown(150, 150);
  EXPECT_EQ(captions(*g_openMenu), "copy (Ctrl C)|open chat log|one \"a b&c\"|two \"a b&c\"|three \"a b&c\"");
  // The selection is percent-encoded byte by byte before it is added to the address: space gives
  // %20, & gives %26, / gives %2F and the byte E9 gives %E9.
  EXPECT_EQ(std::string(searchAddress(0, "a b&c/\xe9").text()), "https://one.example/?q=a%20b%26c%2F%E9");
  EXPECT_EQ(std::string(searchAddress(2, "x").text()), "x:x");

  // In the input cell: on the selected characters the searches are for them.
  cell.anchor = 0;
  // Anchor 0 and caret 5 select "hello". The click nine pixels into the cell falls on column 1,
  // inside that range, so the searches use it although selectedText still holds "a b&c".
  cell.caret = 5;
  g_chat.window->rightDown(100 + 8 + 9, 100 + 170 + 2);
  EXPECT_EQ(
      captions(*g_openMenu),
      "cut  (Ctrl X)|copy (Ctrl C)|paste (Ctrl V)|open chat log|one \"hello\"|two \"hello\"|three \"hello\"");
  // Elsewhere in the cell the caret moves there and the chat's selection goes.
  g_chat.window->rightDown(100 + 8 + 8 * 7 + 1, 100 + 170 + 2);
  // Characters are 8 pixels wide, so 57 pixels into the cell is column 7, outside the selected 0
  // to 5. Both selections are dropped and the searches go with them.
  EXPECT_EQ(captions(*g_openMenu), "cut  (Ctrl X)|copy (Ctrl C)|paste (Ctrl V)|open chat log");
  EXPECT_EQ(cell.caret, 7);
  EXPECT_EQ(cell.anchor, 7);
  EXPECT_EQ(g_chat.window->selectedText.length(), 0);
}

}  // namespace
