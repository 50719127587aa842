// A model whose build list records all seven kinds of edit, written to a model file, read back and
// replayed: every replay gives the same mesh, the ownership rules hold, and the file writes back the
// same. Corrupt edit lists are reported by the build cycle and leave the model usable.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/scene.h"
#include "core/version.h"
#include "edits/copy_part.h"
#include "model/build_cycle_report.h"
#include "platform/message_box.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "tests/edits/edit_fixture.h"

namespace {

// Every part's coordinates and triangles (owners by flat index), part by part in flat order.
std::string meshText(Quiltex& model) {
  std::string text;
  char number[64];
  for (Art* part : model.flatParts) {
    text += std::string(part->name.text()) + ":";
    for (const Vec3<float>& p : part->coord.value) {
      std::snprintf(number, sizeof number, " %.6f %.6f %.6f,", double(p.x), double(p.y), double(p.z));
      text += number;
    }
    text += "\n";
    for (const S_Triangle& t : part->triangles)
      for (const S_Corner& c : t.corners) {
        std::snprintf(number, sizeof number, " %d:%d:%d", c.owner->flatIndex, c.vertex, c.effectIndex);
        text += number;
      }
    text += "\n";
  }
  return text;
}

template <class T>
Ptr<T> made(std::vector<Ptr<Node>>& keep) {
  Ptr<T> node = new T();
  keep.push_back(node.get());
  return node;
}

class EditReplay : public EditFixture {
 protected:
  EditReplay() {
    previousSink = setMessageSink(&messages);
    previousScene = currentScene;
    currentScene = new Scene();
  }
  ~EditReplay() override {
    setMessageSink(previousSink);
    resetReaderState();
    currentScene = previousScene;
  }

  // body: a 3 x 3 patch over x in [0, 2] cut 4 x 4; arm, its child: the same over x in [2, 4]. Their
  // columns at x = 2 coincide.
  void buildFigure() {
    body = &addTop("body", 0);
    arm = &addChild(*body, "arm", 0);
    // One sloping surface across both: z = x y / 4.
    addStem(addPatch("bodyPatch", 3, 3, [](int c, int r) { return 0.25f * float(c * r); }), *body, 4, 4);
    NurbsPatch& armPatch =
        addPatch("armPatch", 3, 3, [](int c, int r) { return 0.25f * float((c + 2) * r); });
    for (Vec3<float>& p : armPatch.designPoint.value) p.x += 2;
    armPatch.weightPoints();
    addStem(armPatch, *arm, 4, 4);
  }

  void addEdits() {
    std::vector<Ptr<Node>> keep;
    Ptr<DelPoly> del = made<DelPoly>(keep);
    del->part.value = body;
    del->poly.value = M_<int>{0, 1};
    Ptr<DelSphere> sphere = made<DelSphere>(keep);
    sphere->part.value.append(arm);
    sphere->location.value = {4, 2, 1};
    sphere->radius.value = 0.3f;
    Ptr<DelPlane> plane = made<DelPlane>(keep);
    plane->part.value.append(body);
    plane->full.value = false;
    plane->negX.value = true;
    plane->location.value = {0.6f, 0, 0};
    Ptr<JoinVertex> join = made<JoinVertex>(keep);
    join->source.value = arm;
    join->part.value = body;
    join->in.value = true;
    Ptr<JoinCloseVertex> close = made<JoinCloseVertex>(keep);
    close->part.value.append(body);
    Ptr<TransferVertex> transfer = made<TransferVertex>(keep);
    transfer->source.value = body;
    transfer->dest.value = arm;
    transfer->numOf.value = 1;
    transfer->qty.value = 3;
    Ptr<TransferOwnership> ownership = made<TransferOwnership>(keep);
    ownership->source.value = arm;
    ownership->dest.value = M_<Ptr<Node>>{body, arm};
    ownership->numOf.value = M_<int>{1};
    ownership->qty.value = M_<int>{2};
    // The arm copied, mirrored, into a part of its own.
    Ptr<CopyPart> copy = made<CopyPart>(keep);
    copy->source.value.append(arm);
    copy->dest.value.append(&addChild(*body, "copy", 0));
    copy->mirrorX.value = true;
    for (Ptr<Node>& node : keep) model->build.value.append(node.get());
  }

