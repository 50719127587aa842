/*
 * Tests the editors the panel builds for single and list fields: their layout, the parsing of
 * typed text, the arrow steps, the drawing, and the extra work some toggles do. Most tests set
 * field values or settings on the node, show it, then press a part or type into the editor and
 * read back the field or the value text. The drawing tests point an editor at a white window and
 * inspect its pixels. The last tests open an animation panel beneath the shown panel, because a
 * camera switch or an ik tick then acts on more than its own field.
 */
#include "ui/field_button.h"

#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/tracks.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "tests/ui/panel_fixture.h"
#include "ui/icon_sheet.h"
#include "ui/value_steps.h"
#include "ui/window_stack.h"

namespace {

class FieldButtonTest : public PanelTest {
 protected:
  // The field must have an editor, because the result of the lookup is used unchecked.
  std::string valueOf(int field) { return editorOf(field)->valueText().text(); }
};

TEST_F(FieldButtonTest, EveryFieldTypeButNodesGetsItsEditorWithItsSizeAndValueBox) {
  panel->showNode(node.get());
  struct Case {
    // Arrows take 18 pixels per column, so two columns make 36 and three make 54. The value box
    // starts 4 pixels after them, for example at 54 + 4 = 58, and a label without arrows has its
    // box at 4.
    int field, width, height, boxOffset;
  } cases[] = {{FieldsNode::count, 18, 24, 22},    {FieldsNode::amount, 18, 24, 22},
               {FieldsNode::time, 18, 24, 22},     {FieldsNode::place, 36, 24, 40},
               {FieldsNode::position, 54, 24, 58}, {FieldsNode::colour, 54, 24, 58},
               {FieldsNode::turn, 54, 24, 58},     {FieldsNode::label, 0, 0, 4}};
  for (const Case& c : cases) {
    FieldButton* b = editorOf(c.field);
    ASSERT_TRUE(b) << c.field;
    EXPECT_EQ(b->width, c.width) << c.field;
    EXPECT_EQ(b->height, c.height) << c.field;
    EXPECT_EQ(b->boxX - b->x, c.boxOffset) << c.field;
    EXPECT_EQ(b->boxX + b->boxWidth, panel->width) << "the value box reaches the right edge";
  }
  EXPECT_EQ(editorOf(FieldsNode::child), nullptr) << "a node field has no editor";
  FieldButton* check = editorOf(FieldsNode::flag);
  EXPECT_EQ(check->width, 12);
  // The check box sits 8 pixels below the top of its value box.
  EXPECT_EQ(check->y - check->boxY, 8);
  int column = 0;
  EXPECT_FALSE(check->isOverValueText(check->boxX + 2, check->boxY + 2, column))
      << "a single bool never starts a text edit";
  EXPECT_EQ(editorOf(FieldsNode::colour)->iconX, 54);
}

TEST_F(FieldButtonTest, TypedTextIsParsedByTheRulesOfItsType) {
  // The first row of the table types a number too close to 0 to count as a change, so the field
  // has to start at exactly 0.
  node->amountField.value = 0;
  panel->showNode(node.get());
  // The rows run in order on one node, so a refused text must still show what an earlier row left:
  // after 1.5e2 the amount stays 150 through the next two rows. The last turn differs from the
  // stored angle by only about 1e-7 and is not taken as a change.
  struct Case {
    int field;
    const char* typed;
    bool changes;
    const char* shown;
  } cases[] = {
      {FieldsNode::amount, "0.0000005", false, "0"},  // not above the change threshold
      {FieldsNode::amount, "1.5e2", true, "150"},     // exponents read
      {FieldsNode::amount, "abc", false, "150"},      // no number: nothing changes
      {FieldsNode::amount, "", false, "150"},
      {FieldsNode::count, "7.9", true, "7"},  // truncated
      {FieldsNode::count, "11", false, "7"},  // outside 0..10
      {FieldsNode::count, "-1", false, "7"},
      {FieldsNode::count, "x", false, "7"},
      {FieldsNode::time, "3.25", true, "3.25"},
      {FieldsNode::place, "1x 2", true, "1 2"},  // the rest of the first word is skipped
      {FieldsNode::place, "4", false, "1 2"},    // a second number is missing
      {FieldsNode::position, "1, 2, 3", true, "1 2 3"},
      {FieldsNode::colour, "2 0.5 0.5", true, "2 .5 .5"},  // colours are not clamped
      {FieldsNode::turn, "0 0 2 1.5", true, "0 0 1 1.5"},  // the axis is normalised
      {FieldsNode::turn, "0 0 1 1.5000001", false, "0 0 1 1.5"},
      {FieldsNode::label, "a b", true, "a b"},
      {FieldsNode::label, "a b", false, "a b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typeInto(editorOf(c.field), c.typed), c.changes) << c.field << " \"" << c.typed << "\"";
    EXPECT_EQ(valueOf(c.field), c.shown) << c.field << " \"" << c.typed << "\"";
  }
  FieldButton* flag = editorOf(FieldsNode::flag);
  EXPECT_FALSE(typeInto(flag, "maybe"));
  // Letter case and a leading space do not matter for a bool, while an unknown word is refused.
  EXPECT_TRUE(typeInto(flag, " TRUE"));
  EXPECT_TRUE(node->flagField.value);
}

TEST_F(FieldButtonTest, ArrowsStepByTheSettingsAndStopAtTheRange) {
  // Smaller than one step of 0.01, so a step down would give -0.005 and has to stop at 0.
  node->amountField.value = 0.005f;
  node->countField.value = 10;
  node->colourField.value = Color3f{1.7f, 0.5f, 0.5f};
  panel->showNode(node.get());
  press(editorOf(FieldsNode::count), 1);
  EXPECT_EQ(node->countField.value, 10) << "a single int never leaves its range";
  press(editorOf(FieldsNode::count), 0);
  EXPECT_EQ(node->countField.value, 9);
  press(editorOf(FieldsNode::amount), 0);
  EXPECT_EQ(node->amountField.value, 0) << "stops at rangeFrom";
  press(editorOf(FieldsNode::time), 0);
  EXPECT_NEAR(node->timeField.value, -0.01, 1e-9) << "a single double has no range";
  // Parts come in pairs, one pair per component, with the even part down and the odd part up. Part
  // 3 is therefore y up, and part 4 below is z down.
  press(editorOf(FieldsNode::place), 3);
  EXPECT_NEAR(node->placeField.value.y, 0.01f, 1e-6);
  press(editorOf(FieldsNode::position), 4);
  EXPECT_NEAR(node->positionField.value.z, -0.01f, 1e-6);
  press(editorOf(FieldsNode::colour), 1);
  EXPECT_EQ(node->colourField.value.r, 1) << "a typed component above 1 steps to 1";
  // Part 2 is the down arrow of the second component, taking green from 0.5 to 0.49.
  press(editorOf(FieldsNode::colour), 2);
  EXPECT_NEAR(node->colourField.value.g, 0.49f, 1e-6);
  press(editorOf(FieldsNode::turn), 5);
  EXPECT_NEAR(node->turnField.value.angle, kRotationStep, 1e-5);
  EXPECT_LT(node->turnField.value.z, 0) << "part 5 turns about -z";
}

TEST_F(FieldButtonTest, ListEditorsEditTheCurrentElementAndClampToTheRange) {
  node->pointsField.value.append(Vec3<float>{1, 0, 0});
  node->pointsField.value.append(Vec3<float>{0, 0, 0});
  node->valuesField.value.append(3);
  node->props[FieldsNode::values].rangeTo = 3;
  // This index belongs to the points group alone. The values list is in another group and is still
  // edited at element 0.
  node->groupIndex[0] = 1;
  panel->showNode(node.get());
  press(editorOf(FieldsNode::points), 1);
  EXPECT_NEAR(node->pointsField.value[1].x, 0.01f, 1e-6) << "element 1 is edited";
  EXPECT_EQ(node->pointsField.value[0].x, 1);
  // A step up from 3 would leave the range, so the element ends at 3 again.
  press(editorOf(FieldsNode::values), 1);
  EXPECT_EQ(node->valuesField.value[0], 3) << "a list int is lowered to rangeTo";
  EXPECT_TRUE(typeInto(editorOf(FieldsNode::points), "5 6 7"));
  EXPECT_EQ(node->pointsField.value[1], (Vec3<float>{5, 6, 7}));

  // With this flag the arrows turn the vector as a direction and no longer add to a component.
  // Turning 1 0 0 about z by 0.01 gives cos 0.01 and sin 0.01.
  node->props[FieldsNode::points].flags |= AXIS3F;
  // The edits above went to element 1, so element 0 is still 1 0 0.
  node->groupIndex[0] = 0;
  press(editorOf(FieldsNode::points), 5);  // about +z by the settings step as an angle
  EXPECT_NEAR(node->pointsField.value[0].x, std::cos(0.01f), 1e-5);
  EXPECT_NEAR(node->pointsField.value[0].y, std::sin(0.01f), 1e-5);
}

TEST_F(FieldButtonTest, EmptyAndShortListsShowNothingAndTheirArrowsDoNothing) {
  node->pointsField.value.append(Vec3<float>{1, 2, 3});
  node->pointsField.value.append(Vec3<float>{4, 5, 6});
  // The group has two elements by its points but only one weight, so at index 1 the weights editor
  // has nothing to show or change, while the points editor still works.
  node->weightsField.value.append(0.5f);  // one element shorter than its group
  panel->showNode(node.get());
  node->groupIndex[0] = 1;
  EXPECT_EQ(valueOf(FieldsNode::weights), "");
  press(editorOf(FieldsNode::weights), 1);
  EXPECT_FALSE(typeInto(editorOf(FieldsNode::weights), "2"));
  EXPECT_EQ(node->weightsField.value.count, 1);
  EXPECT_EQ(node->weightsField.value[0], 0.5f);
  EXPECT_EQ(valueOf(FieldsNode::points), "4 5 6");
  EXPECT_EQ(valueOf(FieldsNode::key), "") << "an empty list";
  // Value arrows change existing elements only and do not make the list longer.
  press(editorOf(FieldsNode::key), 1);
  EXPECT_EQ(node->keyField.value.count, 0);
}

// The drawing of an editor into a white window, against the icon cell blended into a white buffer.
class DrawingTest : public FieldButtonTest {
 protected:
  // Draws the editor into a fresh white window and compares every pixel with a white buffer that
  // has only the given icon cell blended in at the editor's position. A missing icon fails, and so
  // does any extra mark elsewhere.
  bool drawsCell(FieldButton* b, int cellX, int cellY, int w, int h) {
    ButtonWindow* white = openWindow(0, 0, 350, 450);
    canvasFillRect(white->canvas(), 0, 0, 350, 450, 0xFFFFFF);
    // The editor draws on its owner's canvas, so the owner is swapped for the drawing and set back
    // to the panel afterwards.
    b->owner = white;
    b->draw();
    M_<int> expected;
    expected.resize(350 * 450);
    // The canvas writes straight into the storage of expected, which must stay alive and keep its
    // size while the canvas is used.
    Canvas reference{reinterpret_cast<uint32_t*>(expected.data), 350, 450};
    canvasFillRect(reference, 0, 0, 350, 450, 0xFFFFFF);
    canvasBlendIcon(reference, b->x, b->y, cellX, cellY, w, h);
    b->owner = panel.get();
    for (int y = 0; y < 450; ++y)
      for (int x = 0; x < 350; ++x)
        if (white->canvas().at(x, y) != reference.at(x, y)) return false;
    return true;
  }
  // Counts exact matches of the colour over the whole width, in the rows from top up to but not
  // including bottom.
  int pixelsOf(Window* window, uint32_t color, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < window->width; ++x) n += window->canvas().at(x, y) == color;
    return n;
  }
};

TEST_F(DrawingTest, CheckBoxesShowTheValueByTheirCell) {
  node->fixField.value.append(true);
  node->pointsField.value.append(Vec3<float>{});
  panel->showNode(node.get());
  // The two cells are neighbours in the icon sheet: the empty box starts at 403, and 12 pixels on,
  // at 415, is the ticked one.
  EXPECT_TRUE(drawsCell(editorOf(FieldsNode::flag), 403, 0, 12, 12));
  node->flagField.value = true;
  EXPECT_TRUE(drawsCell(editorOf(FieldsNode::flag), 415, 0, 12, 12));
  EXPECT_TRUE(drawsCell(editorOf(FieldsNode::fix), 415, 0, 12, 12));
}

TEST_F(DrawingTest, PushAndLinkStylesPlaceAndDrawTheFieldName) {
  node->props[FieldsNode::flag].flags |= PUSH;
  panel->showNode(node.get());
  FieldButton* push = editorOf(FieldsNode::flag);
  // The name takes 8 * 4 = 32 pixels, which puts the button at 102 with a width of 48, so it ends
  // at 150.
  EXPECT_EQ(push->x, 134 - 8 * 4);
  EXPECT_EQ(push->width, 8 * 4 + 16);
  ButtonWindow* white = openWindow(0, 0, 350, 450);
  canvasFillRect(white->canvas(), 0, 0, 350, 450, 0xFFFFFF);
  push->owner = white;
  push->draw();
  // The background is plain white, so any black pixel comes from the button. The check asks for a
  // minimum and does not depend on the exact letter shapes.
  EXPECT_GT(pixelsOf(white, 0, push->y, push->y + 24), 10) << "the caption in black";

  // Replaces the push style. The node is shown again for the new one, and the editor is looked up
  // afresh.
  node->props[FieldsNode::flag].flags = PUSH_LEFT;
  panel->showNode(node.get());
  FieldButton* link = editorOf(FieldsNode::flag);
  EXPECT_EQ(link->x, 6);
  // Wipes the caption of the first style from the reused window.
  canvasFillRect(white->canvas(), 0, 0, 350, 450, 0xFFFFFF);
  link->owner = white;
  link->draw();
  // Looks at a single row, 19 pixels below the top, where the line must be at least as long as the
  // 32 pixel name.
  EXPECT_GE(pixelsOf(white, 0x0000FF, link->y + 19, link->y + 20), 32) << "the underline spans the name";
  link->owner = panel.get();
}

TEST_F(FieldButtonTest, ToggleSkipsItsRefreshOnceWhenAHandlerAlreadyRefreshed) {
  panel->showNode(node.get());
  FieldButton* flag = editorOf(FieldsNode::flag);
  // The flag affects one refresh only: the value must still toggle, and the second act runs with
  // the flag already cleared.
  g_skipFieldRefresh = true;
  flag->act();
  EXPECT_TRUE(node->flagField.value);
  EXPECT_FALSE(g_skipFieldRefresh) << "cleared after the toggle";
  flag->act();
  EXPECT_FALSE(node->flagField.value);
}

TEST_F(FieldButtonTest, SwitchingACameraLiveDuringAPausedAnimationWithAutoCaptureKeysIt) {
  if (builtInTypeCount == 0) registerNodeTypes();
  Ptr<Viewpoint> viewpoint = new Viewpoint;
  Ptr<ControlPanel> animPanel = new ControlPanel;
  Ptr<Anim> anim = new Anim;
  Ptr<CameraSelector> selector = new CameraSelector;
  // The selector that receives the keys is found as a child of the animation in the open panel.
  anim->children.value.append(Ptr<Node>(selector.get()));
  animPanel->shownNode = anim.get();
  showWindowOnTop(animPanel.get());
  // The panel under test ends up above the animation's panel, which stays open behind it.
  showWindowOnTop(panel.get());
  currentScene = new Scene;
  currentScene->mode.value |= kAnimationModeBit;
  panel->showNode(viewpoint.get());
  const int live = viewpoint->fieldIndex(&viewpoint->live);
  FieldButton* button = nullptr;
  for (const Ptr<FieldButton>& b : panel->fieldButtons)
    if (b->fieldIndex == live) button = b.get();
  ASSERT_TRUE(button);

  // The animation is open and its mode bit is set, so auto capture is the only condition still
  // missing.
  g_autoCapture = false;
  button->act();
  EXPECT_EQ(selector->keyValue.value.count, 0) << "without auto capture the field only toggles";
  g_autoCapture = true;
  anim->slider.value = 0.5f;
  button->act();
  ASSERT_GT(selector->keyValue.value.count, 0) << "the animation's camera selector keys the switch";
  EXPECT_EQ(selector->keyValue.value[unsigned(selector->keyValue.value.count - 1)].get(), viewpoint.get());
  const int keys = selector->keyValue.value.count;
  // Auto capture stays on here, so the unchanged key count is due to the mode bit alone.
  currentScene->mode.value &= ~kAnimationModeBit;
  button->act();
  EXPECT_EQ(selector->keyValue.value.count, keys) << "outside the animation mode the field only toggles";
  g_autoCapture = true;
  panel->layoutNode(nullptr);
  currentScene.release();
}

// Ticking a part's ik while an animation is open puts its ik target at the part's stored position;
// without an open animation, or when unticking, the target stays.
TEST_F(FieldButtonTest, TickingIkDuringAnAnimationPutsTheTargetAtTheStoredPosition) {
  if (builtInTypeCount == 0) registerNodeTypes();
  Ptr<Part> part = new Part;
  // The stored position and the target start out different, so a copy from one to the other is
  // visible.
  part->worldCentre = {1, 2, 3};
  part->ikPos.value = {7, 7, 7};
  showWindowOnTop(panel.get());
  panel->showNode(part.get());
  const int ik = part->fieldIndex(&part->ik);
  FieldButton* button = nullptr;
  for (const Ptr<FieldButton>& b : panel->fieldButtons)
    if (b->fieldIndex == ik) button = b.get();
  ASSERT_TRUE(button);
  button->act();
  EXPECT_TRUE(part->ik.value);
  EXPECT_EQ(part->ikPos.value, (Vec3<float>{7, 7, 7})) << "no animation is open";
  // Unticks ik again, so that the press after the animation opens is once more a tick.
  button->act();

  Ptr<ControlPanel> animPanel = new ControlPanel;
  Ptr<Anim> anim = new Anim;
  animPanel->shownNode = anim.get();
  showWindowOnTop(animPanel.get());
  showWindowOnTop(panel.get());
  button->act();
  EXPECT_EQ(part->ikPos.value, (Vec3<float>{1, 2, 3}));
  // Moves the target away from the stored position. If unticking copied it too, the target would
  // read 1 2 3 again.
  part->ikPos.value = {7, 7, 7};
  button->act();
  EXPECT_FALSE(part->ik.value);
  EXPECT_EQ(part->ikPos.value, (Vec3<float>{7, 7, 7})) << "unticking leaves the target";
  panel->layoutNode(nullptr);
}

}  // namespace
