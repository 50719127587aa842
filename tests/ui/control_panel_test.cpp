/*
 * Checks the control panel, which lays out one editor per shown field of a node, paints the rows
 * and handles presses on them. A test shapes a node's properties or values, calls showNode, and
 * then looks at editor positions, the panel's size, pixels, or what a press set off. A layout is a
 * snapshot: changes to flags, routes or values that shape it take effect at the next showNode.
 * Rows are 25 high and start at y 26, which most of the expected numbers build on.
 */
#include "ui/control_panel.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/node_factory.h"
#include "core/modified.h"
#include "core/node_type_registry.h"
#include "model/art.h"
#include "model/texture_mapper.h"
#include "nodes/viewpoint.h"
#include "platform/message_box.h"
#include "tests/ui/panel_fixture.h"
#include "ui/dialog_nodes.h"
#include "ui/control_panel_layouts.h"
#include "ui/element_selectors.h"
#include "ui/icon_sheet.h"
#include "ui/input_state.h"

namespace {

// Adds the node types to the panel fixture, so that tests can show real nodes as well as the
// fixture's FieldsNode.
class ControlPanelTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The type table outlives a test, so it is filled only when it is still empty.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  // Selectors sit among the ordinary editors in fieldButtons, so they are told apart by their
  // class.
  int countSelectors() {
    int n = 0;
    for (const Ptr<FieldButton>& b : panel->fieldButtons) n += dynamic_cast<IndexButton*>(b.get()) != nullptr;
    return n;
  }
  // Drops the top byte, so that comparisons see only the colour.
  uint32_t pixel(int x, int y) { return panel->canvas().at(x, y) & 0xFFFFFF; }
  // Presses at a panel-local point through the panel's own press handling.
  bool pressAt(int localX, int localY) {
    // The global mouse position and the arguments get the same point, the panel's origin plus the
    // local offset, so code that reads either one agrees.
    g_mousePosition = {panel->x + localX, panel->y + localY};
    return panel->leftDown(panel->x + localX, panel->y + localY);
  }
};

TEST_F(ControlPanelTest, ANodeWithoutVisibleFieldsGivesOnlyTheChrome) {
  for (Properties& p : node->props) p.flags |= DISABLE;
  panel->showNode(node.get());
  EXPECT_EQ(panel->fieldButtons.count, 0);
  // What remains is the 26 pixels above the first row and the 10 below the last.
  EXPECT_EQ(panel->height, 36);
  EXPECT_EQ(panel->width, 350);
}

// The layout's row of placed buttons starts empty and lists each editor with its box, as placed.
TEST_F(ControlPanelTest, EachLayoutListsTheButtonsItPlaced) {
  panel->showNode(node.get());
  ASSERT_GT(panel->fieldButtons.count, 0);
  // Asserted before the loop, because both lists are read with the same index.
  ASSERT_EQ(panelRowEntries.count, panel->fieldButtons.count);
  for (int i = 0; i < panelRowEntries.count; ++i) {
    const FieldButton& placed = *panel->fieldButtons.data[i];
    EXPECT_EQ(panelRowEntries.data[i].button.get(), &placed) << i;
    EXPECT_EQ(panelRowEntries.data[i].x, placed.boxX) << i;
    EXPECT_EQ(panelRowEntries.data[i].y, placed.boxY) << i;
  }
  // With its fields disabled the node places nothing, so entries left from the first layout would
  // show up here.
  for (Properties& p : node->props) p.flags |= DISABLE;
  panel->showNode(node.get());
  EXPECT_EQ(panelRowEntries.count, 0) << "a layout starts its row anew";
}

TEST_F(ControlPanelTest, FieldsStackInRowsWithOneSelectorRowPerGroup) {
  panel->showNode(node.get());
  // Nine single fields from y 26, the node field skipped, then each group behind its selector row.
  EXPECT_EQ(editorOf(FieldsNode::count)->boxY, 51);
  EXPECT_EQ(editorOf(FieldsNode::label)->boxY, 226);
  EXPECT_EQ(countSelectors(), 2);
  EXPECT_EQ(editorOf(FieldsNode::points)->y, 276) << "below the group's selector row at 251";
  // The field between the two groups is a plain row again. The second group's selector row follows
  // at 351, and its first field at 376.
  EXPECT_EQ(editorOf(FieldsNode::fix)->boxY, 326);
  EXPECT_EQ(editorOf(FieldsNode::key)->y, 376) << "a second group gets its own row";
  // Sixteen rows of 25 from y 26 end at 426; the last 10 are the bottom margin.
  EXPECT_EQ(panel->height, 426 + 10);
  for (const Ptr<FieldButton>& b : panel->fieldButtons)
    if (auto* index = dynamic_cast<IndexButton*>(b.get())) {
      EXPECT_EQ(index->x, 100);
      EXPECT_EQ(index->boxX, 122);
    }
}

