/*
 * Checks how a Shape looks after its drawable form, a mesh and render buffers derived from its
 * geometry and appearance. Setting either field must empty the mesh and drop the buffers, while
 * changes inside the held nodes do not reach the shape. The tests put a small mesh in place by
 * hand and see whether it survives each operation. Ownership of the nodes and of the mesh is
 * tested too, as are refused indices.
 */
#include "nodes/shape.h"

#include <gtest/gtest.h>

#include <memory>

#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/render_buffers.h"

namespace {

// One triangle, written straight into the values so that no field handler runs. Each list filled
// here gives expectEmpty something to find if clearing misses it.
void fillMesh(Mesh& mesh) {
  mesh.coord.value = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.normal.value = {{0, 0, 1}};
  mesh.color.value = {{1, 0, 0}};
  mesh.texCoord.value = {{0, 0}};
  mesh.coordIndex.value = {0, 1, 2};
  mesh.rc.value = {0};
}

void expectEmpty(Mesh& mesh) {
  for (int i = 0; i < mesh.fieldCount(); ++i) EXPECT_EQ(mesh.field(i)->length(), 0) << "mesh field " << i;
}

TEST(Shape, SettingGeometryOrAppearanceDropsTheDrawableForm) {
  Shape shape;
  // The casts give both fields one pointer type, as the list requires; calling set through it must
  // still run each field's own handler.
  for (FD<Ptr<Node>, Single>* field : {static_cast<FD<Ptr<Node>, Single>*>(&shape.geometry),
                                       static_cast<FD<Ptr<Node>, Single>*>(&shape.appearance)}) {
    fillMesh(shape.renderMesh());
    shape.renderBuffers = new RenderBuffers;
    field->set(nullptr);
    expectEmpty(shape.renderMesh());
    EXPECT_EQ(shape.renderBuffers, nullptr);
  }
}

TEST(Shape, SettingTheHeldGeometryKeepsItAliveAndStillEmptiesTheMesh) {
  Shape shape;
  IndexedFaceSet* faces = new IndexedFaceSet;
  shape.geometry.set(faces);
  fillMesh(shape.renderMesh());
  // The argument refers to the very pointer being replaced. The field holds the only count, so
  // releasing the old value before taking the new one would delete the node in the middle of the
  // assignment.
  shape.geometry.set(shape.geometry.value);
  EXPECT_EQ(faces->refCount, 1);
  EXPECT_EQ(shape.geometry.value.get(), faces);
  expectEmpty(shape.renderMesh());

  // Appearance to none on a shape never drawn: nothing but an empty mesh.
  shape.appearance.set(nullptr);
  EXPECT_EQ(shape.renderBuffers, nullptr);
  expectEmpty(shape.renderMesh());
}

TEST(Shape, ChangesInsideTheNodesDoNotReachTheShape) {
  Shape shape;
  Appearance* appearance = new Appearance;
  shape.appearance.set(appearance);
  fillMesh(shape.renderMesh());
  appearance->material.set(new Material);
  EXPECT_EQ(shape.renderMesh().coordIndex.value.count, 3);
  // A plain SFNode copy: a source is refused, none empties without the handler.
  FD<Ptr<Node>, Single> source;
  using NodeField = FD<Ptr<Node>, Single>;
  // The alias is needed because the macro would split the template type at its comma. The throw is
  // a pointer to the field.
  EXPECT_THROW(shape.appearance.copyFrom(&source), NodeField*);
  shape.appearance.copyFrom(nullptr);
  EXPECT_EQ(shape.appearance.value.get(), nullptr);
  // copyFrom with null cleared the appearance without the handler, so the mesh keeps its three
  // indices, unlike after set(nullptr).
  EXPECT_EQ(shape.renderMesh().coordIndex.value.count, 3);
}

TEST(Shape, ACountedHolderOfTheMeshDoesNotDeleteIt) {
  auto shape = std::make_unique<Shape>();
  // The shape has to keep its own claim on the mesh: if this holder's count were the only one,
  // releasing it would delete a mesh the shape goes on using.
  Ptr<Node> holder = &shape->renderMesh();
  holder.release();
  fillMesh(shape->renderMesh());
  EXPECT_EQ(shape->renderMesh().coord.value.count, 3);
}

TEST(Shape, ShapeAndAppearanceRefuseElementIndices) {
  Shape shape;
  Appearance appearance;
  int group = 0, value = 1;
  try {
    shape.fieldInt(group);
    ADD_FAILURE() << "Shape has no element index list";
  } catch (Shape* thrown) {
    // Caught by hand to compare the pointer with this very shape; EXPECT_THROW would check only
    // its type.
    EXPECT_EQ(thrown, &shape);
  }
  EXPECT_THROW(shape.setFieldInt(group, value), Shape*);
  EXPECT_THROW(appearance.fieldInt(group), Appearance*);
  EXPECT_EQ(shape.fieldInts(), nullptr);
  EXPECT_EQ(appearance.fieldInts(), nullptr);
  EXPECT_THROW(shape.field(2), const MField<2>*);
  EXPECT_THROW(appearance.field(3), const MField<3>*);
}

}  // namespace
