#include "nodes/export_options.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "core/global_lists.h"

namespace {

TEST(ExportOptionsTest, FormatSwitchesAreOneOfN) {
  ExportMovie movie;
  movie.avi.value = true;
  movie.mpg.set(false);
  EXPECT_TRUE(movie.mpg.value);
  EXPECT_FALSE(movie.avi.value);
  movie.flv.set(true);
  EXPECT_TRUE(movie.flv.value);
  EXPECT_FALSE(movie.mpg.value || movie.avi.value || movie.mp4.value);

  ExportVrmlX3d vrml;
  EXPECT_TRUE(vrml.vrml.value);
  vrml.x3dXml.set(false);
  EXPECT_TRUE(vrml.x3dXml.value);
  EXPECT_FALSE(vrml.vrml.value || vrml.x3dVrmlClassic.value);
  EXPECT_TRUE(vrml.gZip.value);  // outside the group

  PovLight light;
  EXPECT_TRUE(light.pointlight.value);
  light.shadowless.set(false);
  EXPECT_TRUE(light.shadowless.value);
  EXPECT_FALSE(light.pointlight.value || light.spotlight.value);
}

TEST(ExportOptionsTest, UpdateChoosesAviOnlyWhenNoFormatIsChosen) {
  ExportMovie movie;
  movie.update();
  EXPECT_TRUE(movie.avi.value);

  ExportMovie withMp4;
  withMp4.mp4.value = true;
  withMp4.update();
  EXPECT_TRUE(withMp4.mp4.value);
  EXPECT_FALSE(withMp4.avi.value);
}

TEST(ExportOptionsTest, OutputButtonsStayFalse) {
  ExportMovie movie;
  movie.output.set(true);
  EXPECT_FALSE(movie.output.value);
  ExportVrmlX3d vrml;
  vrml.output.set(true);
  EXPECT_FALSE(vrml.output.value);
}

TEST(ExportOptionsTest, PovRaySwitchAddsOnePovLight) {
  currentScene = new Scene;
  ExportMovie movie;
  movie.povRay.set(true);
  M_<Ptr<Node>>& children = currentScene->childrenField->value;
  ASSERT_EQ(children.count, 1);
  EXPECT_NE(dynamic_cast<PovLight*>(children[0].get()), nullptr);

  // Once the scene tree lists the light, switching on again adds none.
  SceneTreeListItem row;
  row.node = children[0];
  sceneTreeRows.append(row);
  movie.povRay.set(true);
  EXPECT_EQ(children.count, 1);
  movie.povRay.set(false);
  EXPECT_FALSE(movie.povRay.value);
  EXPECT_EQ(children.count, 1);

  sceneTreeRows.resize(0);
  currentScene.release();
}

struct Record {
  String name;
  int flags = 0;
};

TEST(ExportOptionsTest, PovRayMaterialFieldsToggleWithShininess) {
  M_<Record> list;
  for (const char* name : {"diffuseColor", "shininess", "phong", "brilliance", "turbulence", "phongx"})
    list.append(Record{name, UNREADABLE});
  list[0].flags |= DISABLE;

  setPovRayMaterialFieldsEnabled(list, true);
  const int shownWhenOn[] = {DISABLE, DISABLE, 0, 0, 0, 0};
  for (int i = 0; i < list.count; ++i)
    EXPECT_EQ(list[unsigned(i)].flags, UNREADABLE | shownWhenOn[i]) << list[unsigned(i)].name.text();

  setPovRayMaterialFieldsEnabled(list, false);
  const int shownWhenOff[] = {DISABLE, 0, DISABLE, DISABLE, DISABLE, 0};
  for (int i = 0; i < list.count; ++i)
    EXPECT_EQ(list[unsigned(i)].flags, UNREADABLE | shownWhenOff[i]) << list[unsigned(i)].name.text();

  M_<Record> empty;
  setPovRayMaterialFieldsEnabled(empty, true);
  EXPECT_EQ(empty.count, 0);
}

TEST(ExportOptionsTest, PovNodesLeaveTheWalkedList) {
  M_<Ptr<Node>> list;
  list.append(Ptr<Node>(new PovLight));
  list.append(Ptr<Node>(new PovFog));
  Ptr<Node> after(new ExportMovie);
  list.append(after);

  int index = 0;
  list[0]->countNodes(list, index, nullptr);
  EXPECT_EQ(index, 0);
  list[0]->countNodes(list, index, nullptr);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list[0].get(), after.get());
}

TEST(ExportOptionsTest, ValuesAtConstructionAndGroups) {
  PovLight light;
  PovFog fog;
  ExportVrmlX3d vrml;
  EXPECT_EQ(light.fieldCount(), 11);
  EXPECT_EQ(fog.fieldCount(), 9);
  EXPECT_EQ(vrml.fieldCount(), 14);
  EXPECT_FLOAT_EQ(fog.omega.value, 0.5f);
  EXPECT_FLOAT_EQ(light.location.value.z, 100);
  EXPECT_FLOAT_EQ(vrml.roundCoords.value, 3);
  EXPECT_EQ(vrml.field(13), &vrml.scriptAsRoutes);
  EXPECT_EQ(fog.field(8), &fog.up);
  EXPECT_THROW(light.field(11), const MField<11>*);
  int group = 0, value = 0;
  EXPECT_THROW(light.fieldInt(group), PovLight*);
  EXPECT_THROW(fog.setFieldInt(group, value), PovFog*);
  EXPECT_THROW(vrml.fieldInt(group), ExportVrmlX3d*);
  EXPECT_EQ(vrml.fieldInts(), nullptr);
}

}  // namespace
