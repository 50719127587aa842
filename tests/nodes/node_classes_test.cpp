/*
 * Runs a table of node classes through shared checks, then pins single starting values by hand.
 * Each row supplies a factory, so a test can make as many independent nodes as it needs: often one
 * left as constructed and a second to parse into or compare addresses with. The field table, kept
 * once per class, ties the parts together, since defaults, scene text and member positions are
 * reached through field(i). Further tests cover conversion to an empty mesh and a table that
 * points outside its node.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/node_type_declaration.h"
#include "nodes/node_class.h"
#include "nodes/appearance.h"
#include "nodes/environment.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "nodes/primitives.h"
#include "nodes/shape.h"
#include "tests/nodes/node_class_cases.h"

namespace {

// elementGroups drives the branches of the index test: a positive number is the list's length, and
// the two named answers stand for classes without a list. A wrong length fails at the past-the-end
// or the count check.
const NodeClassCase classes[] = {
    {"Mesh", maker<Mesh>(), 6},
    {"Shape", maker<Shape>(), throwsItself},
    {"Appearance", maker<Appearance>(), throwsItself},
    {"Material", maker<Material>(), nodeDefaults},
    {"IndexedLineSet", maker<IndexedLineSet>(), 2},
    {"Coordinate", maker<Coordinate>(), 1},
    {"Color", maker<Color>(), 1},
    {"IndexedFaceSet", maker<IndexedFaceSet>(), 4},
    {"ImageTexture", maker<ImageTexture>(), 1},
    {"NavigationInfo", maker<NavigationInfo>(), 2},
    {"DirectionalLight", maker<DirectionalLight>(), throwsItself},
    {"Background", maker<Background>(), 10},
    {"Normal", maker<Normal>(), 1},
    {"TextureCoordinate", maker<TextureCoordinate>(), 1},
    {"TextureTransform", maker<TextureTransform>(), throwsItself},
    {"Box", maker<Box>(), throwsItself},
    {"Cone", maker<Cone>(), throwsItself},
    {"Cylinder", maker<Cylinder>(), throwsItself},
    {"ElevationGrid", maker<ElevationGrid>(), 2},
    {"Extrusion", maker<Extrusion>(), 4},
    {"FontStyle", maker<FontStyle>(), 2},
    {"NurbsSurface", maker<NurbsSurface>(), 3},
    {"PointSet", maker<PointSet>(), throwsItself},
    {"Sphere", maker<Sphere>(), throwsItself},
    {"Text", maker<Text>(), 2},
    // Its one-entry list answers fieldInt but is not handed out.
    {"IndexedTriangleSet", maker<IndexedTriangleSet>(), 1},
};

TEST(NodeClasses, ElementIndexListsOfEachClass) {
  for (const NodeClassCase& c : classes) {
    Ptr<Node> node = c.make();
    int group = 0, value = 3;
    if (c.elementGroups == throwsItself) {
      EXPECT_THROW(node->fieldInt(group), Node*) << c.name;
      EXPECT_THROW(node->setFieldInt(group, value), Node*) << c.name;
      EXPECT_EQ(node->fieldInts(), nullptr) << c.name;
      continue;
    }
    // For Background's ten entries these are 9 and 10. With nodeDefaults, last would be -1, hence
    // the guard below.
    int last = c.elementGroups - 1, past = c.elementGroups;
    if (c.elementGroups > 0) {
      // Reads the last entry before anything is stored: in a one-entry list it is the same entry
      // that setFieldInt changes next.
      EXPECT_EQ(node->fieldInt(last), 0) << c.name;
    }
    // Runs for nodeDefaults too: such a class accepts the value and drops it, so the read below
    // still gives 0.
    node->setFieldInt(group, value);
    if (c.elementGroups == nodeDefaults) {
      EXPECT_EQ(node->fieldInt(group), 0) << c.name;
      EXPECT_EQ(node->fieldInts(), nullptr) << c.name;
      continue;
    }
    EXPECT_EQ(node->fieldInt(group), 3) << c.name;
    EXPECT_THROW(node->fieldInt(past), M_<int>*) << c.name;
    EXPECT_THROW(node->setFieldInt(past, value), M_<int>*) << c.name;
    if (node->typeId() != IndexedTriangleSet::classTypeId) {
      EXPECT_EQ(node->fieldInts()->count, c.elementGroups) << c.name;
    }
  }
}

// Every declared default is read into a second node of the class and compared
// with the constructed value through their scene text: a class starts from its
// declaration, so a field a file never sets is saved as the file left it.
TEST(NodeClasses, ConstructedValuesAreTheDeclaredDefaults) {
  for (const NodeClassCase& c : classes) {
    Ptr<Node> node = c.make();
    Ptr<Node> reference = c.make();
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[node->typeId()];
    for (int i = 0; i < declaration.fieldCount; ++i) {
      // A declaration with a default is a name, a space and the value. For a text such as "height
      // 2" the scan stops at 6, and parsing starts at 7, on the value.
      const String text(declaration.entries[i].declaration);
      int nameEnd = 0;
      while (nameEnd < text.length() && text.at(unsigned(nameEnd)) != ' ') ++nameEnd;
      if (nameEnd == text.length()) continue;  // an event has no default
      int pos = nameEnd + 1;
      reference->field(i)->parseValue(text, pos);
      String constructed, declared, written;
      node->field(i)->writeValue(constructed);
      reference->field(i)->writeValue(declared);
      // Background's sky colours start empty (the scene keeps its colour) where the declaration gives
      // the one black other readers take; the list writes only what it was given.
      const bool startsEmptyByDesign = dynamic_cast<SkyColorList*>(node->field(i)) != nullptr;
      EXPECT_TRUE(constructed.equals(declared) || startsEmptyByDesign)
          << c.name << "." << declaration.entries[i].declaration << ": " << constructed.text();
      // A field equal to its default must write nothing. This runs for the sky colours as well,
      // though their texts were allowed to differ above.
      node->field(i)->writeValueIfDifferent(written, *reference->field(i), 0);
      EXPECT_EQ(written.length(), 0) << c.name << "." << declaration.entries[i].declaration;
    }
  }
}

TEST(NodeClasses, StandardListsStartAtTheirDeclaredDefaults) {
  Background background;
  EXPECT_EQ(background.skyColor.value.count, 0) << "no sky colour: the scene keeps its background";
  NavigationInfo navigation;
  // Must hold before the entries are read, since the next lines index both.
  ASSERT_EQ(navigation.type.value.count, 2);
  EXPECT_STREQ(navigation.type.value[0].text(), "WALK");
  EXPECT_STREQ(navigation.type.value[1].text(), "ANY");
  EXPECT_EQ(navigation.avatarSize.value, (M_<float>{0.25f, 1.6f, 0.75f}));
  Extrusion extrusion;
  EXPECT_EQ(extrusion.crossSection.value.count, 5);
  EXPECT_EQ(extrusion.orientation.value, (M_<Rotation>{Rotation{}}));
  EXPECT_EQ(extrusion.scale.value, (M_<Vec2<float>>{Vec2<float>{1, 1}}));
  EXPECT_EQ(extrusion.spine.value, (M_<Vec3<float>>{Vec3<float>{0, 0, 0}, Vec3<float>{0, 1, 0}}));
}

TEST(NodeClasses, ConstructedValuesOfTheDeclaredDefaults) {
  Material material;
  EXPECT_EQ(material.diffuseColor.value, (Color3f{0.8f, 0.8f, 0.8f}));
  // The f suffix matters: 0.2 as a double is not the same number as 0.2f, so the exact comparison
  // would fail.
  EXPECT_EQ(material.ambientIntensity.value, 0.2f);
  DirectionalLight light;
  EXPECT_EQ(light.direction.value, (Vec3<float>{0, 0, -1}));
  EXPECT_TRUE(light.on.value);
  TextureTransform transform;
  EXPECT_EQ(transform.scale.value, (Vec2<float>{1, 1}));
  NurbsSurface surface;
  EXPECT_EQ(surface.uOrder.value, 3);
  EXPECT_EQ(surface.vOrder.value, 3);
  FontStyle font;
  ASSERT_EQ(font.family.value.count, 1);
  EXPECT_TRUE(font.family.value[0] == "SERIF");
  EXPECT_TRUE(font.justify.value[0] == "BEGIN");
  EXPECT_TRUE(font.style.value == "PLAIN");
  Box box;
  EXPECT_EQ(box.size.value, (Vec3<float>{2, 2, 2}));
  Cone cone;
  EXPECT_EQ(cone.height.value, 2);
  Sphere sphere;
  EXPECT_EQ(sphere.radius.value, 1);
  IndexedFaceSet faces;
  EXPECT_TRUE(faces.ccw.value && faces.solid.value && faces.convex.value);
  EXPECT_EQ(faces.built, 0);
}

TEST(NodeClasses, GeometryWithoutDrawingConvertsToAnEmptyMesh) {
  ElevationGrid grid;
  Text text;
  PointSet points;
  NurbsSurface surface;
  M_<int> scratch;
  for (Geometry* geometry : std::initializer_list<Geometry*>{&grid, &text, &points, &surface}) {
    Mesh mesh;
    // Starts from a mesh with one triangle in it, so a conversion that returned without clearing
    // would leave lengths 1, 3 and 1 and fail.
    mesh.coord.value = {{1, 2, 3}};
    mesh.coordIndex.value = {0, 0, 0};
    mesh.rc.value = {0};
    geometry->convertToMesh(mesh, nullptr, scratch);
    for (int i = 0; i < mesh.fieldCount(); ++i) EXPECT_EQ(mesh.field(i)->length(), 0);
  }
}

// The field table is kept once for a class: every node answers its own members, at the same places.
TEST(NodeClasses, EachNodeAnswersItsOwnFields) {
  for (const NodeClassCase& c : classes) {
    // Both nodes must be alive together; otherwise the second could be placed at the first one's
    // address and their fields would coincide.
    Ptr<Node> first = c.make();
    Ptr<Node> second = c.make();
    for (int i = 0; i < first->fieldCount(); ++i) {
      const auto* a = reinterpret_cast<const char*>(first->field(i));
      const auto* b = reinterpret_cast<const char*>(second->field(i));
      EXPECT_NE(a, b) << c.name << " field " << i;
      // Compares distances from the start of each node: a field 40 bytes into the first must lie
      // 40 bytes into the second. A table holding the first node's addresses would already fail
      // the check above.
      EXPECT_EQ(a - reinterpret_cast<const char*>(first.get()), b - reinterpret_cast<const char*>(second.get()))
          << c.name << " field " << i;
    }
  }
}

// A class that hands its table a field outside the node is refused when the node is made.
class StrayFieldNode : public NodeClass<StrayFieldNode, Node, NodeTypeId::Mesh, 1> {
 public:
  // setFields runs in the constructor, so a refusal there throws before the node is complete.
  explicit StrayFieldNode(FD<int, Single>* outside) { setFields(outside); }
};

TEST(NodeClasses, AFieldOutsideTheNodeIsRefused) {
  FD<int, Single> outside;
  EXPECT_THROW(StrayFieldNode{&outside}, FieldTableMismatch);
}

}  // namespace
