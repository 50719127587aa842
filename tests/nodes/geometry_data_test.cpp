/*
 * Checks which field changes clear a node's built flag, the sign that its geometry must be made
 * again. The helpers set the flag to 1, make one change and look at the flag; the tests then apply
 * them to data nodes, indexed sets, primitives and appearance nodes. The rules differ by field and
 * by operation: a set may clear the flag where a copy or an append does not. Field tables, element
 * indices, node ownership and the image's load request are checked along the way.
 */
#include "nodes/geometry_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "nodes/appearance.h"
#include "nodes/indexed_geometry.h"
#include "nodes/primitives.h"

namespace {

// One way of changing a field, and whether it must clear the owner's built flag.
struct Change {
  const char* what;
  std::function<void()> apply;
  bool clearsFlag;
};

// The flag is raised anew before each change, so a result belongs to that change alone. The
// field's contents do carry over from one change to the next, so the order of the list matters to
// checks made afterwards.
void expectFlagRules(Node& node, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    node.built = 1;
    change.apply();
    EXPECT_EQ(node.built == 0, change.clearsFlag) << change.what;
  }
}

// The five list operations of the data nodes, each of which clears the flag.
template <class T>
std::vector<Change> dataListChanges(FD<T, Multiple>& field, const T& element) {
  // The returned closures outlive this function, so they share ownership of the source list. The
  // field is held by reference only and must live until the changes have been applied.
  auto other = std::make_shared<FD<T, Multiple>>(M_<T>{element, element});
  return {
      {"set", [&field, element] { field.set(M_<T>{element}); }, true},
      {"set the same list again", [&field] { field.set(field.value); }, true},
      {"setLength", [&field] { field.setLength(4); }, true},
      {"assign", [&field, other] { field.assign(*other); }, true},
      {"copyFrom", [&field, other] { field.copyFrom(other.get()); }, true},
      {"append", [&field, element] { field.append(element); }, true},
  };
}

TEST(GeometryDataNodes, PointsNormalsAndColorsClearTheBuiltFlagOnEveryListChange) {
  Coordinate coordinate;
  expectFlagRules(coordinate, dataListChanges<Vec3<float>>(coordinate.point, {1, 2, 3}));
  EXPECT_EQ(coordinate.point.value.count, 3);  // the copied pair plus the appended point
  // The owner is the node whose flag the field clears, so it must point to the node that holds the
  // field.
  EXPECT_EQ(coordinate.point.owner, &coordinate);

  Normal normal;
  expectFlagRules(normal, dataListChanges<Vec3<float>>(normal.vector, {0, 0, 1}));
  Color color;
  expectFlagRules(color, dataListChanges<Color3f>(color.color, {1, 0, 0}));
}

TEST(GeometryDataNodes, TextureCoordinatesAreAPlainList) {
  TextureCoordinate texCoord;
  auto changes = dataListChanges<Vec2<float>>(texCoord.point, {0.5f, 0.5f});
  // The same operations are run with the expectation reversed, so the test also fails if one of
  // them starts to clear the flag.
  for (Change& change : changes) change.clearsFlag = false;
  expectFlagRules(texCoord, changes);
}

TEST(GeometryDataNodes, OneFieldAndOneElementIndex) {
  Coordinate coordinate;
  Normal normal;
  Color color;
  TextureCoordinate texCoord;
  for (Node* node : std::initializer_list<Node*>{&coordinate, &normal, &color, &texCoord}) {
    EXPECT_EQ(node->fieldCount(), 1);
    EXPECT_THROW(node->field(1), const MField<1>*);
    int group = 0, value = 5;
    EXPECT_EQ(node->fieldInt(group), 0);
    node->setFieldInt(group, value);
    EXPECT_EQ(node->fieldInt(group), 5);
    // There is one element index, so 0 is the only valid group and 1 makes the list throw its own
    // address.
    EXPECT_EQ(node->fieldInts()->count, 1);
    int outside = 1;
    EXPECT_THROW(node->fieldInt(outside), M_<int>*);
  }
}

// Sets a single field to its own value and reports whether that cleared the flag.
template <class F>
bool setClearsFlag(Node& node, F& field) {
  node.built = 1;
  // The value doesn't change, so a cleared flag shows that set acts without comparing old and new.
  field.set(field.value);
  return node.built == 0;
}

