/*
 * Runs the commands that turn a frequency track file into triangles of the selected part and that
 * jitter the part's depth. Both find their part through the selected scene-tree row, so the
 * fixture swaps in its own scene, rows and settings and puts the old ones back afterwards. The
 * import takes its file name from the settings and reports trouble through the message sink, which
 * the tests read to tell a refused file from a valid but empty one.
 */
#include "media/sound_analysis_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/random15.h"
#include "core/scene.h"
#include "nodes/settings.h"
#include "platform/message_box.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/wave_fixture.h"

namespace {

// A model of one part whose ColorEffect holds 2 colours, listed as the selected scene-tree row,
// and the settings naming "tracks.txt" in a temporary folder.
class SoundAnalysisCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    previousScene = currentScene;
    previousRows = sceneTreeRows;
    previousSettings = settingsNode;
    previousSink = setMessageSink(&messages);
    currentScene = new Scene();
    settingsNode = new Settings;
    // A relative name: it resolves in the temporary folder only because inFolder has already made
    // that the working folder.
    settingsNode->frequencyTrackFile.value = "tracks.txt";
    SceneTreeListItem row;
    row.node = model.part.get();
    sceneTreeRows.resize(0);
    sceneTreeRows.append(row);
    currentScene->selLine.value = 0;
    // Three starting vertices let the tests tell a part that was kept (3) from one that was
    // cleared (0) or replaced.
    model.part->coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  }
  void TearDown() override {
    setMessageSink(previousSink);
    settingsNode = previousSettings;
    sceneTreeRows = previousRows;
    currentScene = previousScene;
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // import opens the file.
  static void writeTracks(const char* text) { std::ofstream("tracks.txt") << text; }

  InTempFolder inFolder;
  ModelWithPart model{2};
  RecordingMessageSink messages;

 private:
  Ptr<Scene> previousScene;
  M_<SceneTreeListItem> previousRows;
  Ptr<Settings> previousSettings;
  MessageSink* previousSink = nullptr;
};

}  // namespace

// Every point record of every track becomes a triangle of radius 0.008 flat in x and z around
// (time, gain, -frequency / 10000), its colour entries after those the effect held.
TEST_F(SoundAnalysisCommands, AltWImportsEveryTrackPointAsATriangle) {
  // After the TRACKS line each track starts with its number and its point count, followed by time,
  // frequency and gain for each point. One point plus two makes three triangles. Commas, line
  // breaks and a trailing # comment are all accepted between the numbers.
  writeTracks(
      "frequency tracks\n# of a voice\ntracks 2 and more words\nTRACKS\n"
      "0 1 0 0  1, 2200, 0.5\n"
      "1 2 0 0  0.25 440 1  # a comment\n  0.5 880 0.75\n");
  loadArtFromTextFile();
  EXPECT_TRUE(messages.requests().empty());
  Art& part = *model.part;
  ASSERT_EQ(part.coord.value.count, 9);
  ASSERT_EQ(part.triangles.count, 3);
  const M_<Vec3<float>>& v = part.coord.value;
  // The corners sit at -r, +r/2 and +r/2 in x, and at 0 and ±r·√3/2 in z. With r = 0.008 that is
  // -0.008, 0.004 and ±0.006928, which add up to zero around the point.
  EXPECT_FLOAT_EQ(v.data[0].x, 1 - 0.008f);
  EXPECT_FLOAT_EQ(v.data[1].x, 1.004f);
  EXPECT_FLOAT_EQ(v.data[2].x, 1.004f);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v.data[k].y, 0.5f);
  EXPECT_FLOAT_EQ(v.data[0].z, -0.22f);
  EXPECT_FLOAT_EQ(v.data[1].z, -0.22f + 0.006928203f);
  EXPECT_FLOAT_EQ(v.data[2].z, -0.22f - 0.006928203f);
  EXPECT_FLOAT_EQ((v.data[0].x + v.data[1].x + v.data[2].x) / 3, 1) << "centred on the point";
  // Vertex 6 opens the third triangle, whose frequency 880 gives z = -0.088.
  EXPECT_FLOAT_EQ(v.data[6].z, -0.088f);
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 3; ++k) {
      const S_Corner& corner = part.triangles.data[t].corners[k];
      EXPECT_EQ(corner.owner, &part);
      EXPECT_EQ(corner.vertex, 3 * t + k);
      // The effect already held 2 colours, so triangle 1, corner 0 uses vertex 3 but colour entry
      // 5.
      EXPECT_EQ(corner.effectIndex, 3 * t + k + 2);
    }
  EXPECT_EQ(model.colours->color.value.count, 2 + 9) << "every corner's colour entry exists";
}

