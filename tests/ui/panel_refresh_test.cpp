// A value set in a panel's field editor (or pasted from the scene tree) marks the model that holds the
// edited build or model for the next update step; the model's placing and display fields, and a
// patch's fields, mark nothing here.

#include "ui/panel_refresh.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/scene.h"
#include "edits/mesh_edits.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_edits.h"

namespace {

// Opens two models: M holds a skeleton part, a mesh edit and a patch, while Other holds neither
// and serves as a selection outside M.
class FieldEditMarks : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    open(
        "DEF M Quiltex { bnspe FALSE skeleton [ DEF Body Part {} ] build [ "
        "DEF Cut DelSphere { part [ USE Body ] } "
        "DEF P NurbsPatch { point [-.4 -.4 0, .4 -.4 0, -.4 .4 0, .4 .4 0] weight [1 1 1 1] dim 2 2 "
        "order 2 2 uJoinEnds FALSE uKnot [0 0 1 1] vKnot [0 0 1 1] } ] } "
        "DEF Other Quiltex { bnspe FALSE }");
    model = asModel(rowNode(rowNamed("M")));
    other = asModel(rowNode(rowNamed("Other")));
    cut = dynamic_cast<DelSphere*>(rowNode(rowNamed("Cut")));
    patch = dynamic_cast<NurbsPatch*>(rowNode(rowNamed("P")));
  }
  void TearDown() override {
    // Pending marks are worked off while the models still exist, so none reach the next test.
    runUpdateStep();
    copiedCount = 0;
    resetUserInterface();
    SceneTreeTest::TearDown();
  }
  Quiltex* model = nullptr;
  Quiltex* other = nullptr;
  DelSphere* cut = nullptr;
  NurbsPatch* patch = nullptr;
};

TEST_F(FieldEditMarks, ABuildOrModelFieldMarksItsModelAndNothingElse) {
  ASSERT_TRUE(model && other && cut && patch);
  struct Case {
    const char* what;
    const char* selectedRow;
    std::function<void()> edit;
    Quiltex* marked;
  };
  // Each case names the row to select, the edit to make and the model it should mark, with null
  // for none. The second case selects Other while it edits Cut, which shows that the model is
  // found from the edited node and not from the selection.
  const Case cases[] = {
      {"a mesh edit's field, its row selected", "Cut", [&] { markModelOfEditedField(*cut, cut->radius); }, model},
      {"the same from a panel of another row", "Other", [&] { markModelOfEditedField(*cut, cut->radius); }, model},
      {"the model's bnspe", "M", [&] { markModelOfEditedField(*model, model->bnspe); }, model},
      {"the model's translation", "M", [&] { markModelOfEditedField(*model, model->translation); }, nullptr},
      {"the model's x-ray display", "M", [&] { markModelOfEditedField(*model, model->xRay); }, nullptr},
      {"a patch's points (the patch marks itself)", "P", [&] { markModelOfEditedField(*patch, patch->point); },
       nullptr},
      {"the part pasted into the mesh edit from the tree", "Cut",
       [&] {
         // The copied row and count are set as a copy in the tree would leave them; the paste then
         // goes to the selected row, Cut.
         copiedRow = rowNamed("Body");
         copiedCount = 1;
         setFieldToUse(cut->fieldIndex(&cut->part));
       },
       model},
  };
  for (const Case& c : cases) {
    // Earlier marks are cleared first, so any work reported after the edit comes from this edit.
    // meshDirty is reset for the same reason.
    runUpdateStep();
    model->meshDirty = false;
    currentScene->selLine.value = rowNamed(c.selectedRow);
    c.edit();
    EXPECT_EQ(updateStepHasWork(), c.marked != nullptr) << c.what;
    if (!c.marked) continue;
    // Only the expected model is flushed. Had another model been marked too, the update step would
    // still have work.
    flushModelChanges(*c.marked);
    EXPECT_FALSE(updateStepHasWork()) << c.what << ": only its model is marked";
    EXPECT_TRUE(model->meshDirty) << c.what << ": rebuilt";
  }
}

}  // namespace
