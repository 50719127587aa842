// The element and IS entries of a field's menu, run from a right click on a field row of an open
// control panel: deleting and pasting one element of every list of the field's group, and linking
// a field inside a PROTO body to an interface field.

#include "app/field_element_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "app/context_menus.h"
#include "app/scene_tree_context_menu.h"
#include "commands/undo_redo.h"
#include "core/field_by_name.h"
#include "core/scene.h"
#include "nodes/grouping.h"
#include "platform/message_box.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/element_selectors.h"
#include "ui/menu.h"
#include "ui/scene_tree_menu.h"

namespace {

class FieldElementCommands : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    previousSink = setMessageSink(&messages);
    open(
        "DEF pi PositionInterpolator { key [0 0.25 0.5 1] keyValue [0 0 0, 1 1 1, 2 2 2, 3 3 3] }\n"
        "DEF pj PositionInterpolator { key [0 1] keyValue [9 9 9, 8 8 8] }\n"
        "DEF si ScalarInterpolator { key [0 1] keyValue [5 6] }\n"
        "DEF path CCPath { curve [1 2 3] distance [10 20] zAngle [5 6] }\n");
    panel = new ControlPanel;
    panel->x = 20;
    panel->y = 40;
    showWindowOnTop(panel.get());
  }
  void TearDown() override {
    g_pickedElement = -1;
    panel->layoutNode(nullptr);
    panel = nullptr;
    forgetFieldMenuNode();
    copiedFieldGroups.resize(0);
    setMessageSink(previousSink);
    resetUserInterface();
    SceneTreeTest::TearDown();
  }

  static Node* named(const char* name) { return rowNode(rowNamed(name)); }
  static int& current(const char* name) { return (*named(name)->fieldInts())[0u]; }
  // The node's row copied, with its current element.
  static void copyNode(const char* name, int element) {
    current(name) = element;
    currentScene->selLine.value = rowNamed(name);
    remember();
  }
  // Shows the node in the panel with the element current, right-clicks the field's row and runs the
  // entry at the path under the field's branch; false when the path is not offered.
  bool runFieldEntry(const char* name, int element, int fieldIndex, std::vector<std::string> path) {
    rightClickRow(name, fieldIndex);
    // After the panel's own clamp of the element shown, so that the commands meet any element.
    if (named(name)->fieldInts()) current(name) = element;
    if (!g_openMenu) return false;
    Menu* menu = dynamic_cast<BranchMenuItem&>(*g_openMenu->items[0]).subMenu.get();
    for (size_t step = 0; step < path.size(); ++step) {
      MenuItem* found = nullptr;
      for (const Ptr<MenuItem>& item : menu->items)
        if (path[step] == item->caption.text()) found = item.get();
      if (!found) return false;
      if (step + 1 == path.size()) {
        found->act();
        return true;
      }
      menu = dynamic_cast<BranchMenuItem&>(*found).subMenu.get();
    }
    return false;
  }
  // Shows the node in the panel and right-clicks the field's row.
  void rightClickRow(const char* name, int fieldIndex) {
    currentScene->selLine.value = rowNamed(name);
    panel->showNode(named(name));
    for (const Ptr<FieldButton>& b : panel->fieldButtons)
      if (b->fieldIndex == fieldIndex && !isElementSelector(*b)) {
        panel->rightDown(panel->x + 4, panel->y + b->y + 5);
        return;
      }
    ADD_FAILURE() << "no row for field " << fieldIndex;
  }
  // Whether the scene tree's menu of the node's row offers "element" in the field's branch.
  static bool sceneTreeOffersElement(const char* name, const char* field) {
    currentScene->selLine.value = rowNamed(name);
    Ptr<Menu> menu = new Menu;
    buildSceneTreeMenu(*menu);
    for (const Ptr<MenuItem>& paste : menu->items) {
      auto* pasteBranch = dynamic_cast<BranchMenuItem*>(paste.get());
      if (!pasteBranch || pasteBranch->caption != "paste") continue;
      for (const Ptr<MenuItem>& branch : pasteBranch->subMenu->items) {
        auto* fieldBranch = dynamic_cast<BranchMenuItem*>(branch.get());
        if (!fieldBranch || fieldBranch->caption != field) continue;
        for (const Ptr<MenuItem>& entry : fieldBranch->subMenu->items)
          if (entry->caption == "element") return true;
      }
    }
    return false;
  }
  template <class T>
  static std::string list(const char* name, const char* field) {
    std::string text;
    for (const T& v : static_cast<FD<T, Multiple>*>(findFieldByName(named(name), field))->value) {
      if (!text.empty()) text += ' ';
      if constexpr (std::is_same_v<T, Vec3<float>>)
        text += std::to_string(int(v.x));
      else
        text += std::to_string(int(v * (v < 1 && v > 0 ? 100 : 1)));
    }
    return text;
  }

  Ptr<ControlPanel> panel;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(FieldElementCommands, DeleteTakesTheElementFromEveryListOfTheGroup) {
  struct Case {
    const char* node;
    int element;
    const char* keys;
    const char* values;
    int currentAfter;
  };
  // Keys print in hundredths.
  const Case cases[] = {
      {"pi", 1, "0 50 1", "0 2 3", 1},  // a middle element: the next one becomes current
      {"pi", 3, "0 25 50", "0 1 2", 2},  // the last: the current moves back onto the new last
  };
  for (const Case& c : cases) {
    open("DEF pi PositionInterpolator { key [0 0.25 0.5 1] keyValue [0 0 0, 1 1 1, 2 2 2, 3 3 3] }\n");
    ASSERT_TRUE(runFieldEntry(c.node, c.element, 1, {"element", "delete"}));
    EXPECT_EQ(list<float>(c.node, "key"), c.keys) << c.element;
    EXPECT_EQ(list<Vec3<float>>(c.node, "keyValue"), c.values) << c.element;
    EXPECT_EQ(current(c.node), c.currentAfter) << c.element;
  }
}

