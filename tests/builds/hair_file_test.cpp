// Hair in model files: attachments read from both forms reach their locks and strands, the build
// puts attached points on their locks and tubes the strands, and a save writes global indices while
// memory keeps local ones.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "builds/hair.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "tests/core/vector_checks.h"
#include "tests/sceneio/scene_files.h"

namespace {

// Two flat 3 x 3 locks, the sub-lock one unit above its parent: a lock's point at (u, v) is
// (2u, 2v, z). Strand s0 has 3 points (global 0..2), s1 has 4 (global 3..6).
const char* const kStrands =
    "strand [\n"
    "DEF s0 Strand { point [0 0 0, 0 1 0, 0 2 0] }\n"
    "DEF s1 Strand { point [1 0 0, 1 1 0, 1 2 0, 1 3 0] }\n"
    "]\n";

// The points go row by row, x fastest. With order 3 knots, even spacing and weights of 1 the
// surface is a plain linear map, which gives the expected positions by hand. The inner text goes
// before the closing brace, so a child lock nests in its parent.
std::string lockText(const char* name, float z, const std::string& attachments, const std::string& inner) {
  std::string points;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      points += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + ", ";
  return std::string("DEF ") + name + " Lock { point [" + points + "] weight [1 1 1 1 1 1 1 1 1]\n" +
         "uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1] dim 3 3 uJoinEnds FALSE " + attachments + inner + " }\n";
}

// Attachments can enter at three places: on the hair for the older form, or on either lock for the
// current one. The skeleton comes before the build because USE needs Scalp to be defined already.
std::string hairModel(const std::string& hairFields, const std::string& topAttachments,
                      const std::string& subAttachments) {
  return std::string("#VRML V2.0 utf8\nDEF Head Quiltex {\nversion 3.007\nbnspe FALSE\n") +
         "skeleton [ DEF Scalp Part {} ]\nbuild [\nDEF Hairdo Hair {\nradius .01\n" + hairFields +
         "part USE Scalp\n" + kStrands + "lock [\n" +
         lockText("top", 0, topAttachments, " lock [ " + lockText("sub", 1, subAttachments, "") + "]") +
         "]\n}\n]\n}\n";
}

// Indices in the text count through all strands: 1 is point 1 of s0, while 5 and 6 are points 2
// and 3 of s1. In the older form beginIndex and numOfHoles cut the hair's lists into runs, entries
// 0 and 1 for the first lock and entry 2 for the second.
const std::string kCurrentForm = hairModel("", "hole [.5 .5, .25 .75] scpi [1 5]", "hole [.1 .1] scpi [6]");
const std::string kOlderForm =
    hairModel("hole [.5 .5, .25 .75, .1 .1] scpi [1 5 6] beginIndex [0 2] numOfHoles [2 1]\n", "", "");

class HairFiles : public SceneFiles {
 protected:
  static Hair& hairOf(Quiltex& model) {
    // The cast gives null for another node type; throwing then ends the test as a failure instead
    // of reading through a null pointer.
    auto* hair = dynamic_cast<Hair*>(model.build.value[0u].get());
    if (!hair) throw 0;
    return *hair;
  }
  static Strand& strandNamed(Hair& hair, int i) { return *hair.strandAt(i); }
};

TEST_F(HairFiles, BothFormsHandTheSameAttachmentsToTheLocksWithLocalIndices) {
  for (const std::string* text : {&kCurrentForm, &kOlderForm}) {
    SCOPED_TRACE(text == &kCurrentForm ? "current form" : "older form");
    Hair& hair = hairOf(loadModel(*text));
    // The flat list holds a parent before its child, so top is 0 and sub is 1.
    ASSERT_EQ(hair.flatLocks.count, 2);
    Lock& top = *hair.flatLocks[0u];
    Lock& sub = *hair.flatLocks[1u];
    EXPECT_EQ(top.name, String("top"));
    EXPECT_EQ(sub.flatIndex, 1);
    Strand& s0 = strandNamed(hair, 0);
    Strand& s1 = strandNamed(hair, 1);
    EXPECT_EQ(s1.baseIndex, 3);
    EXPECT_EQ(hair.strands.value, 2);
    ASSERT_EQ(top.strands.count, 2);
    EXPECT_EQ(top.strands[0u].get(), &s0);
    EXPECT_EQ(top.strands[1u].get(), &s1);
    // Local index is global index minus the strand's baseIndex: 1 - 0 = 1 and 5 - 3 = 2; for the
    // sub-lock 6 - 3 = 3.
    EXPECT_EQ(top.scpi.value, (M_<int>{1, 2}));
    ASSERT_EQ(sub.strands.count, 1);
    EXPECT_EQ(sub.strands[0u].get(), &s1);
    EXPECT_EQ(sub.scpi.value, (M_<int>{3}));
    EXPECT_EQ(hair.scpi.value.count, 0) << "the older form is emptied once handed on";
  }
}

TEST_F(HairFiles, TheBuildPutsAttachedPointsOnTheirLocksAndTubesEveryStrand) {
  Quiltex& model = loadModel(kCurrentForm);
  model.runBuildCycle();
  Hair& hair = hairOf(model);
  // Each expected position is (2u, 2v, z) of the hole: (.5, .5) gives (1, 1), (.25, .75) gives
  // (.5, 1.5), and (.1, .1) on the sub-lock gives (.2, .2) at height 1.
  expectNear(strandNamed(hair, 0).point.value[1u], {1, 1, 0});
  expectNear(strandNamed(hair, 1).point.value[2u], {0.5f, 1.5f, 0});
  expectNear(strandNamed(hair, 1).point.value[3u], {0.2f, 0.2f, 1});
  // The model's shared points of the attached strand points moved with them.
  for (auto [strand, point] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 3}}) {
    const Strand& s = strandNamed(hair, strand);
    // Stops the test before cpIndex is read past its end on the next line.
    ASSERT_LT(point, s.cpIndex.value.count);
    expectNear(model.cp.value[unsigned(s.cpIndex.value[unsigned(point)])], s.point.value[unsigned(point)]);
  }
  Art& scalp = *model.flatParts[0u];
  EXPECT_GT(scalp.coord.value.count, 0);
  EXPECT_GT(scalp.triangles.count, 0);
}

