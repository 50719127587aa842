// The set and append handlers of skeletons, child-part lists and morpher lists.

#include <gtest/gtest.h>

#include "model/color_effect.h"
#include "nodes/geometry_data.h"
#include "tests/model/model_fixture.h"

namespace {

// Tests what happens when parts are put into a model's skeleton, a part's child list or its
// morpher list. Each test builds fixtures whose triangles carry effect indices, changes a list
// through set or append, then reads back the colour count, the indices, the flat part list and the
// links. A part that comes from another model can bring its colours along, and its descendants'
// indices then have to shift to where those colours landed.
class MorpherNode : public NodeClass<MorpherNode, Node, NodeTypeId::Morpher, 0> {};

// One triangle whose corners all name effect entry `index`.
void addColouredTriangle(Art& part, int index) {
  ModelFixture::addOwnTriangle(part, 0, 0, 0);
  for (auto& corner : part.triangles.data[part.triangles.count - 1].corners) corner.effectIndex = index;
}

int effectIndexOf(Art& part) {
  return part.triangles[0].corners[0].effectIndex;
}

// The returned pointer lets a test read the colour count after the model's lists have changed.
Ptr<ColorEffect> coloursOf(ModelFixture& m, int count) {
  Ptr<ColorEffect> effect = new ColorEffect();
  effect->color.value.resize(count);
  m.model->effect.set(effect.get());
  return effect;
}

// Model `from` holds P1 (child C1, grandchild G1) and P2 (child C2); model `to` holds its own part.
struct TwoModels {
  TwoModels() {
    // All six parts start at index 1, so an index that later reads 4 was shifted by the 3 colours
    // the target already had.
    for (Art* part : {&p1, &c1, &g1, &p2, &c2, &own}) addColouredTriangle(*part, 1);
    from.model->rebuildParts();
    to.model->rebuildParts();
  }
  ModelFixture from, to;
  // Members initialise in declaration order, so both fixtures must stand above these lines. The
  // sizes differ so that a merge shows: 3 + 2 = 5.
  Ptr<ColorEffect> fromColours = coloursOf(from, 2), toColours = coloursOf(to, 3);
  Part& p1 = from.addTop("P1", 1);
  Part& c1 = from.addChild(p1, "C1", 1);
  Part& g1 = from.addChild(c1, "G1", 1);
  Part& p2 = from.addTop("P2", 1);
  Part& c2 = from.addChild(p2, "C2", 1);
  Part& own = to.addTop("own", 1);
};

TEST(PartLists, ChildrenOfArrivingPartsMoveByOneBase) {
  TwoModels m;
  // own already belongs to the target, so only p1 and p2 arrive, each with its subtree.
  m.to.model->skeleton.set({&m.own, &m.p1, &m.p2});
  // Only the first arrival (the last in the list) brought its colours.
  EXPECT_EQ(m.toColours->color.value.count, 5);
  for (Art* moved : {&m.c1, &m.g1, &m.c2}) EXPECT_EQ(effectIndexOf(*moved), 4) << moved->name.text();
  for (Art* kept : {&m.p1, &m.p2, &m.own}) EXPECT_EQ(effectIndexOf(*kept), 1) << kept->name.text();
  EXPECT_EQ(m.to.model->flatParts.count, 6);
  EXPECT_EQ(m.c1.model, m.to.model.get());
}

TEST(PartLists, OwnPartsMoveNothing) {
  TwoModels m;
  m.to.model->skeleton.set({&m.own});
  // Both parts already belong to this model; only their order changes, so no colours are added and
  // no index shifts.
  m.from.model->skeleton.set({&m.p2, &m.p1});
  EXPECT_EQ(m.toColours->color.value.count, 3);
  EXPECT_EQ(m.fromColours->color.value.count, 2);
  EXPECT_EQ(effectIndexOf(m.c1), 1);
  ASSERT_EQ(m.from.model->flatParts.count, 5);
  EXPECT_EQ(m.from.model->flatParts[0], &m.p2);  // rebuilt in the new order
}

TEST(PartLists, ChildPartsArrivingUnderAPartMoveIntoItsModel) {
  TwoModels m;
  // The child list merges as the skeleton does: 3 + 2 colours, and the descendants go from 1 to 4.
  m.own.part.set({&m.p1});
  EXPECT_EQ(m.toColours->color.value.count, 5);
  EXPECT_EQ(effectIndexOf(m.c1), 4);
  EXPECT_EQ(effectIndexOf(m.g1), 4);
  EXPECT_EQ(effectIndexOf(m.p1), 1);
  EXPECT_EQ(m.p1.parentPart, &m.own);
}

TEST(PartLists, AppendsTakeOnlyTheirKindAndRebuild) {
  TwoModels m;
  // A Coordinate is neither a part nor a morpher, so all three lists must refuse it.
  Ptr<Node> notAPart = new Coordinate;
  m.to.model->skeleton.append(notAPart);
  m.own.part.append(notAPart);
  m.own.morpher.append(notAPart);
  EXPECT_EQ(m.to.model->skeleton.value.count, 1);
  EXPECT_EQ(m.own.part.value.count, 0);
  EXPECT_EQ(m.own.morpher.value.count, 0);

  ModelFixture other;
  Part& loose = other.addTop("loose", 2);
  m.own.part.append(&loose);
  EXPECT_EQ(m.to.model->flatParts.count, 2);
  EXPECT_EQ(loose.parentPart, &m.own);
  Ptr<Node> morpher = new MorpherNode;
  m.own.morpher.append(morpher);
  EXPECT_EQ(m.own.morpher.value.count, 1);

  Part& top = other.addTop("top", 1);
  // Resizing the value directly empties the list, so the count of 1 below comes from the append.
  other.model->skeleton.value.resize(0);
  other.model->skeleton.append(&top);
  EXPECT_EQ(other.model->flatParts.count, 1);
  Part& third = other.addTop("third", 1);
  // Dropping third from the skeleton leaves it reachable only as a child of top.
  other.model->skeleton.value.resize(1);
  top.appendChildPart(third);
  EXPECT_EQ(other.model->flatParts.count, 2);
}

TEST(PartLists, APartOutsideAModelRebuildsNothing) {
  ModelFixture parts;
  Ptr<Part> loose = new Part();
  Part& child = parts.addTop("child", 1);
  addColouredTriangle(child, 2);
  // loose has no model, so there is nothing to merge into: the child is listed but keeps its index
  // 2.
  loose->part.set({&child});
  loose->morpher.set({});
  EXPECT_EQ(loose->part.value.count, 1);
  EXPECT_EQ(child.model, nullptr);
  EXPECT_EQ(effectIndexOf(child), 2);
}

}  // namespace