TEST_F(FieldElementCommands, DeleteReadsALaterStartingListOneElementEarlier) {
  ASSERT_TRUE(runFieldEntry("path", 2, 4, {"element", "delete"}));
  EXPECT_EQ(list<float>("path", "curve"), "1 2");
  EXPECT_EQ(list<float>("path", "distance"), "10") << "element 2 is distance's index 1";
  EXPECT_EQ(current("path"), 1);
}

TEST_F(FieldElementCommands, AnElementOutsideOneListOfTheGroupRefusesTheWholeDelete) {
  static_cast<FD<float, Multiple>*>(findFieldByName(named("pi"), "key"))->value.append(2);
  ASSERT_TRUE(runFieldEntry("pi", 4, 1, {"element", "delete"}));
  EXPECT_EQ(list<float>("pi", "key"), "0 25 50 1 2") << "key keeps its element 4";
  EXPECT_EQ(list<Vec3<float>>("pi", "keyValue"), "0 1 2 3");
  ASSERT_EQ(messages.requests().size(), 1u);
}

TEST_F(FieldElementCommands, PasteCopiesOrMovesTheCopiedElementBeforeInsteadOfOrAfterTheCurrentOne) {
  struct Case {
    const char* entry;
    const char* move;
    int copied;
    int currentBefore;
    const char* values;
    int currentAfter;
  };
  const Case cases[] = {
      {"insert after", "copy of", 1, 1, "0 1 1 2 3", 1},  // a duplicate right after the current element
      {"insert before", "copy of", 3, 1, "0 3 1 2 3", 1},
      {"replace", "move", 3, 1, "0 3 2", 1},   // replaced by the copied element, which goes
      {"insert before", "move", 2, 2, "0 1 2 3", 2},  // onto itself: nothing changes
      {"insert after", "move", 0, 3, "1 2 3 0", 3},
  };
  for (const Case& c : cases) {
    open("DEF pi PositionInterpolator { key [0 0.25 0.5 1] keyValue [0 0 0, 1 1 1, 2 2 2, 3 3 3] }\n");
    copyNode("pi", c.copied);
    ASSERT_TRUE(runFieldEntry("pi", c.currentBefore, 1, {"element", "paste", c.entry, c.move})) << c.entry;
    EXPECT_EQ(list<Vec3<float>>("pi", "keyValue"), c.values) << c.entry << " " << c.move;
    EXPECT_EQ(current("pi"), c.currentAfter) << c.entry << " " << c.move;
  }
}