TEST_F(HairFiles, ASaveWritesGlobalIndicesKeepsLocalOnesAndReadsBackTheSame) {
  // Starting from the older form shows that a save writes the lists on the locks; a list of one
  // value is written without brackets.
  Hair& hair = hairOf(loadModel(kOlderForm));
  const std::string first = savedScene();
  EXPECT_NE(first.find("scpi [1 5]"), std::string::npos) << first;
  EXPECT_NE(first.find("scpi 6"), std::string::npos) << first;
  EXPECT_EQ(first.find("scpi [1 5 6]"), std::string::npos) << "the hair's own list was handed on";
  EXPECT_EQ(hair.flatLocks[0u]->scpi.value, (M_<int>{1, 2}));

  Hair& again = hairOf(loadModel(first));
  ASSERT_EQ(again.flatLocks.count, 2);
  EXPECT_EQ(again.flatLocks[1u]->strands[0u].get(), again.strandAt(1));
  EXPECT_EQ(again.flatLocks[1u]->scpi.value, (M_<int>{3}));
  // A second round trip must give the same text, which fails if a save or a load shifts the
  // indices once too often.
  EXPECT_EQ(savedScene(), first);
}

TEST_F(HairFiles, BadIndicesAndStrangeStrandEntriesAreDroppedNotKept) {
  const std::string text =
      hairModel("", "hole [.5 .5, .25 .75, .3 .3] scpi [1 99 -1]", "hole [.1 .1] scpi [6]");
  std::string withStranger = text;
  // The 9 is the length of the searched text with its line break, so the foreign node becomes the
  // first entry of the strand list.
  withStranger.replace(withStranger.find("strand [\n") + 9, 0, "Group {}\n");
  Hair& hair = hairOf(loadModel(withStranger));
  ASSERT_EQ(hair.strand.value.count, 2);
  for (const Ptr<Node>& entry : hair.strand.value) EXPECT_NE(dynamic_cast<Strand*>(entry.get()), nullptr);
  Lock& top = *hair.flatLocks[0u];
  // The strands have 7 points in all, so 99 and -1 name none. Their holes go with them, as hole
  // and scpi pair up by index.
  EXPECT_EQ(top.scpi.value, (M_<int>{1}));
  EXPECT_EQ(top.hole.value.count, 1);
  EXPECT_EQ(top.strands.count, 1);
}

}  // namespace