TEST(IndexedGeometry, IndexListsClearTheFlagWhenSetOrResizedOnly) {
  IndexedFaceSet faces;
  FD<int, Multiple> other(M_<int>{0, 1, 2, -1});
  using IndexList = FD<int, Multiple>;
  for (IndexList* list : std::initializer_list<IndexList*>{&faces.coordIndex, &faces.normalIndex,
                                                           &faces.colorIndex, &faces.texCoordIndex}) {
    // Appending, assigning and copying leave the flag up here, unlike in the data nodes above.
    // Code that fills an index list in those ways can't rely on the flag to get the geometry
    // rebuilt.
    expectFlagRules(faces, {
                               {"set",
                                [&] {
                                  list->set(M_<int>{0, 1, 2});
                                },
                                true},
                               {"setLength", [&] { list->setLength(8); }, true},
                               {"append", [&] { list->append(3); }, false},
                               {"assign", [&] { list->assign(other); }, false},
                               {"copyFrom", [&] { list->copyFrom(&other); }, false},
                           });
  }
}

TEST(IndexedGeometry, WhichFieldsOfEachSetClearTheFlag) {
  IndexedFaceSet faces;
  EXPECT_TRUE(setClearsFlag(faces, faces.ccw));
  EXPECT_TRUE(setClearsFlag(faces, faces.solid));
  EXPECT_FALSE(setClearsFlag(faces, faces.normalPerVertex));
  EXPECT_FALSE(setClearsFlag(faces, faces.colorPerVertex));
  EXPECT_FALSE(setClearsFlag(faces, faces.convex));
  EXPECT_FALSE(setClearsFlag(faces, faces.creaseAngle));
  // An event stored in set_coordIndex does not reach coordIndex.
  EXPECT_FALSE(setClearsFlag(faces, faces.set_coordIndex));
  faces.set_coordIndex.set(M_<int>{0, 1, 2});
  // The event field keeps the three indices to itself, so the geometry still has none.
  EXPECT_EQ(faces.coordIndex.value.count, 0);

  IndexedTriangleSet triangles;
  EXPECT_TRUE(setClearsFlag(triangles, triangles.ccw));
  EXPECT_TRUE(setClearsFlag(triangles, triangles.solid));
  // The triangle set's index list differs from the face set's coordIndex: setting it leaves the
  // flag up.
  EXPECT_FALSE(setClearsFlag(triangles, triangles.index));
  EXPECT_FALSE(setClearsFlag(triangles, triangles.set_index));

  IndexedLineSet lines;
  Ptr<Node> point = new Coordinate;
  // One raised flag covers all five changes below, since none of them raises it again: if any
  // cleared it, the last check would fail.
  lines.built = 1;
  lines.coord.set(point);
  // A Coordinate serves as the color too; the field takes any node, and only the flag is of
  // interest here.
  lines.color.set(point);
  lines.coordIndex.set(M_<int>{0, 1, -1});
  lines.colorIndex.setLength(3);
  lines.colorPerVertex.set(false);
  EXPECT_EQ(lines.built, 1);
}

TEST(IndexedGeometry, DataNodeReferencesClearTheFlagAndKeepTheHeldNodeAlive) {
  IndexedTriangleSet triangles;
  Coordinate* coordinate = new Coordinate;
  triangles.coord.set(coordinate);
  ASSERT_EQ(coordinate->refCount, 1);
  triangles.built = 1;
  // The field holds the only reference. Letting go of the old node before taking the new one would
  // bring the count to 0 and delete the node that is being set.
  triangles.coord.set(triangles.coord.value);  // the node it already holds
  EXPECT_EQ(triangles.built, 0);
  EXPECT_EQ(coordinate->refCount, 1);
  EXPECT_EQ(triangles.coord.value.get(), coordinate);

  // Copying from a source is refused with the field's own value; without one it empties.
  FD<Ptr<Node>, Single> source;
  triangles.built = 1;
  try {
    triangles.coord.copyFrom(&source);
    ADD_FAILURE() << "copyFrom with a source must throw";
  } catch (Ptr<Node>* thrown) {
    EXPECT_EQ(thrown, &triangles.coord.value);
  }
  // The refusal comes before any change, so the held node and the flag are both as they were.
  EXPECT_EQ(triangles.coord.value.get(), coordinate);
  EXPECT_EQ(triangles.built, 1);
  triangles.coord.copyFrom(nullptr);
  EXPECT_EQ(triangles.coord.value.get(), nullptr);
  EXPECT_EQ(triangles.built, 0);
}