  // The text a save writes for a scene holding the model: the scene node carries the program's
  // version, which tells the reader the file is of the current layout.
  static std::string modelText(Quiltex& model) {
    Ptr<Scene> scene = new Scene();
    scene->version.value = kProgramVersion;
    scene->children.value.append(&model);
    String text = "#VRML V2.0 utf8\n";
    scene->writeVrml(text, 0);
    return text.text();
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  Ptr<Scene> previousScene;
  Part* body = nullptr;
  Part* arm = nullptr;
};

// The text written to a model file and opened as the program opens a file: read, then brought into
// working order by the load pass, which rebuilds the model. None on a failure.
Ptr<Quiltex> loadModelText(const std::string& text) {
  char folder[] = "/tmp/quiltex_edits_XXXXXX";
  if (!mkdtemp(folder)) return nullptr;
  const std::string path = std::string(folder) + "/figure.qltx";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return nullptr;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  String error;
  const bool loaded = loadSceneFile(path.c_str(), error);
  std::remove(path.c_str());
  rmdir(folder);
  if (!loaded || !currentScene) return nullptr;
  for (Node* node : currentScene->children.value)
    if (auto* model = asModel(node)) return model;
  return nullptr;
}

TEST_F(EditReplay, AModelFileWithEveryEditReplaysToTheSameMeshAndWritesBackTheSame) {
  buildFigure();
  addEdits();
  prepare();
  model->runBuildCycle();
  ASSERT_TRUE(messages.requests().empty());
  const std::string firstMesh = meshText(*model);
  ASSERT_NE(body->triangles.count, 0);
  ASSERT_NE(arm->triangles.count, 0);
  const Art& copy = *model->flatParts[unsigned(model->flatParts.count - 1)];
  ASSERT_EQ(String(copy.name), String("copy"));
  EXPECT_NE(copy.triangles.count, 0);
  EXPECT_EQ(ownershipFaults(*model), "");
  const std::string written = modelText(*model);

  // Read back and replayed three times; then what it writes reads back and writes the same.
  std::string rewritten;
  {
    Ptr<Quiltex> loaded = loadModelText(written);
    ASSERT_TRUE(loaded);
    for (int replay = 0; replay < 3; ++replay) {
      SCOPED_TRACE(replay);
      loaded->runBuildCycle();
      EXPECT_TRUE(messages.requests().empty());
      EXPECT_EQ(meshText(*loaded), firstMesh);
      EXPECT_EQ(ownershipFaults(*loaded), "");
    }
    rewritten = modelText(*loaded);
  }
  Ptr<Quiltex> again = loadModelText(rewritten);
  ASSERT_TRUE(again);
  again->runBuildCycle();
  EXPECT_EQ(meshText(*again), firstMesh);
  EXPECT_EQ(modelText(*again), rewritten);
}

// ---------------------------------------------------------------------------
// Corrupt lists

// How a corrupt list shows: the build cycle's report, a debug-log line (the entries are passed
// over), or not at all (a part field's non-part entries are simply not parts).
enum class Shows { report, logLine, nothing };

struct CorruptCase {
  const char* what;
  Shows shows;
  void (*spoil)(M_<Ptr<Node>>& builds);
};

template <class T>
T& buildOf(M_<Ptr<Node>>& builds) {
  for (Node* node : builds)
    if (auto* build = dynamic_cast<T*>(node)) return *build;
  throw &builds;
}

class CorruptLists : public EditReplay, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptLists, AreReportedAndLeaveTheModelUsable) {
  buildFigure();
  addEdits();
  prepare();
  model->runBuildCycle();
  // Recorded lists replay as stored.
  buildOf<JoinVertex>(model->build.value).in.value = false;
  model->runBuildCycle();
  ASSERT_TRUE(messages.requests().empty());

  const size_t logLines = newLogLines().size();
  GetParam().spoil(model->build.value);
  model->runBuildCycle();
  const size_t reports = messages.requests().size();
  EXPECT_EQ(reports != 0, GetParam().shows == Shows::report);
  EXPECT_EQ(newLogLines().size() > logLines, GetParam().shows != Shows::nothing);
  EXPECT_EQ(ownershipFaults(*model), "");  // what ran before the fault kept the rules

  // The list mended, the model replays as before.
  model->build.value.resize(2);  // the patches stay
  addEdits();
  model->runBuildCycle();
  EXPECT_EQ(messages.requests().size(), reports);
  EXPECT_EQ(ownershipFaults(*model), "");
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, CorruptLists,
    ::testing::Values(
        CorruptCase{"poly past the end", Shows::logLine,
                    [](M_<Ptr<Node>>& b) { buildOf<DelPoly>(b).poly.value.append(1 << 30); }},
        CorruptCase{"negative poly", Shows::logLine,
                    [](M_<Ptr<Node>>& b) { buildOf<DelPoly>(b).poly.value.append(-3); }},
        CorruptCase{"a join corner past every part", Shows::report,
                    [](M_<Ptr<Node>>& b) { buildOf<JoinVertex>(b).srcCoord.value.append(100000); }},
        CorruptCase{"a join corner before every part", Shows::report,
                    [](M_<Ptr<Node>>& b) { buildOf<JoinVertex>(b).dstCoord.value.data[0] = -100000; }},
        CorruptCase{"a shorter destination list", Shows::report,
                    [](M_<Ptr<Node>>& b) {
                      M_<int>& list = buildOf<JoinVertex>(b).dstCoord.value;
                      ASSERT_GE(list.count, 2);
                      list.resize(list.count - 1);
                    }},
        CorruptCase{"a join into a joined vertex", Shows::report,
                    [](M_<Ptr<Node>>& b) {
                      JoinVertex& join = buildOf<JoinVertex>(b);
                      join.source.value.release();
                      join.srcCoord.value = M_<int>{0, 1};
                      join.dstCoord.value = M_<int>{1, 2};
                    }},
        CorruptCase{"negative transfer counts", Shows::logLine,
                    [](M_<Ptr<Node>>& b) {
                      buildOf<TransferVertex>(b).qty.value = -7;
                      buildOf<TransferOwnership>(b).numOf.value = M_<int>{-2, -9};
                      buildOf<TransferOwnership>(b).qty.value = M_<int>{-1, -1};
                    }},
        CorruptCase{"huge transfer counts", Shows::nothing,
                    [](M_<Ptr<Node>>& b) {
                      buildOf<TransferVertex>(b).fromVertex.value = 1 << 30;
                      buildOf<TransferVertex>(b).qty.value = 1 << 30;
                    }},
        CorruptCase{"non-parts in part fields", Shows::nothing,
                    [](M_<Ptr<Node>>& b) {
                      buildOf<DelPoly>(b).part.value = new Quiltex();
                      buildOf<DelPlane>(b).part.value.append(new Quiltex());
                      buildOf<TransferOwnership>(b).dest.value.append(new Quiltex());
                      buildOf<JoinCloseVertex>(b).source.value.append(new Quiltex());
                    }}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
      return name;
    });

}  // namespace