TEST_F(ControlPanelTest, LongNamesEventsAndRoutesShapeTheLayout) {
  // The name needs 8 * 18 + 12 = 156 pixels, more than the usual 124, so this editor moves right
  // while the others stay in their column.
  node->props[FieldsNode::amount].name = "aVeryLongFieldName";  // 18 characters
  node->props[FieldsNode::time].flags |= UNREADABLE;            // an input-only field
  // With both flags set the field still gets its editor, unlike time, which has only the first
  // flag and loses its row.
  node->props[FieldsNode::place].flags |= UNREADABLE | UNWRITEABLE;
  Ptr<FieldsNode> other = new FieldsNode;
  node->countField.addRouteRecord({other.get(), FieldsNode::count, &other->countField});
  // The second record starts from the same field, and each record gets a row of its own, 16 high.
  node->countField.addRouteRecord({other.get(), FieldsNode::values, &other->countField});
  panel->showNode(node.get());
  EXPECT_EQ(editorOf(FieldsNode::amount)->x, 8 * 18 + 12);
  EXPECT_EQ(editorOf(FieldsNode::count)->x, 124);
  EXPECT_EQ(editorOf(FieldsNode::time), nullptr);
  EXPECT_NE(editorOf(FieldsNode::place), nullptr);
  // Comes to 426 - 25 + 32 + 10 = 443.
  EXPECT_EQ(panel->height, 426 - 25 + 2 * 16 + 10) << "one row fewer, two route rows";
}

TEST_F(ControlPanelTest, AShortDeclarationListIsReportedAndTheDeclaredFieldsShown) {
  // The node still has all its fields, but only the first three are declared now, so the layout
  // has to stop at the shorter list.
  node->props.resize(3);
  // Only the growth of the log is checked, so lines from earlier tests do not matter.
  const int before = debugLogLines().count;
  panel->showNode(node.get());
  EXPECT_EQ(panel->fieldButtons.count, 3);
  ASSERT_GT(debugLogLines().count, before);
}

// A node whose type the registry does not know.
class Unregistered : public FieldsNode {
 public:
  // Goes past FieldsNode's own list to the base class's, which finds nothing for this type number.
  M_<Properties>& properties() override { return Node::properties(); }
  int typeId() const override { return 100000; }
};

TEST_F(ControlPanelTest, ANodeOfAnUnknownTypeShowsAnEmptyPanelAndIsReported) {
  Ptr<Unregistered> stranger = new Unregistered;
  // Gives the stranger a route as well, so the layout meets route records on a field that has no
  // declaration.
  stranger->countField.addRouteRecord({node.get(), FieldsNode::count, &node->countField});
  const int before = debugLogLines().count;
  EXPECT_NO_THROW(panel->showNode(stranger.get()));
  EXPECT_EQ(panel->fieldButtons.count, 0);
  EXPECT_EQ(panel->height, 36);
  EXPECT_GT(debugLogLines().count, before);
  // The node is local to this test while the panel belongs to the fixture, so the panel is laid
  // out for no node before this one goes.
  panel->layoutNode(nullptr);
}

