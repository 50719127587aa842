/*
 * Checks the export option nodes: switches of which one in a group is on, the POV-Ray switch, and
 * the scene text that PovLight and PovFog write. Switching POV-Ray on reaches beyond its own node:
 * it adds a light to the current scene and changes field flags in the global node type table.
 * Tests that use that switch or call update() therefore register the node types first, and those
 * that fill the scene globals empty them again.
 */
#include "nodes/export_options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/effect_type_flags.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"

namespace {

TEST(ExportOptionsTest, FormatSwitchesAreOneOfN) {
  ExportMovie movie;
  // Written to value directly, so the group rule has not run yet. Setting mpg, even to false, then
  // chooses mpg and clears avi, so a click on a switch can't leave the group without a choice.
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
  registerNodeTypes();  // the update also switches fields of the effect types
  ExportMovie movie;
  movie.update();
  EXPECT_TRUE(movie.avi.value);

  ExportMovie withMp4;
  // The direct write skips the group rule, as loading a value would; update() must respect the
  // choice it finds.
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
  registerNodeTypes();
  currentScene = new Scene;
  ExportMovie movie;
  movie.povRay.set(true);
  // This refers into the scene's own field, so it is valid only until currentScene is released at
  // the end.
  M_<Ptr<Node>>& children = currentScene->childrenField->value;
  ASSERT_EQ(children.count, 1);
  EXPECT_NE(dynamic_cast<PovLight*>(children[0].get()), nullptr);

  // Once the scene tree lists the light, switching on again adds none.
  SceneTreeListItem row;
  row.node = children[0];
  sceneTreeRows.append(row);
  movie.povRay.set(true);
  EXPECT_EQ(children.count, 1);
  // Switching off leaves the light in the scene; only the switch itself changes.
  movie.povRay.set(false);
  EXPECT_FALSE(movie.povRay.value);
  EXPECT_EQ(children.count, 1);

  sceneTreeRows.resize(0);
  currentScene.release();
}

TEST(ExportOptionsTest, PovRayMaterialFieldsToggleWithShininess) {
  M_<Properties> list;
  for (const char* name : {"diffuseColor", "shininess", "phong", "brilliance", "turbulence", "phongx"}) {
    list.append(Properties(name));
    // UNREADABLE serves as a marker: the function may change the DISABLE bit only, so this bit
    // must still be there after both calls.
    list[unsigned(list.count - 1)].flags = UNREADABLE;
  }
  // diffuseColor starts out disabled and must stay so in both directions, since it is not one of
  // the fields being switched.
  list[0].flags |= DISABLE;

  setPovRayMaterialFieldsEnabled(list, true);
  // Switching on hides shininess and shows phong, brilliance and turbulence; switching off does
  // the reverse. phongx stays at 0 both times, which shows that names are matched whole and not by
  // their beginning.
  const int shownWhenOn[] = {DISABLE, DISABLE, 0, 0, 0, 0};
  for (int i = 0; i < list.count; ++i)
    EXPECT_EQ(list[unsigned(i)].flags, UNREADABLE | shownWhenOn[i]) << list[unsigned(i)].name.text();

  setPovRayMaterialFieldsEnabled(list, false);
  const int shownWhenOff[] = {DISABLE, 0, DISABLE, DISABLE, DISABLE, 0};
  for (int i = 0; i < list.count; ++i)
    EXPECT_EQ(list[unsigned(i)].flags, UNREADABLE | shownWhenOff[i]) << list[unsigned(i)].name.text();

  M_<Properties> empty;
  setPovRayMaterialFieldsEnabled(empty, true);
  EXPECT_EQ(empty.count, 0);
}

// The flags of one declared field of a registered type; -1 when the type has no such field.
int declaredFlags(NodeTypeId type, const char* name) {
  const M_<Properties>& declarations = nodeTypeTable[unsigned(type)]->declarations;
  for (int i = 0; i < declarations.count; ++i)
    if (declarations.data[i].name == name) return declarations.data[i].flags;
  // As -1 has all bits set, a missing field looks disabled. The checks that expect DISABLE to be
  // clear are the ones that would catch a missing name.
  return -1;
}

TEST(ExportOptionsTest, PovRaySwitchTogglesTheEffectTypesInTheTypeTable) {
  registerNodeTypes();
  // The test indexes the type table by NodeTypeId, so the enumerators must line up with the
  // registered names before any flag is worth reading.
  ASSERT_TRUE(nodeTypeNames[int(NodeTypeId::ColorEffect)] == "ColorEffect");
  ASSERT_TRUE(nodeTypeNames[int(NodeTypeId::TextureEffect)] == "TextureEffect");
  const NodeTypeId effectTypes[] = {NodeTypeId::ColorEffect, NodeTypeId::TextureEffect};
  const int diffuseBefore = declaredFlags(NodeTypeId::ColorEffect, "diffuse");
  ASSERT_NE(diffuseBefore, -1);
  for (NodeTypeId type : effectTypes) {  // as declared: all shown
    EXPECT_EQ(declaredFlags(type, "shininess") & DISABLE, 0);
    for (const char* name : kPovRayMaterialFieldNames)
      EXPECT_EQ(declaredFlags(type, name) & DISABLE, 0) << name;
  }

  ExportMovie movie;
  movie.povRay.set(true);
  for (NodeTypeId type : effectTypes) {
    EXPECT_EQ(declaredFlags(type, "shininess") & DISABLE, DISABLE);
    for (const char* name : kPovRayMaterialFieldNames)
      EXPECT_EQ(declaredFlags(type, name) & DISABLE, 0) << name;
  }
  movie.povRay.set(false);
  for (NodeTypeId type : effectTypes) {
    EXPECT_EQ(declaredFlags(type, "shininess") & DISABLE, 0);
    for (const char* name : kPovRayMaterialFieldNames)
      EXPECT_EQ(declaredFlags(type, name) & DISABLE, DISABLE) << name;
  }
  EXPECT_EQ(declaredFlags(NodeTypeId::ColorEffect, "diffuse"), diffuseBefore);
  // MonoColorEffect declares the same material fields and is left alone.
  EXPECT_EQ(declaredFlags(NodeTypeId::MonoColorEffect, "shininess"), 0);
  EXPECT_EQ(declaredFlags(NodeTypeId::MonoColorEffect, "phong"), 0);

  // The table now ends just before TextureEffect, so update() reaches past its end and the table's
  // list is thrown.
  resizeNodeTypeTable(int(NodeTypeId::TextureEffect));
  EXPECT_THROW(movie.update(), M_<Ptr<ProtoInterface>>*);
  // The table is global; later tests need it at full length again.
  registerNodeTypes();
}

TEST(ExportOptionsTest, PovLightWritesALightSource) {
  M_<Effect*> declared;
  Matrix moved;
  moved.setTranslation(5, 5, 5);  // the light ignores the enclosing transforms
  PovLight light;
  String text;
  light.writePovRay(text, declared, moved, Matrix{});
  // The location's z of 100 is written as -100, because POV-Ray's default axes are left-handed and
  // z is negated on output.
  EXPECT_STREQ(text.text(), "light_source{<0,0,-100>color rgb<1,1,1> fade_distance 0 fade_power 0}\n");

  light.spotlight.set(true);
  light.color.value = {0.5f, 0.25f, 1};
  light.tightness.value = 10;
  light.point_at.value = {1, 2, 3};
  light.fade_distance.value = 2.5f;
  light.fade_power.value = 1;
  text = "";
  light.writePovRay(text, declared, Matrix{}, Matrix{});
  // point_at gets the same change of sign, 3 to -3. The angles stay in radians inside degrees(),
  // so .523599 means 30 degrees, and fractions lose their leading zero.
  EXPECT_STREQ(text.text(),
               "light_source{<0,0,-100>color rgb<.5,.25,1> spotlight radius degrees(.523599) falloff "
               "degrees(.785398) tightness 10 point_at<1,2,-3> fade_distance 2.5 fade_power 1}\n");

  // Calling set would choose shadowless alone and drop the spotlight, so the value is written
  // directly to have both.
  light.shadowless.value = true;  // a file may switch both on
  text = "";
  light.writePovRay(text, declared, Matrix{}, Matrix{});
  EXPECT_NE(strstr(text.text(), "point_at<1,2,-3> shadowless  fade_distance 2.5"), nullptr) << text.text();
  EXPECT_EQ(declared.count, 0);
}

TEST(ExportOptionsTest, PovFogWritesAFog) {
  M_<Effect*> declared;
  PovFog fog;
  // The leading # must survive, which shows that the text is appended to and not replaced.
  String text = "#";
  fog.writePovRay(text, declared, Matrix{}, Matrix{});
  EXPECT_STREQ(text.text(),
               "#fog{lambda 2 fog_type 1 fog_offset 0 fog_alt 0 octaves 6 omega .5 turbulence <0,0,0> "
               "turb_depth .5 up <0,1,0>}\n");

  fog.fog_type.value = 2;
  fog.fog_alt.value = -1.25f;
  fog.turbulence.value = {0.1f, 0, 2};
  fog.up.value = {0, 0, 1};
  text = "";
  fog.writePovRay(text, declared, Matrix{}, Matrix{});
  // Both vectors have z negated, 2 to -2 and 1 to -1, while a z of zero is written as 0 without a
  // sign, as in the first text.
  EXPECT_STREQ(text.text(),
               "fog{lambda 2 fog_type 2 fog_offset 0 fog_alt -1.25 octaves 6 omega .5 turbulence <.1,0,-2> "
               "turb_depth .5 up <0,0,-1>}\n");
}

TEST(ExportOptionsTest, PovNodesLeaveTheWalkedList) {
  M_<Ptr<Node>> list;
  list.append(Ptr<Node>(new PovLight));
  list.append(Ptr<Node>(new PovFog));
  Ptr<Node> after(new ExportMovie);
  list.append(after);

  int index = 0;
  // The node takes itself out of the list and leaves index where it was, because the next node has
  // moved into that place. Advancing the index as well would skip the fog.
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
  // The exception's type carries the number of fields, so the first index past the end, 11, throws
  // an MField<11>.
  EXPECT_THROW(light.field(11), const MField<11>*);
  int group = 0, value = 0;
  // These nodes have no element indices: asking for one throws the node itself, and fieldInts()
  // gives null.
  EXPECT_THROW(light.fieldInt(group), PovLight*);
  EXPECT_THROW(fog.setFieldInt(group, value), PovFog*);
  EXPECT_THROW(vrml.fieldInt(group), ExportVrmlX3d*);
  EXPECT_EQ(vrml.fieldInts(), nullptr);
}

}  // namespace
