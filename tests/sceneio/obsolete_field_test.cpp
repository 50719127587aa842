/*
 * Reads short scene texts that use field names from older files and checks which fields of the
 * present nodes receive the values, converted where the meaning has changed. A fixture parses each
 * text and hands back its first node, and typed lookups by field name then fetch what the reader
 * stored. The nodes belong to the fixture's scene, so a pointer from one read must not be used
 * after the next. Settings and transform tool keywords are checked on program-wide objects, which
 * a test has to create before it reads. The last test calls a model's link reader directly to see
 * how far it moves the position.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "tests/sceneio/field_of.h"
#include "tests/sceneio/program_node_types.h"

namespace {

class OlderFieldNames : public ProgramNodeTypesTest {
 protected:
  // The first node of the text.
  Node* read(const char* text) {
    scene = parseSceneText(String(text));
    // A text that consists of a Scene alone leaves no children, so the scene itself is the node
    // under test.
    Node* first = scene->children.value.count > 0 ? scene->children.value[0].get() : scene.get();
    return first;
  }

  Ptr<Scene> scene;
};

// The reference points into the node's own field, so it lasts no longer than the node.
template <class T>
const M_<T>& listOf(Node* node, const char* name) {
  return fieldOf<T, Multiple>(node, name).value;
}

const char* typeNameOf(Node* node) {
  return nodeTypeNames[unsigned(node->typeId())].text();
}

TEST_F(OlderFieldNames, OlderNamesAreReadIntoTheFieldsOfToday) {
  struct Case {
    const char* text;
    std::function<void(Node*)> check;
  };
  // 2097155 is 0x200003. The first row must lose 0x200000 and gain 0x10, giving 0x13, while the
  // second, with both switches reversed, must leave the number as it was. The vertex rows turn an
  // end into a distance and drop the fraction: 14.7 from 10 gives 4, and 10.5 from 3 gives 7.
  const Case cases[] = {
      {"Scene { mode 2097155 outputX3DVRMLClasic TRUE outputX3DVRMLClassic FALSE wireframe FALSE xRayEdit "
       "TRUE }",
       [](Node* n) { EXPECT_EQ(fieldOf<int>(n, "mode").value, 0x13); }},
      {"Scene { mode 2097155 wireframe TRUE xRayEdit FALSE roundCoordsOutput 4 movieMP4 TRUE }",
       [](Node* n) { EXPECT_EQ(fieldOf<int>(n, "mode").value, 0x200003); }},
      {"Stem { xPointCnt 5 yPointCnt [2 3] joinEnds TRUE }",
       [](Node* n) {
         // Five points become four staves, one fewer than the points, and the single number
         // arrives as a list of one.
         const M_<int>& staves = listOf<int>(n, "staves");
         ASSERT_EQ(staves.count, 1);
         EXPECT_EQ(staves[0], 4);
         EXPECT_EQ(listOf<int>(n, "bands").count, 2);
         EXPECT_TRUE(fieldOf<bool>(n, "uWrap").value);
       }},
      {"ECScale { fNegX 2 fPosZ -4 }",
       [](Node* n) {
         // The older factors are stored as reciprocals with their sign kept: 2 gives .5 and -4
         // gives -.25.
         EXPECT_FLOAT_EQ(fieldOf<float>(n, "negX").value, 0.5f);
         EXPECT_FLOAT_EQ(fieldOf<float>(n, "posZ").value, -0.25f);
       }},
      {"TransferVertex { fromVertex 10 toVertex 14.7 }",
       [](Node* n) { EXPECT_EQ(fieldOf<int>(n, "numOf").value, 4); }},
      {"CenterJoint { fromVertex 3 baseVertex 10.5 }",
       [](Node* n) { EXPECT_EQ(fieldOf<int>(n, "fromVertex").value, 7); }},
      {"ColorEffect { ambientIntensity .5 diffuseColor 1 0 0 specularColor 0 0 1 }",
       [](Node* n) {
         // The single intensity is spread over all three colour channels.
         EXPECT_EQ(fieldOf<Color3f>(n, "ambient").value, (Color3f{0.5f, 0.5f, 0.5f}));
         EXPECT_EQ(fieldOf<Color3f>(n, "diffuse").value, (Color3f{1, 0, 0}));
         EXPECT_EQ(fieldOf<Color3f>(n, "specular").value, (Color3f{0, 0, 1}));
       }},
      {"Switch { choice [ Group {} Transform {} ] }",
       [](Node* n) { EXPECT_EQ(listOf<Ptr<Node>>(n, "children").count, 2); }},
      {"LOD { level Group {} }", [](Node* n) { EXPECT_EQ(listOf<Ptr<Node>>(n, "children").count, 1); }},
      {"LowPass { amp [1 2] }",
       [](Node* n) {
         // One older list feeds two fields, so both have to be looked at.
         EXPECT_EQ(listOf<float>(n, "resonance").count, 2);
         EXPECT_FLOAT_EQ(listOf<float>(n, "pass")[1], 2);
       }},
      {"Oscillator { fPoint [1 2 3 4] weight [.5] multiple [1 2] }",
       [](Node* n) {
         // The flat list is taken in pairs, so four numbers make two notes.
         EXPECT_EQ(listOf<Vec2<float>>(n, "note").count, 2);
         EXPECT_EQ(listOf<float>(n, "fWeight").count, 1);
       }},
      {"NurbsPatch { mirrorTug TRUE xTug FALSE color [1 0 0] numOfRings 3 }",
       [](Node* n) { EXPECT_TRUE(fieldOf<bool>(n, "mirror").value); }},
      {"Quiltex { templateOutput \"x\" write TRUE appearance Appearance {} }",
       [](Node* n) {
         Node* effect = fieldOf<Ptr<Node>>(n, "effect").value.get();
         ASSERT_NE(effect, nullptr);
         EXPECT_STREQ(typeNameOf(effect), "ColorEffect");
       }},
  };
  // An ASSERT inside a check leaves only that lambda, so the rows after a failed one still run;
  // the trace tells which text failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Node* node = nullptr;
    ASSERT_NO_THROW(node = read(c.text));
    c.check(node);
  }
}

TEST_F(OlderFieldNames, HairPatchListsBecomeStrandsAndLocks) {
  Node* hair = read(
      "Hair { nurbsPatch [ NurbsPatch { point [1 2 3 4 5 6] weight [1 1] order 2 2 } Group {} ]"
      " bendyLathe NurbsPatch { point [7 8 9] } }");
  const M_<Ptr<Node>>& locks = listOf<Ptr<Node>>(hair, "lock");
  ASSERT_EQ(locks.count, 1);  // the Group had nothing to give
  auto* lock = dynamic_cast<Lock*>(locks[0].get());
  ASSERT_NE(lock, nullptr);
  // Six coordinates make two points of three, matching the two weights.
  EXPECT_EQ(lock->point.value.count, 2);
  EXPECT_EQ(lock->weight.value.count, 2);
  EXPECT_FLOAT_EQ(lock->order.value.x, 2);

  // The patch under bendyLathe lands in the other list, as a strand, and its one point keeps 7, 8,
  // 9 in order.
  const M_<Ptr<Node>>& strands = listOf<Ptr<Node>>(hair, "strand");
  ASSERT_EQ(strands.count, 1);
  auto* strand = dynamic_cast<Strand*>(strands[0].get());
  ASSERT_NE(strand, nullptr);
  EXPECT_FLOAT_EQ(strand->point.value[0].z, 9);
}

TEST_F(OlderFieldNames, ProgramWideNodesTakeTheirOlderSettings) {
  // The values are looked for in this program-wide object, not in the node that the read returns.
  settingsNode = new Settings;
  read("Settings { windowSize 800 600 perspective TRUE backgroundColor 0 0 1 }");
  EXPECT_FLOAT_EQ(settingsNode->win3dSize.value.x, 800);
  EXPECT_FLOAT_EQ(settingsNode->win3dSize.value.y, 600);
  settingsNode.release();
  EXPECT_NO_THROW(read("Settings { windowSize 640 480 }"));  // no program settings: nothing to keep
}

// The scene-level keyword goes straight into the transform tool's field: its handler, which clears a
// picking state, does not run.
TEST_F(OlderFieldNames, TheScreenPositionKeywordStoresIntoTheTransformTool) {
  g_transformCP = new TransformCP;
  // Set beforehand so that a run of the handler would show: it would clear this flag.
  g_transformCP->pointSelectionFlags[1] = true;
  read("Scene { sameScreenPosition TRUE }");
  EXPECT_TRUE(g_transformCP->sameScreenPosition.value);
  EXPECT_TRUE(g_transformCP->pointSelectionFlags[1]);
  g_transformCP.release();
  EXPECT_NO_THROW(read("Scene { sameScreenPosition TRUE }"));  // no tool: nothing to keep
}

TEST_F(OlderFieldNames, NamesOutsideTheirTypeAndBadValuesFailTheRead) {
  const char* texts[] = {
      "TextureEffect { diffuseColor 1 0 0 }",  // only ColorEffect had it
      "Stem { master TRUE }",                  // a CCLathe name
      "Group { wireframe FALSE }",             // a type without older names
      "Part { children [] }",
      "Quiltex { children [] }",
      "ECScale { fNegX 0 }",  // no reciprocal
      "Quiltex { write 1 }",
      "TransferVertex { toVertex 1e30 }",
      "Scene { wireframe 3 }",
  };
  // Each text fails for a reason of its own, among them 1e30, which is far outside the range of an
  // int.
  for (const char* text : texts) EXPECT_THROW(read(text), SceneLoadError) << text;
}

TEST_F(OlderFieldNames, ModelAndPartEntriesGoToTheirMembers) {
  Art* part =
      asPart(read("Part { color [1 0 0 0 1 0] texCoord [0 1 .5 .5] show FALSE rc [3 4 5] isJoint TRUE }"));
  ASSERT_NE(part, nullptr);
  // The flat lists are grouped by element size: six numbers are two colours, four are two texture
  // coordinates.
  EXPECT_EQ(part->vertexColors.count, 2);
  EXPECT_EQ(part->vertexTexCoords.count, 2);
  EXPECT_FALSE(part->show);
  EXPECT_EQ(part->splitSources.count, 3);

  Quiltex* model =
      asModel(read("Quiltex { coordIndex [0 1 2] patchOwner [3 0] geometry IndexedFaceSet {} }"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->savedCoordIndex.count, 3);
  EXPECT_EQ(model->savedPatchOwner.count, 2);
  EXPECT_NE(model->renderMesh.get(), nullptr);
  EXPECT_NO_THROW(read("Quiltex { geometry Group {} }"));  // not a face set: the model keeps its own
}

TEST_F(OlderFieldNames, LinkListsAreKeptForTheModelToResolve) {
  // A link takes four numbers. Commas between links and exponents such as 1e-1 are accepted, and
  // an empty list is valid with no links.
  const std::pair<const char*, int> cases[] = {{"Quiltex { link [0 1 2 .5, 7 3 1 1e-1] write FALSE }", 2},
                                               {"Quiltex { link [] }", 0}};
  for (const auto& [text, links] : cases) {
    Quiltex* model = asModel(read(text));
    ASSERT_NE(model, nullptr) << text;
    EXPECT_EQ(model->links.count, links) << text;
  }
  // The entry after the links must still be read, which shows that the list was consumed up to its
  // closing bracket.
  EXPECT_EQ(asModel(read("Quiltex { link [0 1 2 .5] coordIndex [0 1 2] }"))->savedCoordIndex.count, 3);

  const char* bad[] = {
      "Quiltex { link [0 1 2] }",       // not a whole link
      "Quiltex { link [0 1 2 .5 9] }",  // a value left over
      "Quiltex { link [0 1 { ] }",      // no value at all
      "Quiltex { link [0 1 2 .5, 7 3",  // the text ends inside
  };
  for (const char* text : bad) EXPECT_THROW(read(text), SceneLoadError) << text;
}

TEST(ModelLinks, TheListIsReadWholeAndAnythingElseLeftWhereItStands) {
  Ptr<Quiltex> model = new Quiltex();
  String text = " [0 1 2 .5, 7 3 1 .25] rest";
  int pos = 0;
  model->readLinks(text, pos);
  ASSERT_EQ(model->links.count, 2);
  // The second group, 7 3 1 .25, fills point, groupStart, groupOffset and t in that order.
  EXPECT_EQ(model->links[1].point, 7);
  EXPECT_EQ(model->links[1].groupStart, 3);
  EXPECT_EQ(model->links[1].groupOffset, 1);
  EXPECT_FLOAT_EQ(model->links[1].t, .25f);
  // The position stops just behind the bracket and leaves the following blank unread.
  EXPECT_STREQ(text.text() + pos, " rest");

  String notAList = "  write";
  pos = 0;
  model->readLinks(notAList, pos);
  // The two links of the first call are gone, so a call replaces the list even when it finds none.
  // Only the two blanks are skipped, leaving the position on the word for the next reader.
  EXPECT_EQ(model->links.count, 0);
  EXPECT_EQ(pos, 2);
}

}  // namespace
