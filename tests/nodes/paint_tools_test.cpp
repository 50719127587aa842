/*
 * Checks palette, brush and fill nodes as they stand after construction: default values, field
 * tables, type ids and the element index lists they refuse. No palette window is opened, so the
 * tests see only the nodes' own state. Refusals are thrown as pointers, and each expectation names
 * the pointer type: the field list for a bad field index, the int list for a bad group, and the
 * node itself where it has no element list.
 */
#include "nodes/paint_tools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectColor(const Color3f& c, float r, float g, float b) {
  EXPECT_FLOAT_EQ(c.r, r);
  EXPECT_FLOAT_EQ(c.g, g);
  EXPECT_FLOAT_EQ(c.b, b);
}

TEST(PaletteTest, NewPaletteHoldsTheNinetyDefaultColours) {
  Palette palette;
  const M_<Color3f>& colors = palette.customColor.value;
  ASSERT_EQ(colors.count, 90);
  expectColor(colors[0], 1, 0, 0);
  expectColor(colors[14], 0.98f, 0.74f, 0.63f);
  expectColor(colors[45], 0, 0, 0);
  expectColor(colors[46], 0.141176f, 0.141176f, 0.141176f);
  expectColor(colors[52], 1, 1, 1);
  expectColor(colors[75], 0.192f, 0.078f, 0.031f);
  expectColor(colors[89], 0.98f, 0.74f, 0.63f);
  int repeats = 0;
  // Default colours are not unique: this one fills four of the ninety entries, so a colour cannot
  // serve as a key to its position.
  for (const Color3f& c : colors)
    if (c == Color3f{0.878f, 0.416f, 0.463f}) ++repeats;
  EXPECT_EQ(repeats, 4);
}

TEST(PaletteTest, FieldsAtConstructionAndTheGroupList) {
  Palette palette;
  EXPECT_EQ(palette.fieldCount(), 13);
  EXPECT_EQ(palette.typeId(), int(NodeTypeId::Palette));
  EXPECT_TRUE(palette.autoWeightDivide.value);
  expectColor(palette.color.value, 1, 1, 1);
  EXPECT_EQ(palette.field(12), &palette.customColor);
  EXPECT_EQ(palette.field(1), &palette.remove);
  EXPECT_THROW(palette.field(13), const MField<13>*);

  ASSERT_NE(palette.fieldInts(), nullptr);
  EXPECT_EQ(palette.fieldInts()->count, 1);
  int group = 0;
  EXPECT_EQ(palette.fieldInt(group), 0);
  // With one group, index 0 is the last valid one and 1 the first refused.
  group = 1;
  EXPECT_THROW(palette.fieldInt(group), M_<int>*);
}

TEST(PaletteTest, EditingSwitchesChangeNothingWithoutAPaletteWindow) {
  Palette palette;
  // These sets run the fields' handlers; without a window each field must read its construction
  // value again, white for color and 0 for coords and weight.
  palette.insert.set(true);
  palette.remove.set(true);
  palette.coords.set(7);
  palette.weight.set(0.5f);
  palette.color.set(Color3f{0, 0, 1});
  EXPECT_FALSE(palette.insert.value);
  EXPECT_FALSE(palette.remove.value);
  EXPECT_EQ(palette.coords.value, 0);
  EXPECT_EQ(palette.weight.value, 0);
  expectColor(palette.color.value, 1, 1, 1);
}

TEST(PaintToolsTest, BrushAndFillHaveNoElementGroups) {
  Brush brush;
  Fill fill;
  int group = 0, value = 0;
  EXPECT_THROW(brush.fieldInt(group), Brush*);
  EXPECT_THROW(brush.setFieldInt(group, value), Brush*);
  EXPECT_THROW(fill.fieldInt(group), Fill*);
  EXPECT_THROW(fill.setFieldInt(group, value), Fill*);
  EXPECT_EQ(brush.fieldInts(), nullptr);
  EXPECT_EQ(fill.fieldInts(), nullptr);
  EXPECT_THROW(brush.field(4), const MField<4>*);
  EXPECT_EQ(brush.typeId(), int(NodeTypeId::Brush));
  EXPECT_EQ(fill.typeId(), int(NodeTypeId::Fill));
  EXPECT_TRUE(fill.model.value);
  EXPECT_FALSE(fill.part.value);
  EXPECT_EQ(fill.field(3), &fill.tolerance);
}

}  // namespace