TEST_F(ControlPanelTest, APartPlacesItsFirstFieldsAndShowsTheIkRowsOnlyWhileIkIsOn) {
  Ptr<Part> part = new Part;
  panel->showNode(part.get());
  // Finds the editor of a field. An element selector can point at the same field, so selectors are
  // passed over; null means that the field has no editor in this layout.
  auto placeOf = [&](Field* f) -> FieldButton* {
    for (const Ptr<FieldButton>& b : panel->fieldButtons)
      if (b->field == f && !isElementSelector(*b)) return b.get();
    return nullptr;
  };
  // Asserted, because the next lines read through the pointer.
  ASSERT_TRUE(placeOf(&part->rotation));
  EXPECT_EQ(placeOf(&part->rotation)->y, 51);
  EXPECT_EQ(placeOf(&part->rotation)->boxX, 182);
  EXPECT_EQ(placeOf(&part->ik)->boxX, 154);
  EXPECT_EQ(placeOf(&part->ik)->y, 109);
  EXPECT_EQ(placeOf(&part->ikRot), nullptr);
  // With ik off, coord stands at 151. Once ik is on, ikPos takes that place and coord moves to
  // 226, three rows further down.
  EXPECT_EQ(placeOf(&part->coord)->y, 126 + 25);
  part->ik.value = true;
  // Setting the value does not move any editor by itself; the node has to be shown again.
  panel->showNode(part.get());
  EXPECT_EQ(placeOf(&part->ikPos)->y, 151);
  EXPECT_EQ(placeOf(&part->fka)->boxX, 82);
  EXPECT_EQ(placeOf(&part->fkb)->x, 280);
  EXPECT_EQ(placeOf(&part->coord)->y, 201 + 25);
  panel->layoutNode(nullptr);
}

TEST_F(ControlPanelTest, SomeTypesArrangeTheirEditorsAndHeight) {
  Ptr<Viewpoint> viewpoint = new Viewpoint;
  panel->showNode(viewpoint.get());
  EXPECT_EQ(panel->height, 286);
  // Editors 9 to 11 share one row, so the first one's y serves for all three.
  const int row = panel->fieldButtons[9]->y;
  const int xs[] = {30, 110, 220};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(panel->fieldButtons[unsigned(9 + i)]->x, xs[i]);
    EXPECT_EQ(panel->fieldButtons[unsigned(9 + i)]->y, row);
    EXPECT_EQ(panel->fieldButtons[unsigned(9 + i)]->boxX, xs[i] + 22);
  }
  Ptr<Node> question = newNodeOfType(int(NodeTypeId::QuestionMessage3Button));
  panel->showNode(question.get());
  EXPECT_EQ(panel->height, 86);
  EXPECT_EQ(panel->fieldButtons[2]->x, 150);
  EXPECT_EQ(panel->fieldButtons[3]->boxX, 222);
  Ptr<Node> mapper = newNodeOfType(int(NodeTypeId::TextureMapper));
  panel->showNode(mapper.get());
  // One 25-pixel row per editor below the top 26, and 45 more at the bottom.
  EXPECT_EQ(panel->height, 26 + 25 * panel->fieldButtons.count + 45);
  panel->layoutNode(nullptr);
}

TEST_F(ControlPanelTest, PaintingDrawsBandsEdgesTitleAndInvertsOnRequest) {
  panel->showNode(node.get());
  // The sample is near the right edge, clear of names and editors, one pixel into the first row.
  EXPECT_EQ(pixel(panel->width - 10, 27), 0xFFFFFFu) << "the first band is plain";
  // y 256 falls in the selector row that begins at 251.
  EXPECT_EQ(pixel(9, 256), 0xF8D5D1u) << "the group's band is tinted";
  EXPECT_EQ(pixel(3, 30), iconSheetColor(447, 10)) << "plain band edge";
  EXPECT_EQ(pixel(3, 256), iconSheetColor(447, 0)) << "tinted band edge";
  EXPECT_EQ(pixel(2, 3), iconSheetColor(463, 3)) << "title corner";
  EXPECT_EQ(pixel(10, 1), iconSheetColor(470, 1)) << "title ramp start";
  bool titleText = false;
  // Looks through five 8-pixel character cells; one black pixel is enough, so the test does not
  // depend on glyph shapes.
  for (int x = 23; x < 23 + 8 * 5; ++x)
    for (int y = 5; y < 17; ++y) titleText |= pixel(x, y) == 0;
  EXPECT_TRUE(titleText) << "the type name in black";
  const uint32_t plain = pixel(panel->width - 10, 27);
  settingsNode->invertWindowColor.value = true;
  // The setting changes no pixels until the panel paints again. Inverting flips all 24 colour
  // bits, hence the comparison with plain ^ 0xFFFFFF.
  panel->paint();
  EXPECT_EQ(pixel(panel->width - 10, 27), plain ^ 0xFFFFFFu);
  // Put back, so that later painting is not inverted.
  settingsNode->invertWindowColor.value = false;
}

