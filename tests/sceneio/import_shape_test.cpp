// The first shape of a file fills a part; the first NurbsSurface fills a patch; files without one,
// files that do not read and index lists that do not fit leave part and patch as they were.

#include "sceneio/import_shape.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "platform/message_box.h"
#include "tests/model/patch_model.h"

namespace {

// Builds on PatchModel for the model, its parts and its patches, and records messages so that a
// test can tell a silent success from a reported failure. Tests that loop over several files use a
// fresh ModelFixture for each one instead of the inherited model.
class ShapeImport : public ::testing::Test, public PatchModel {
 protected:
  ShapeImport() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    previousSink = setMessageSink(&messages);
  }
  ~ShapeImport() override { setMessageSink(previousSink); }

  // A ColorEffect model with one part of one triangle.
  Part& colouredPart() {
    Part& part = addTop("body", 3);
    addOwnTriangle(part, 0, 1, 2);
    model->rebuildParts();
    model->effect.set(new ColorEffect());
    return part;
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

// The first Shape has an appearance but no geometry, so the import has to pass over it and go on
// into the Transform. The translation of 5 is there to show whether it leaks into the points.
const char* const kRedQuadInGroups =
    "Group { children [ Shape { appearance Appearance {} }\n"
    "  Transform { translation 5 0 0 children Shape {\n"
    "    appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
    "    geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
    "                              coordIndex [0 1 2 3 -1] } } } ] }\n";

TEST_F(ShapeImport, TheFirstShapeWithGeometryInsideGroupsFillsThePartInTheMaterialColour) {
  Part& part = colouredPart();
  ASSERT_TRUE(importShapeFileIntoPart(part, kRedQuadInGroups, "quad.wrl"));
  // The part began with three points and one triangle. Four points and two triangles show that the
  // quad was split and that it replaced the old mesh instead of joining it.
  EXPECT_EQ(part.coord.value.count, 4);
  // With the translation applied, this point would be 6 1 0.
  EXPECT_EQ(part.coord.value.data[2], (Vec3<float>{1, 1, 0})) << "the transform is not applied";
  ASSERT_EQ(part.triangles.count, 2);
  auto* colours = static_cast<ColorEffect*>(part.effectiveEffect);
  for (const S_Triangle& t : part.triangles)
    for (const S_Corner& c : t.corners) {
      EXPECT_EQ(c.owner, &part);
      // A corner's colour is an index into the effect's shared colour list, where the part's own
      // entries start at firstEntry. Both bounds are asserted before the index is used to read the
      // list.
      ASSERT_GE(c.effectIndex, part.firstEntry);
      ASSERT_LT(c.effectIndex, colours->color.value.count);
      EXPECT_EQ(colours->color.value.data[c.effectIndex], (Color3f{1, 0, 0}));
    }
  EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ShapeImport, PrimitivesBecomePartMeshesOfTheirTessellationInTheirMaterialColour) {
  struct Case {
    const char* geometry;
    int coords, triangles;
  };
  // The counts are points, then triangles. The box has four points on each of six faces, 24, and
  // two triangles a face, 12. The sphere has 62 points and 120 triangles, which fits a closed mesh
  // of shared points: 2 * 62 - 4 = 120. The cylinder is counted without its bottom.
  const Case cases[] = {
      {"Box { size 2 4 6 }", 24, 12},
      {"Sphere { radius 3 }", 12 * 5 + 2, 2 * 12 + 4 * 24},
      {"Cone { }", 2 * 16 + 17, 2 * 16},
      {"Cylinder { bottom FALSE }", 24 + 13, 24 + 12},
  };
  for (const Case& c : cases) {
    // A new model for each primitive, so no case starts from the mesh or the colours that the case
    // before it left behind.
    ModelFixture fresh;
    Part& part = fresh.addTop("body", 3);
    addOwnTriangle(part, 0, 1, 2);
    fresh.model->rebuildParts();
    fresh.model->effect.set(new ColorEffect());
    const std::string file = std::string("Shape { appearance Appearance { material Material { diffuseColor 0 0 1 } }"
                                         " geometry ") + c.geometry + " }";
    ASSERT_TRUE(importShapeFileIntoPart(part, file.c_str(), "primitive.wrl")) << c.geometry;
    EXPECT_EQ(part.coord.value.count, c.coords) << c.geometry;
    EXPECT_EQ(part.triangles.count, c.triangles) << c.geometry;
    auto* colours = static_cast<ColorEffect*>(part.effectiveEffect);
    const S_Corner& corner = part.triangles.data[0].corners[0];
    ASSERT_LT(corner.effectIndex, colours->color.value.count);
    EXPECT_EQ(colours->color.value.data[corner.effectIndex], (Color3f{0, 0, 1})) << c.geometry;
  }
  EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ShapeImport, BadFilesLeaveThePartAsItWasAndSayWhy) {
  // Each entry fails at a different stage. The second one reads well, but its face uses the
  // indices 0, 1 and 2 while the only valid index is 0, as there is a single point.
  const char* const files[] = {
      "Group { children [ Shape { appearance Appearance {} } ] }",  // no shape with geometry
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0] } coordIndex [0 1 2 -1] } }",
      "Shape { geometry IndexedFaceSet {",  // does not read
      "Shape { geometry Cone { side FALSE bottom FALSE } }",  // a primitive with nothing to import
  };
  for (const char* file : files) {
    ModelFixture fresh;
    Part& part = fresh.addTop("body", 3);
    addOwnTriangle(part, 0, 1, 2);
    fresh.model->rebuildParts();
    // The sink keeps the messages of the earlier files, so the test compares with the count before
    // this import and expects exactly one more, naming the file.
    const size_t before = messages.requests().size();
    EXPECT_FALSE(importShapeFileIntoPart(part, file, "bad.wrl")) << file;
    EXPECT_EQ(part.coord.value.count, 3) << file;
    EXPECT_EQ(part.triangles.count, 1) << file;
    ASSERT_EQ(messages.requests().size(), before + 1) << file;
    EXPECT_NE(messages.requests().back().text.find("bad.wrl"), std::string::npos);
  }
}