TEST_F(FieldElementCommands, PasteFromAnotherNodeOfTheTypeClampsItsIndicesAndRefusesOtherTypes) {
  copyNode("pj", 1);
  ASSERT_TRUE(runFieldEntry("pi", 3, 1, {"element", "paste", "insert after", "move"}));
  EXPECT_EQ(list<Vec3<float>>("pi", "keyValue"), "0 1 2 3 8");
  EXPECT_EQ(list<float>("pi", "key"), "0 25 50 1 1");
  EXPECT_EQ(list<Vec3<float>>("pj", "keyValue"), "9");
  EXPECT_EQ(current("pj"), 0) << "the source's current element clamped onto its new last";

  copyNode("si", 0);
  EXPECT_FALSE(runFieldEntry("pi", 0, 1, {"element", "paste"})) << "no paste from a node of another type";
  currentFieldGroup = 0;
  copiedRow = rowNamed("si");
  pasteElement(false, false, false);
  EXPECT_EQ(list<Vec3<float>>("pi", "keyValue"), "0 1 2 3 8") << "refused when run all the same";
  EXPECT_EQ(messages.requests().size(), 1u);
}

TEST_F(FieldElementCommands, IsLinksTheFieldToTheInterfaceAndUndoIsTakesItBack) {
  open("PROTO P [ exposedField SFVec3f where 0 0 0 exposedField SFVec3f there 0 0 0 ] "
       "{ DEF inner Transform { translation IS where } }");
  const int row = rowNamed("inner");
  currentScene->selLine.value = row;
  Node* inner = rowNode(row);
  auto& translation = static_cast<Transform*>(inner)->translation;
  const int field = inner->fieldIndex(&translation);
  panel->showNode(inner);
  ASSERT_TRUE(runFieldEntry("inner", 0, field, {"IS P", "there"}));
  EXPECT_TRUE(translation.isLinked());
  Node* interface = nullptr;
  for (int r = 0; r < sceneTreeRows.count && !interface; ++r)
    if (rowNode(r)->typeId() == int(NodeTypeId::ProtoInterface)) interface = rowNode(r);
  ASSERT_TRUE(interface);
  EXPECT_EQ(interface->field(0)->routes()->count, 0) << "the earlier link to where went";
  ASSERT_EQ(interface->field(1)->routes()->count, 1);
  EXPECT_EQ(interface->field(1)->routes()->data[0].targetNode, inner);

  undoIsConnection();
  EXPECT_FALSE(translation.isLinked());
  EXPECT_EQ(interface->field(1)->routes()->count, 0);
}

}  // namespace

namespace {

// A right click on a row of a field group picks the element the panel shows, and the scene tree's
// field branches then offer its element entries; a row outside any group picks none.
TEST_F(FieldElementCommands, AGroupRowsRightClickPicksItsShownElementForTheSceneTreesMenu) {
  open("DEF pi PositionInterpolator { key [0 0.25 0.5 1] keyValue [0 0 0, 1 1 1, 2 2 2, 3 3 3] }\n"
       "DEF g Group { }\n"
       "DEF t Transform { }\n");
  current("pi") = 2;
  rightClickRow("pi", 1);
  EXPECT_EQ(g_pickedElement, 2);
  EXPECT_TRUE(sceneTreeOffersElement("g", "children"));

  panel->showNode(named("t"));
  const FieldButton* ungrouped = nullptr;
  for (const Ptr<FieldButton>& b : panel->fieldButtons)
    if (!ungrouped && !isElementSelector(*b) && b->properties && b->properties->group == -1) ungrouped = b.get();
  ASSERT_TRUE(ungrouped);
  rightClickRow("t", ungrouped->fieldIndex);
  EXPECT_EQ(g_pickedElement, -1);
  EXPECT_FALSE(sceneTreeOffersElement("g", "children"));
}

}  // namespace
