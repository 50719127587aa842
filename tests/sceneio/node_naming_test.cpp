// Names for new, copied and paired nodes against the scene tree's rows, and the DEF table of a read.

#include "sceneio/node_naming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "nodes/grouping.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/read_node.h"
#include "sceneio/reader_context.h"

namespace {

// The rows and the DEF table these tests fill are global, so the fixture clears both when a test
// ends; a name left behind would push the next test's numbers up.
class NodeNaming : public ::testing::Test {
 protected:
  NodeNaming() {
    // Registration lasts for the whole process while the fixture is made anew for each test, so it
    // is skipped once types are present.
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  ~NodeNaming() override {
    // Storage is released rather than the list shortened, because a shortened list keeps its
    // entries referenced.
    sceneTreeRows.releaseStorage();
    resetReaderState();
  }

  // A row for the node; a second row of the same node stands for a USE.
  void list(Node* node) {
    SceneTreeListItem row;
    row.node = node;
    sceneTreeRows.append(row);
  }
  // The pointer stays valid after the local Ptr is gone because the row holds the node; it must
  // not be used once the rows are released.
  Node* listNamed(const char* name) {
    Ptr<Transform> node = new Transform();
    node->name = name;
    list(node.get());
    return node.get();
  }
  // Nodes named as given, each listed once; the tested node keeps the names of earlier rows.
  void listAll(const std::vector<const char*>& names) {
    for (const char* name : names) listNamed(name);
  }
};

TEST_F(NodeNaming, NewNodesTakeTheirTypeNameWithTheFirstFreeNumber) {
  Ptr<Transform> node = new Transform();
  nameNewNodeUniquely(*node);
  EXPECT_STREQ(node->name.text(), "transform1") << "type name with a lower-case first letter";
  listAll({"transform1", "transform3", "transform02", "transform"});
  nameNewNodeUniquely(*node);
  EXPECT_STREQ(node->name.text(), "transform2") << "the gap is filled; 02 and the bare stem are no numbers";
  // Listing the node makes its new name count. With 1, 2 and 3 now in the rows, the next free
  // number is 4.
  list(node.get());
  Ptr<Transform> next = new Transform();
  nameNewNodeUniquely(*next);
  EXPECT_STREQ(next->name.text(), "transform4");
}

// The number is added to the whole name and a trailing digit is not counted up: a taken "patch3"
// becomes "patch30", not "patch4". Names that differ in case do not clash, and an empty name that
// is taken becomes "0".
TEST_F(NodeNaming, TakenNamesGetTheFirstFreeNumberFromZero) {
  struct Case {
    std::vector<const char*> others;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {{"arm", "leg"}, "patch", "patch"},
      {{"patch"}, "patch", "patch0"},
      {{"patch", "patch0", "patch2"}, "patch", "patch1"},
      {{"patch3"}, "patch3", "patch30"},
      {{"Patch"}, "patch", "patch"},
      {{""}, "", "0"},
  };
  for (const Case& c : cases) {
    listAll(c.others);
    Ptr<Transform> node = new Transform();
    node->name = c.name;
    // The tested node is in the rows too, so its own row must not make its name count as taken.
    list(node.get());
    // The expected answer comes from the case itself: a name counts as taken exactly when the case
    // expects it to change.
    EXPECT_TRUE(nameTakenInTree(*node) == (std::string(c.name) != c.expected)) << c.name;
    makeNodeNameUnique(*node);
    EXPECT_STREQ(node->name.text(), c.expected) << c.name;
    // Without this the "patch" rows of earlier cases would still be there when the "Patch" case
    // expects "patch" to be free.
    sceneTreeRows.releaseStorage();
  }
}

// A clash needs another node with the name; two rows of one node are still one node.
TEST_F(NodeNaming, ANodeListedSeveralTimesDoesNotCollideWithItself) {
  Node* node = listNamed("arm");
  list(node);
  EXPECT_FALSE(nameTakenInTree(*node));
  makeNodeNameUnique(*node);
  EXPECT_STREQ(node->name.text(), "arm");
}

// Names match here when both begin with l or r and the rest is equal. No underscore is needed, so
// "ramp" meets "lamp", while "x_patch" meets nothing though its rest equals that of "l_patch".
TEST_F(NodeNaming, MirrorNamesCountForMirrorNamesOnly) {
  listAll({"l_patch", "lamp"});
  Ptr<Transform> node = new Transform();
  const std::pair<const char*, bool> cases[] = {
      {"r_patch", true}, {"l_patch", true}, {"ramp", true}, {"x_patch", false}, {"", false}};
  for (auto [name, taken] : cases) {
    node->name = name;
    EXPECT_EQ(mirrorNameTaken(*node), taken) << name;
  }
  node->name = "r_patch";
  makeMirrorNameUnique(*node);
  EXPECT_STREQ(node->name.text(), "r_patch0");
}

// The source is made unique first and the twin's name is then derived from it. With "l_patch"
// listed, "r_patch" becomes "r_patch0" and its twin "l_patch0". A leading r turns into l; the
// other first letters tried here, l and p, turn into r.
TEST_F(NodeNaming, LinkedPatchesArePartnersAndTheTwinIsNamedAfterTheSource) {
  listNamed("l_patch");
  struct Case {
    const char* source;
    const char* sourceAfter;
    const char* twin;
  };
  const Case cases[] = {
      {"r_patch", "r_patch0", "l_patch0"}, {"l_cap", "l_cap", "r_cap"}, {"patch", "patch", "ratch"}};
  for (const Case& c : cases) {
    Ptr<NurbsPatch> source = new NurbsPatch(), twin = new NurbsPatch();
    source->name = c.source;
    // The twin is the first argument and the source the second; swapping them would name the wrong
    // patch.
    linkMirrorPatches(*twin, *source);
    EXPECT_EQ(source->mirrorPartner, twin.get());
    EXPECT_EQ(twin->mirrorPartner, source.get());
    EXPECT_STREQ(source->name.text(), c.sourceAfter);
    EXPECT_STREQ(twin->name.text(), c.twin);
  }
}

// The source gets its type name with number 1, then the twin swaps the first letter for r, which
// gives "rurbsPatch1".
TEST_F(NodeNaming, AnUnnamedSourceIsNamedBeforeItsTwin) {
  Ptr<NurbsPatch> source = new NurbsPatch(), twin = new NurbsPatch();
  linkMirrorPatches(*twin, *source);
  EXPECT_STREQ(source->name.text(), "nurbsPatch1");
  EXPECT_STREQ(twin->name.text(), "rurbsPatch1");
  EXPECT_EQ(twin->mirrorPartner, source.get());
}

TEST_F(NodeNaming, RegisteredNodesAreUniqueInTheDefTableAndListedOnce) {
  ReaderContext& table = reader();
  Ptr<Transform> first = new Transform(), unnamed = new Transform(), clash = new Transform();
  first->name = "hip";
  registerNodeNameUnique(*first);
  registerNodeNameUnique(*unnamed);
  EXPECT_EQ(unnamed->name.length(), 0) << "an unnamed node is listed without a name";
  clash->name = "hip";
  EXPECT_TRUE(nameTakenInDefList(*clash));
  registerNodeNameUnique(*clash);
  // The second call finds the node under its own name "hip0"; it must neither rename it to "hip00"
  // nor add a fourth entry to nodesRead.
  registerNodeNameUnique(*clash);
  EXPECT_STREQ(clash->name.text(), "hip0");
  ASSERT_EQ(table.nodesRead.count, 3) << "a node already listed is not listed again";
  // find answers null for an absent name, so both are checked before they are dereferenced below.
  ASSERT_TRUE(table.defNames.find("hip0") && table.defNames.find("hip"));
  EXPECT_EQ(*table.defNames.find("hip0"), clash.get());
  EXPECT_EQ(*table.defNames.find("hip"), first.get());
}

}  // namespace