TEST_F(ShapeImport, ANurbsSurfaceBecomesThePatchsWeightedPointsAndReachesTheModel) {
  NurbsPatch& patch = addPatch("sheet", 3, 3);
  prepare();
  String text(
      "Transform { children Shape { geometry NurbsSurface { uDimension 3 vDimension 3 "
      "uOrder 3 vOrder 3 uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1] weight [1 1 1 1 2 1 1 1 1] "
      "controlPoint [0 0 0, 1 0 0, 2 0 0, 0 1 0, 2 2 4, 2 1 0, 0 2 0, 1 2 0, 2 2 0] } } }");
  ASSERT_TRUE(importNurbsSurfaceIntoPatch(patch, text, "sheet.wrl"));
  ASSERT_EQ(patch.point.value.count, 9);
  // Point 4 is the middle of the 3 by 3 grid and the only one with a weight other than 1.
  // Multiplying by its weight of 2 on import would give 4 4 8, and dividing would give 1 1 2.
  EXPECT_EQ(patch.point.value.data[4], (Vec3<float>{2, 2, 4})) << "stored weighted, as given";
  EXPECT_EQ(patch.weight.value.data[4], 2);
  // The patch's points also live in the model's shared control points. cpIndex gives the place of
  // the patch's point 4 in that list, so this shows that the import updated both.
  EXPECT_EQ(model->cp.value.data[patch.cpIndex.value.data[4]], (Vec3<float>{2, 2, 4}));

  // Holds the points of the successful import, so the comparison below shows that a file without a
  // NurbsSurface neither clears nor changes them.
  const M_<Vec3<float>> kept = patch.point.value;
  EXPECT_FALSE(importNurbsSurfaceIntoPatch(patch, "Shape { geometry Box {} }", "box.wrl"));
  EXPECT_EQ(patch.point.value, kept);
  EXPECT_FALSE(messages.requests().empty());
}

}  // namespace