TEST_F(ControlPanelTest, RouteAndIsRowsArePainted) {
  Ptr<FieldsNode> other = new FieldsNode;
  other->name = "target";
  node->countField.addRouteRecord({other.get(), FieldsNode::count, &other->countField});
  node->amountField.setLinked(true);
  panel->showNode(node.get());
  // The one route row is the last thing above the 10-pixel margin, and it is 16 high.
  const int routeRow = panel->height - 10 - 16;
  int green = 0;
  for (int x = 112 + 41; x < 112 + 41 + 8 * 7; ++x)
    for (int y = routeRow; y < routeRow + 16; ++y) green += pixel(x, y) == 0x005000;
  // A loose lower limit: the name has to be there, but its exact pixels are not fixed here.
  EXPECT_GT(green, 10) << "the target's DEF name";
  EXPECT_EQ(pixel(112 + 14, routeRow + 9), 0u) << "the route line";
  FieldButton* linked = editorOf(FieldsNode::amount);
  int blue = 0;
  // The word is two characters of 8 pixels, so 16 columns hold it.
  for (int x = linked->x; x < linked->x + 16; ++x)
    for (int y = linked->boxY; y < linked->boxY + 17; ++y) blue += pixel(x, y) == 0x0000FF;
  EXPECT_GT(blue, 5) << "IS in blue in place of the editor";
}

TEST_F(ControlPanelTest, PressesInValueBoxesPlaceTheCaretAndTheTitleBarMovesThePanel) {
  panel->showNode(node.get());
  node->labelField.value = "abcdef";
  FieldButton* label = editorOf(FieldsNode::label);
  EXPECT_TRUE(pressAt(label->boxX + 13, label->boxY + 3));
  EXPECT_TRUE(label->editing);
  // Characters are 8 wide, so 13 pixels in is nearer to the boundary at 16 than to the one at 8:
  // the caret goes behind the second letter.
  EXPECT_EQ(panel->textCell.caret, 2) << "the nearest character boundary";
  EXPECT_EQ(g_currentDrag, &panel->textCell) << "a drag selects";
  // Cleared after each press, so that the next check sees the drag that its own press began.
  g_currentDrag = nullptr;
  EXPECT_TRUE(pressAt(200, 10));
  EXPECT_FALSE(label->editing);
  // The cast compares the panel's Drag part, which need not have the same address as the panel
  // itself.
  EXPECT_EQ(g_currentDrag, static_cast<Drag*>(panel.get()));
  g_currentDrag = nullptr;
  // With a grip set, a press near the edge starts the grip's drag and not the panel's own.
  panel->grip = &ResizeableWindow::TB_Right;
  EXPECT_TRUE(pressAt(panel->width - 2, 60));
  EXPECT_EQ(g_currentDrag, static_cast<Drag*>(&ResizeableWindow::TB_Right));
  g_currentDrag = nullptr;
  panel->grip = nullptr;
  EXPECT_FALSE(panel->leftDown(panel->x - 5, panel->y));
}

