// PlaceTexture, CopyToMorph, RelateMorpher and TapeMeasure.

#include "edits/texture_morph_edits.h"

#include <gtest/gtest.h>

#include <numbers>

#include "builds/tape_measure.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/color_effect.h"
#include "model/morpher.h"
#include "model/texture_effect.h"
#include "tests/edits/edit_fixture.h"

namespace {

using PartEdits = EditFixture;

// The coloured part stands first in the list, so the edit has to pass over a part without a
// texture and still reach the next one.
TEST_F(PartEdits, PlaceTextureMovesTheTextureCoordinatesOfTexturedPartsInTheirSlice) {
  Part& textured = addTop("textured", 0);
  Part& coloured = addTop("coloured", 0);
  Ptr<TextureEffect> texture = new TextureEffect();
  // Entries 0 and 3 hold the same pair as entry 1, so only the slice can explain why they stay.
  // The slice runs from firstEntry up to but not including entryEnd, here entries 1 and 2.
  texture->texCoord.value = {Vec2<float>{1, 0}, Vec2<float>{1, 0}, Vec2<float>{0, 2}, Vec2<float>{1, 0}};
  textured.effectiveEffect = texture.get();
  textured.firstEntry = 1;
  textured.entryEnd = 3;
  Ptr<ColorEffect> colour = new ColorEffect();
  coloured.effectiveEffect = colour.get();
  Ptr<PlaceTexture> edit = new PlaceTexture();
  edit->part.value = {&coloured, &textured};
  edit->rotation.value = std::numbers::pi_v<float> / 2;
  edit->scale.value = {2, 1};
  edit->translation.value = {10, 20};
  edit->doBuild();
  const M_<Vec2<float>>& t = texture->texCoord.value;
  // (1, 0) scaled to (2, 0), a quarter turn to (0, 2), then moved.
  EXPECT_NEAR(t.data[1].x, 10, 1e-5f);
  // The 22 depends on the order: turning before scaling would give (0, 1) and end at 21.
  EXPECT_NEAR(t.data[1].y, 22, 1e-5f);
  EXPECT_NEAR(t.data[2].x, 8, 1e-5f);  // (0, 2) turns to (-2, 0)
  EXPECT_NEAR(t.data[2].y, 20, 1e-5f);
  EXPECT_EQ(t.data[0].x, 1);  // outside the part's slice
  EXPECT_EQ(t.data[3].x, 1);
  EXPECT_EQ(edit->fieldInts()->count, 1);
}

TEST_F(PartEdits, CopyToMorphStoresTheShapeAndRelateMorpherSubtractsIt) {
  Part& part = addTop("p", 3);
  Ptr<Morpher> stored = new Morpher();
  Ptr<Morpher> other = new Morpher();
  // One displacement against three vertices: the differing length is what makes RelateMorpher pass
  // this one over.
  other->displacement.value = {Vec3<float>{5, 5, 5}};
  part.morpher.value = {stored.get(), other.get()};
  Ptr<CopyToMorph> copy = new CopyToMorph();
  copy->part.value = &part;
  copy->doBuild();              // no morpher: nothing
  copy->morpher.value = &part;  // not a Morpher: nothing
  copy->doBuild();
  EXPECT_EQ(stored->displacement.value.count, 0);
  copy->morpher.value = stored.get();
  copy->doBuild();
  ASSERT_EQ(stored->displacement.value.count, 3);
  expectNear(stored->displacement.value.data[2], {2, 0, 0});

  // Only vertex 2 leaves the stored shape. Stored minus current gives (2, 0, 0) - (2, 1, 0) = (0,
  // -1, 0), and a second run takes (2, 1, 0) off again.
  part.coord.value.data[2] = {2, 1, 0};
  Ptr<RelateMorpher> relate = new RelateMorpher();
  relate->part.value = &part;
  relate->doBuild();
  expectNear(stored->displacement.value.data[2], {0, -1, 0});
  relate->doBuild();  // twice: the shape is subtracted twice
  expectNear(stored->displacement.value.data[2], {-2, -2, 0});
  expectNear(stored->displacement.value.data[0], {0, 0, 0});
  expectNear(other->displacement.value.data[0], {5, 5, 5});  // another length: left alone
}

int g_panelRepaints = 0;

TEST_F(PartEdits, TapeMeasureMeasuresTheRunAndRepaintsThePanelsShowingIt) {
  Part& part = addTop("p", 8);  // unit edges along x
  // The last edge, from (6, 0, 0) to (6, 4, 0), now has length 4 while the others keep length 1.
  part.coord.value.data[7] = {6, 4, 0};
  Ptr<TapeMeasure> tape = new TapeMeasure();
  tape->part.value = &part;
  const struct {
    int base, staves;
    float length;
  } cases[] = {{2, 3, 3}, {2, 0, 0}, {5, 50, 1 + 4}, {0, 1, 1}};
  for (const auto& k : cases) {
    tape->baseVertex.value = k.base;
    tape->staves.value = k.staves;
    tape->doBuild();
    EXPECT_NEAR(tape->measurement.value, k.length, 1e-5f) << k.base << " " << k.staves;
  }
  tape->baseVertex.value = 8;  // past the vertices: no change
  tape->doBuild();
  EXPECT_NEAR(tape->measurement.value, 1, 1e-5f);

  const EditorHooks saved = g_editorHooks;
  g_editorHooks.mainWindowCreated = [] { return true; };
  g_editorHooks.repaintControlPanels = [] { ++g_panelRepaints; };
  // The hooks, the open scene and the tree rows are global, so they are kept or emptied around
  // this part of the test. Holding the scene in a Ptr keeps it alive while another takes its
  // place.
  const Ptr<Scene> open = currentScene;
  currentScene = new Scene();
  SceneTreeListItem row;
  row.node = tape.get();
  sceneTreeRows = {row};
  currentScene->selLine.value = 0;
  tape->baseVertex.value = 2;
  tape->doBuild();
  // The edge from vertex 2 to 3 measures 1, the same as before, so the repaint depends on the
  // selected row showing the tape and not on a changed value.
  EXPECT_EQ(g_panelRepaints, 1);
  currentScene->selLine.value = 1;  // another row: the panels stay
  sceneTreeRows.append(row);
  sceneTreeRows.edit(1).node = &part;
  tape->doBuild();
  EXPECT_EQ(g_panelRepaints, 1);
  // The rows refer to this test's own tape and part, so the global list is emptied before they go.
  sceneTreeRows.releaseStorage();
  currentScene = open;
  g_editorHooks = saved;
}

}  // namespace
