/*
 * Changes the length of node groups the way the user's length arrows do, through
 * changeGroupLength, where 1 inserts and 0 removes. Curve points follow a rule of their own that
 * keeps the two ends, while other groups simply grow. Node types must be registered before any
 * node is made, so each test does that if no earlier one has.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/node_type_registry.h"
#include "media/sound_nodes.h"
#include "ui/element_selectors.h"

namespace {

struct CurveCase {
  const char* what;
  std::function<Ptr<Node>()> make;
  const char* pointsName;
};

// Also hands back the field's position through index. Without a match it returns null and leaves
// index at fieldCount, so callers must check the pointer before using the index.
Field* fieldNamed(Node& node, const char* name, int& index) {
  for (index = 0; index < node.fieldCount(); ++index)
    if (node.propertiesAt(index).name == name) return node.field(index);
  return nullptr;
}

TEST(SoundElementOperations, TheLengthArrowsInsertAndRemoveCurvePoints) {
  if (builtInTypeCount == 0) registerNodeTypes();
  const CurveCase cases[] = {
      {"oscillator notes", [] { return Ptr<Node>(new Oscillator); }, "note"},
      {"harmonic points", [] { return Ptr<Node>(new Harmonic); }, "point"},
      {"chord spectrum", [] { return Ptr<Node>(new Chords); }, "spectrum"},
  };
  for (const CurveCase& c : cases) {
    Ptr<Node> node = c.make();
    int first = 0;
    Field* points = fieldNamed(*node, c.pointsName, first);
    ASSERT_TRUE(points) << c.what;
    const int before = points->length();
    changeGroupLength(*node, first, 1);
    EXPECT_EQ(points->length(), before + 1) << c.what;
    EXPECT_EQ(node->fieldInt(node->propertiesAt(first).group), 1) << c.what << ": the new point is current";
    // Two removals are asked for but only one can succeed: a harmonic's points go from 2 to 3 by
    // the insertion, back to 2, and then stay there.
    changeGroupLength(*node, first, 0);
    changeGroupLength(*node, first, 0);
    EXPECT_EQ(points->length(), 2) << c.what << ": the two end points stay";
  }
}

TEST(SoundElementOperations, OtherGroupsGrowByThePlainRules) {
  if (builtInTypeCount == 0) registerNodeTypes();
  Ptr<Harmonic> harmonic = new Harmonic;
  const int multiply = harmonic->fieldIndex(&harmonic->multiply);
  changeGroupLength(*harmonic, multiply, 1);
  EXPECT_EQ(harmonic->multiply.value.count, 2);
  // Growing the multipliers must not touch the curve points, which belong to another group.
  EXPECT_EQ(harmonic->point.value.count, 2);
}

}  // namespace
