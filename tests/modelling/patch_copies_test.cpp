/*
 * Copies patches as plain duplicates, as duplicates with renumbered control points and as values
 * written onto an existing node, then checks what a copy shares with its source and what is new.
 * The copy functions are handed their patch, so some of them run on nodes that belong to no model.
 * The last two tests cover stem commands that read or change the selection, and these need an
 * opened model and a selected node first.
 */
#include "modelling/patch_copies.h"

#include <gtest/gtest.h>

#include "builds/color_sweep.h"
#include "nodes/color_nodes.h"
#include "tests/modelling/patch_scene.h"

namespace {

using PatchCopiesTest = PatchSceneTest;

// The two functions differ on a Strand: the plain duplicate turns it into a NurbsPatch, the
// remapped one keeps its class. A NurbsLine stays a line in the plain duplicate and brings its
// colours along.
TEST_F(PatchCopiesTest, CopiesKeepTheirClassAsEachCopyRuleSays) {
  Ptr<NurbsPatch> plain = new NurbsPatch();
  Ptr<NurbsLine> line = new NurbsLine();
  line->color.value.append(Color3f{1, 0, 0});
  Ptr<Strand> strand = new Strand();
  M_<int> none;
  EXPECT_EQ(duplicateNurbsPatch(*plain)->typeId(), NurbsPatch::classTypeId);
  Ptr<NurbsPatch> lineCopy = duplicateNurbsPatch(*line);
  ASSERT_EQ(lineCopy->typeId(), NurbsLine::classTypeId);
  EXPECT_EQ(static_cast<NurbsLine&>(*lineCopy).color.value, line->color.value);
  EXPECT_EQ(duplicateNurbsPatch(*strand)->typeId(), NurbsPatch::classTypeId);
  EXPECT_EQ(duplicatePatchRemapped(*strand, none)->typeId(), Strand::classTypeId);
  EXPECT_EQ(duplicateNurbsPatch(*plain)->stem.value.count, 0);
}

// Sharing means equal control-point numbers, so both patches stand on the same points of the
// model. The stem is a new node with the same flags, yet it refers to the same Part object. The
// copy's name stays empty.
TEST_F(PatchCopiesTest, ACopySharesThePointsAndGetsAStemLikeTheFirst) {
  Part& part = addTop("body", 0);
  NurbsPatch& patch = addPatch("p", 3, 3);
  Stem& stem = addStem(patch, part, 2, 2);
  stem.sync.value = true;
  stem.insideOut.value = true;
  Ptr<ColorMapper> mapper = new ColorMapper();
  mapper->color.value.append(Color3f{0, 1, 0});
  patch.mapper.value = mapper.get();
  prepare();
  Ptr<NurbsPatch> copy = duplicateNurbsPatch(patch);
  EXPECT_EQ(copy->cpIndex.value, patch.cpIndex.value);
  EXPECT_EQ(copy->point.value, patch.point.value);
  EXPECT_EQ(copy->model, patch.model);
  EXPECT_EQ(copy->name.length(), 0);
  ASSERT_EQ(copy->stem.value.count, 1);
  Stem* copied = asStem(copy->stem.value.data[0].get());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, &stem);
  EXPECT_TRUE(copied->sync.value);
  EXPECT_TRUE(copied->insideOut.value);
  ASSERT_EQ(copied->part.value.count, 1);
  EXPECT_EQ(copied->part.value.data[0].get(), &part);

  // The source is a plain patch, so the colours can only come from the mapper attached to it.
  Ptr<ColorPatch> coloured = new ColorPatch();
  copyPatchValues(patch, *coloured);
  EXPECT_EQ(coloured->color.value, mapper->color.value);
}

TEST_F(PatchCopiesTest, ARemappedCopyOwnsItsPointsAndTakesTheColorSweep) {
  Part& part = addTop("body", 0);
  NurbsPatch& patch = addPatch("p", 3, 1);
  Stem& stem = addStem(patch, part, 2, 1);
  stem.xCentred.value = true;
  Ptr<ColorSweep> sweep = new ColorSweep();
  stem.textureMapper.value.append(sweep.get());
  prepare();
  // The table is indexed by the old number and holds the new one: point 2 becomes 102. The offset
  // keeps a number that was left unchanged from passing as a remapped one.
  M_<int> remap;
  for (int i = 0; i < model->cp.value.count; ++i) remap.append(100 + i);
  Ptr<NurbsPatch> copy = duplicatePatchRemapped(patch, remap);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(copy->cpIndex.value[unsigned(i)], 100 + patch.cpIndex.value[unsigned(i)]);
  Stem* copied = asStem(copy->stem.value.data[0].get());
  EXPECT_TRUE(copied->xCentred.value);
  ASSERT_EQ(copied->textureMapper.value.count, 1);
  // The sweep is copied, not shared: another object of the same class.
  EXPECT_NE(copied->textureMapper.value.data[0].get(), sweep.get());
  EXPECT_NE(dynamic_cast<ColorSweep*>(copied->textureMapper.value.data[0].get()), nullptr);

  // With one entry left, the patch holds numbers beyond the table's end, and the copy has to throw
  // instead of reading past it.
  remap.resize(1);
  EXPECT_ANY_THROW(duplicatePatchRemapped(patch, remap));
}

// Two cells across and one down fit a 5 by 3 net, as (5 - 1) / 2 = 2 and (3 - 1) / 2 = 1.
TEST_F(PatchCopiesTest, SynchronizeCellsNeedsAStemUnderAPatch) {
  Part& part = addTop("body", 0);
  NurbsPatch& patch = addPatch("p", 5, 3);
  Stem& stem = addStem(patch, part, 1, 1);
  open();
  select(stem);
  synchronizeCellsCommand();
  EXPECT_EQ(stem.cells.value.x, 2);
  EXPECT_EQ(stem.cells.value.y, 1);

  Ptr<Stem> loose = new Stem();
  model->build.value.append(loose.get());
  // The loose stem went straight into the build list, so the tree list is rebuilt before the stem
  // is selected.
  rebuildSceneTreeList();
  select(*loose);
  synchronizeCellsCommand();
  EXPECT_EQ(loose->cells.value.x, 0);
}

TEST_F(PatchCopiesTest, TheBuildWhoseStemMapsOnlyThePartIsSelected) {
  Part& part = addTop("body", 0);
  Part& other = addTop("other", 0);
  NurbsPatch& first = addPatch("first", 3, 3);
  NurbsPatch& second = addPatch("second", 3, 3);
  // The two starts divide the part's triangles: 0 to 7 belong to the first patch, those from 8 on
  // to the second. Triangle 9 therefore leads to the second and triangle 3 to the first.
  addStem(first, part, 2, 2).firstGeneratedTriangle = 0;
  addStem(second, part, 2, 2).firstGeneratedTriangle = 8;
  open();
  select(*model);
  EXPECT_TRUE(selectStemBuildOfPart(part, 9));
  EXPECT_EQ(selectedNode(), &second);
  EXPECT_TRUE(selectStemBuildOfPart(part, 3));
  EXPECT_EQ(selectedNode(), &first);
  // No stem maps this part, so the call reports false and the earlier selection has to survive.
  EXPECT_FALSE(selectStemBuildOfPart(other, 3));
  EXPECT_EQ(selectedNode(), &first);
}

}  // namespace