// A file naming no track clears the part; a missing, cut-off or unnamed file keeps it and says why.
TEST_F(SoundAnalysisCommands, AltWKeepsThePartWhenTheFileCannotBeUsed) {
  // A null file means nothing is written for that case. The second case promises 3 points, which
  // need 9 numbers, but holds 6; in the third, 1e999 is beyond the range of a double.
  struct Case {
    const char* file;
    const char* setting;
    const char* message;
  } cases[] = {
      {nullptr, "missing.txt", "missing.txt was not imported: cannot be opened"},
      {"a\nb\ntracks 1\nTRACKS\n0 3 0 0 1 2 3 4 5 6\n", "tracks.txt",
       "tracks.txt was not imported: the file ends before the tracks it names"},
      {"a\nb\ntracks 1\nTRACKS\n0 1 0 0 1 1e999 3\n", "tracks.txt",
       "tracks.txt was not imported: it holds a number that is not finite"},
      {nullptr, "", "No frequency tracks were imported: the setting frequencyTrackFile names no file"},
  };
  for (const Case& c : cases) {
    if (c.file) writeTracks(c.file);
    settingsNode->frequencyTrackFile.value = c.setting;
    // The sink keeps the messages of earlier cases, so each case compares against the count just
    // before its own import.
    const std::size_t before = messages.requests().size();
    loadArtFromTextFile();
    ASSERT_EQ(messages.requests().size(), before + 1) << c.setting;
    EXPECT_NE(messages.requests().back().text.find(c.message), std::string::npos)
        << messages.requests().back().text;
    EXPECT_EQ(model.part->coord.value.count, 3) << c.message;
  }
  // Zero tracks is a valid file, so here the part really is emptied.
  writeTracks("a\nb\ntracks 0\nTRACKS\n");
  settingsNode->frequencyTrackFile.value = "tracks.txt";
  loadArtFromTextFile();
  EXPECT_EQ(model.part->coord.value.count, 0);
  EXPECT_EQ(model.part->triangles.count, 0);
}

// Alt T moves every vertex in z only, by less than 0.01 either way, from the program's generator.
TEST_F(SoundAnalysisCommands, AltTJittersDepthWithinRange) {
  M_<Vec3<float>> many;
  for (int i = 0; i < 2000; ++i) many.append(Vec3<float>{float(i), 1, 0});
  model.part->coord.value = many;
  // A fixed seed makes the run repeatable. With 2000 draws, values in the outer twentieth at both
  // ends are all but certain, which is what the -0.009 and 0.009 checks rely on.
  seedRandom15(7);
  jitterArtZ();
  // Both start beyond the opposite end of the jitter range, so the first vertex replaces them.
  float low = 1, high = -1;
  for (int i = 0; i < many.count; ++i) {
    const Vec3<float> moved = model.part->coord.value.data[i];
    EXPECT_EQ(moved.x, float(i));
    EXPECT_EQ(moved.y, 1);
    low = std::min(low, moved.z);
    high = std::max(high, moved.z);
  }
  // The range is half open: -0.01 itself may occur, +0.01 may not.
  EXPECT_GE(low, -0.01f);
  EXPECT_LT(high, 0.01f);
  EXPECT_LT(low, -0.009f);
  EXPECT_GT(high, 0.009f);

  // The selected row now holds a scene instead of a part; both commands must then leave the old
  // part alone and stay silent.
  sceneTreeRows.edit(0).node = new Scene();
  const M_<Vec3<float>> kept = model.part->coord.value;
  jitterArtZ();
  loadArtFromTextFile();
  EXPECT_EQ(model.part->coord.value, kept) << "no part selected: nothing happens";
  EXPECT_TRUE(messages.requests().empty());
}