TEST(IndexedGeometry, FieldTablesAndElementIndexLists) {
  IndexedFaceSet faces;
  IndexedTriangleSet triangles;
  IndexedLineSet lines;
  EXPECT_EQ(faces.field(9), &faces.coordIndex);
  EXPECT_EQ(faces.field(17), &faces.solid);
  EXPECT_THROW(faces.field(18), const MField<18>*);
  EXPECT_EQ(triangles.field(9), &triangles.index);
  EXPECT_THROW(triangles.field(10), const MField<10>*);
  EXPECT_EQ(lines.field(6), &lines.coordIndex);
  EXPECT_THROW(lines.field(7), const MField<7>*);

  EXPECT_EQ(faces.fieldInts()->count, 4);
  EXPECT_EQ(lines.fieldInts()->count, 2);
  int group = 0, value = 7;
  // A triangle set has a single element index outside any list, so fieldInt works although
  // fieldInts() gives null.
  EXPECT_EQ(triangles.fieldInt(group), 0);
  triangles.setFieldInt(group, value);
  EXPECT_EQ(triangles.fieldInt(group), 7);
  EXPECT_EQ(triangles.fieldInts(), nullptr);
  // The face set has four lists, numbered 0 to 3, so 4 is the first group outside.
  int outside = 4;
  EXPECT_THROW(faces.fieldInt(outside), M_<int>*);
  EXPECT_EQ(lines.drawOnTop, 0);
  EXPECT_EQ(lines.lineIndexCount, 0);
}

TEST(Primitives, EveryFieldClearsTheBuiltFlagEvenWithoutAChange) {
  Box box;
  Cone cone;
  Cylinder cylinder;
  Sphere sphere;
  EXPECT_TRUE(setClearsFlag(box, box.size));
  EXPECT_TRUE(setClearsFlag(box, box.solid));
  EXPECT_TRUE(setClearsFlag(cone, cone.height));
  EXPECT_TRUE(setClearsFlag(cone, cone.bottomRadius));
  EXPECT_TRUE(setClearsFlag(cone, cone.side));
  EXPECT_TRUE(setClearsFlag(cone, cone.bottom));
  EXPECT_TRUE(setClearsFlag(cone, cone.solid));
  EXPECT_TRUE(setClearsFlag(cylinder, cylinder.height));
  EXPECT_TRUE(setClearsFlag(cylinder, cylinder.radius));
  EXPECT_TRUE(setClearsFlag(cylinder, cylinder.side));
  EXPECT_TRUE(setClearsFlag(cylinder, cylinder.top));
  EXPECT_TRUE(setClearsFlag(cylinder, cylinder.bottom));
  EXPECT_TRUE(setClearsFlag(cylinder, cylinder.solid));
  EXPECT_TRUE(setClearsFlag(sphere, sphere.radius));
  EXPECT_EQ(sphere.radius.owner, &sphere);

  // A copy does not go through set: the flag stays.
  FD<float, Single> other(3);
  sphere.built = 1;
  sphere.radius.copyFrom(&other);
  EXPECT_EQ(sphere.built, 1);
  EXPECT_EQ(sphere.radius.value, 3);
}

TEST(AppearanceNodes, TransparencyAndTextureTransformClearTheBuiltFlag) {
  Material material;
  EXPECT_TRUE(setClearsFlag(material, material.transparency));
  EXPECT_FALSE(setClearsFlag(material, material.diffuseColor));
  FD<float, Single> half(0.5f);
  // Transparency clears the flag on a copy as well, unlike the sphere's radius and the texture
  // transform's fields.
  material.built = 1;
  material.transparency.copyFrom(&half);
  EXPECT_EQ(material.built, 0);
  EXPECT_EQ(material.transparency.value, 0.5f);

  TextureTransform transform;
  EXPECT_TRUE(setClearsFlag(transform, transform.center));
  EXPECT_TRUE(setClearsFlag(transform, transform.scale));
  EXPECT_TRUE(setClearsFlag(transform, transform.rotation));
  EXPECT_TRUE(setClearsFlag(transform, transform.translation));
  FD<Vec2<float>, Single> shift(Vec2<float>{1, 2});
  transform.built = 1;
  transform.translation.copyFrom(&shift);
  transform.rotation.copyFrom(&half);
  // One check after two copies is enough, as a copy that cleared the flag would leave it at 0.
  EXPECT_EQ(transform.built, 1);
  EXPECT_EQ(transform.translation.value, (Vec2<float>{1, 2}));
}

TEST(AppearanceNodes, SettingTheImageUrlAlwaysAsksForANewLoad) {
  ImageTexture image;
  EXPECT_TRUE(image.loadPending);
  // Cleared by hand in place of a finished load, so that only the next set can raise it.
  image.loadPending = false;
  image.url.set(image.url.value);
  EXPECT_TRUE(image.loadPending);
  image.loadPending = false;
  image.url.set(M_<String>{String("wood.png")});
  EXPECT_TRUE(image.loadPending);
  EXPECT_EQ(image.url.value.count, 1);
  // A copy does not go through set.
  image.loadPending = false;
  FD<String, Multiple> other(M_<String>{String("stone.png")});
  image.url.copyFrom(&other);
  EXPECT_FALSE(image.loadPending);
}

}  // namespace