TEST_F(ControlPanelTest, TextureMapperClicksSelectOneSquareThenGrowTheRegion) {
  Ptr<Node> node = newNodeOfType(int(NodeTypeId::TextureMapper));
  auto& mapper = dynamic_cast<TextureMapper&>(*node);
  // An empty region makes the first click select a single square; with a region in place, the
  // later click extends it.
  mapper.size2d.value = {0, 0};
  panel->showNode(node.get());
  panel->resize(350, 320);                                        // room for the whole board
  // Squares are 16 pixels, eight to a side. x 20 is in column 1, and y 118 is in the bottom row,
  // which covers 112 to 127.
  EXPECT_TRUE(pressAt(kTextureGridX + 20, kTextureGridY + 118));  // square (1, 0) counted from the bottom
  // A square is 0.125 of the texture. The region is drawn in by 0.002 on each side: it starts at
  // 0.125 + 0.002 and is 0.125 - 0.004 = 0.121 wide.
  EXPECT_NEAR(mapper.position2d.value.x, 0.127f, 1e-6);
  EXPECT_NEAR(mapper.position2d.value.y, 0.002f, 1e-6);
  EXPECT_NEAR(mapper.size2d.value.x, 0.121f, 1e-6);
  EXPECT_EQ(pixel(kTextureGridX + 20, kTextureGridY + 118), 0xFFFF00u)
      << "the selected olive square turns yellow";
  // The neighbours (0, 0) and (0, 1) were not selected and keep their dark navy and olive.
  EXPECT_EQ(pixel(kTextureGridX + 4, kTextureGridY + 118), 0x000080u);
  EXPECT_EQ(pixel(kTextureGridX + 4, kTextureGridY + 102), 0x808000u);
  // This is square (3, 2). The region now runs over columns 1 to 3 and rows 0 to 2, three squares
  // each way, so 0.375 less the same 0.004; its left edge stays.
  EXPECT_TRUE(pressAt(kTextureGridX + 60, kTextureGridY + 90));  // grows right and up
  EXPECT_NEAR(mapper.position2d.value.x, 0.127f, 1e-6);
  EXPECT_NEAR(mapper.size2d.value.x, 0.375f - 0.004f, 1e-6);
  EXPECT_NEAR(mapper.size2d.value.y, 0.375f - 0.004f, 1e-6);
  EXPECT_EQ(pixel(kTextureGridX + 36, kTextureGridY + 118), 0x0000FFu) << "a selected navy square turns blue";
  panel->layoutNode(nullptr);
}

TEST_F(ControlPanelTest, AWorldListClickJoinsTheWorldAndAGapNeitherJoinsNorEdits) {
  Ptr<Node> settings = newNodeOfType(int(NodeTypeId::OpenNetFile));
  auto& shown = dynamic_cast<FD<bool, Single>&>(*settings->field(0));
  shown.value = true;
  panel->showNode(settings.get());
  // Marks the list as already there, so the entries added below are the ones shown.
  panel->worldListFetched = true;
  panel->worlds.append({String("cafe"), String("a place"), String("http://example.org/cafe.wrl")});
  panel->worlds.append({String("harbour"), String("boats"), String("http://example.org/harbour.wrl")});
  panel->paint();
  // "harbour" is 7 * 8 = 56 pixels wide, so x 70 is past its end though on its line, while x 20 in
  // the later press hits the name.
  EXPECT_FALSE(pressAt(70, 70)) << "beyond the name of entry 1";
  auto& url = dynamic_cast<FD<String, Single>&>(*settings->field(1));
  // The press in the gap must not have set the address either.
  EXPECT_EQ(url.value.length(), 0);
  for (const Ptr<FieldButton>& b : panel->fieldButtons) EXPECT_FALSE(b->editing);
  RecordingMessageSink sink;
  // The sink is local, so the previous one is put back straight after the press, before any check
  // can end the test.
  MessageSink* previous = setMessageSink(&sink);
  g_changeCount = g_savedChangeCount = 0;  // a saved scene: go joins without the save question
  EXPECT_TRUE(pressAt(20, 70));
  setMessageSink(previous);
  EXPECT_TRUE(url.value == "http://example.org/harbour.wrl");
  // Asserted, since the next line reads the first request.
  ASSERT_EQ(sink.requests().size(), 1u) << "go was pressed: the join asks for a nickname first";
  EXPECT_EQ(sink.requests()[0].text, "please give yourself a nickname");
  panel->layoutNode(nullptr);
}

TEST_F(ControlPanelTest, AnEditedFieldRunsItsHandlerAndRepeatedLayoutsFreeTheOldEditors) {
  panel->showNode(node.get());
  FieldButton* amount = editorOf(FieldsNode::amount);
  panel->textCell.startEdit(amount);
  panel->textCell.text = "0.75";
  // Applying turns the text into the field's value. 0.75 has an exact binary form, so the float
  // can be compared for equality.
  panel->textCell.applyText();
  EXPECT_EQ(node->amountField.value, 0.75f);
  // Makes an editor of the current layout the held button. The next showNode replaces the editors,
  // so the held pointer has to be dropped with them, and so does the text cell's edit. For the
  // same reason amount is not used after this point.
  startAutoRepeat(editorOf(FieldsNode::count));
  for (int i = 0; i < 5; ++i) panel->showNode(node.get());
  EXPECT_EQ(heldButton(), nullptr) << "no held editor outlives its layout";
  EXPECT_FALSE(panel->textCell.active);
}

}  // namespace
