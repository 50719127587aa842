/*
 * Saves a small routed scene as a model file and reads it back, checking the text, packing, number
 * precision and error reports. The fixture loads the scene into the program's current scene;
 * saveModelFile takes only a path, so what it writes depends on that loaded scene and on
 * settingsNode. The precision it sets is global and outlasts the save. The remaining tests cover
 * splitting paths, finding a free numbered name, and which failed reads are logged.
 */
#include "app/model_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/debug_log.h"
#include "model/quiltex.h"
#include "platform/folders.h"
#include "sceneio/file_text.h"
#include "sceneio/load_scene.h"
#include "tests/app/shell_folders.h"
#include "tests/platform/file_size_limit.h"

namespace {

// The long decimals give the rounding test something to cut, and the last route names
// set_translation, which a save writes as translation.
constexpr const char* kRoutedScene =
    "#VRML V2.0 utf8\n"
    "DEF Clock TimeSensor { loop TRUE cycleInterval 4 }\n"
    "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 0 2.123456 0] }\n"
    "DEF Head Transform { translation 0.5 1.23456789 0 }\n"
    "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
    "ROUTE Path.value_changed TO Head.set_translation\n";

// Reads the raw bytes, so a packed file stays packed here, unlike with readWholeFile. A file that
// can't be opened gives an empty string.
std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ModelFiles : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    settingsNode = new Settings;
    documents.write("routed.wrl", kRoutedScene);
    String error;
    // Loading makes this the scene that the later saves write.
    ASSERT_TRUE(loadSceneFile((documents / "routed.wrl").c_str(), error)) << error.text();
  }
};

}  // namespace

TEST_F(ModelFiles, SavedModelsHaveTheHeaderVersionAndRoutesCompressedOrPlain) {
  for (bool compressed : {true, false}) {
    settingsNode->saveGZipped.value = compressed;
    const std::string path = documents / (compressed ? "packed.qltx" : "plain.qltx");
    ASSERT_TRUE(saveModelFile(path.c_str()));
    const std::string bytes = fileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    // 1f 8b are the two bytes that open gzip data; the size check above keeps both reads in range.
    EXPECT_EQ(bytes[0] == '\x1f' && bytes[1] == '\x8b', compressed);
    // readWholeFile unpacks gzip data, so the same text checks serve both passes.
    const std::string text = readWholeFile(String(path.c_str())).text();
    if (!compressed) {
      EXPECT_EQ(text, bytes);
    }
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(text.rfind("#VRML V2.0 utf8\n", 0), 0u);
    EXPECT_NE(text.find("version 3.007"), std::string::npos);
    EXPECT_NE(text.find("ROUTE Clock.fraction_changed TO Path.set_fraction"), std::string::npos);
    EXPECT_NE(text.find("ROUTE Path.value_changed TO Head.translation"), std::string::npos) << text;
    String error;
    ASSERT_TRUE(loadSceneFile(path.c_str(), error)) << error.text();
  }
  EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ModelFiles, RoundCoordsSaveSetsThePrecisionOfThisAndLaterText) {
  settingsNode->saveGZipped.value = false;
  // The fraction is dropped, not rounded: 3.7 gives 3 digits, so 1.23456789 is saved as 1.235
  // where 4 digits would give 1.2346.
  settingsNode->roundCoordsSave.value = 3.7f;
  ASSERT_TRUE(saveModelFile((documents / "three.qltx").c_str()));
  EXPECT_NE(fileBytes(documents / "three.qltx").find("translation .5 1.235 0"), std::string::npos);
  EXPECT_EQ(g_numberPrecision, 3);
  // No save is involved here: turning any float into text now follows the precision the last save
  // set.
  EXPECT_STREQ(String(2.123456f).text(), "2.123");
  // 25 is held to the upper limit of 9.
  settingsNode->roundCoordsSave.value = 25;  // one digit at most
  ASSERT_TRUE(saveModelFile((documents / "nine.qltx").c_str()));
  EXPECT_EQ(g_numberPrecision, 9);
}

TEST_F(ModelFiles, AFailedSaveShowsTheErrorAnswersFalseAndKeepsTheOldFile) {
  documents.write("old.qltx", "the old model");
  {
    // The limit ends with this block, so the two saves after it fail because of their folders and
    // not their size.
    FileSizeLimit limit(64);
    EXPECT_FALSE(saveModelFile((documents / "old.qltx").c_str()));
  }
  EXPECT_FALSE(saveModelFile((documents / "missing folder/new.qltx").c_str()));
  EXPECT_FALSE(saveModelFile("/proc/new.qltx")) << "a folder nobody may write to";
  EXPECT_EQ(fileBytes(documents / "old.qltx"), "the old model");
  EXPECT_EQ(listFolder(documents.path(), ".old*").size(), 0u) << "no temporary file is left";
  // One message for each failed save; the first belongs to the save cut off by the size limit.
  ASSERT_EQ(messages.requests().size(), 3u);
  const MessageRequest& shown = messages.requests()[0];
  EXPECT_EQ(shown.caption, "message from Ormund's code");
  EXPECT_EQ(shown.style, unsigned(messageOk | messageIconInformation));
  EXPECT_EQ(shown.text.rfind("*ERROR*\nFailed to save file!!!!\n", 0), 0u);
  EXPECT_NE(shown.text.find(std::string("located in:\n") + g_dataFolders.data.text()), std::string::npos);
}

// A model whose triangles name a colour its effect does not have is not saved: the old file stays
// and the log says why.
TEST_F(ModelFiles, AModelWithABadColourIndexIsNotSaved) {
  documents.write("model.qltx",
                  "#VRML V2.0 utf8\nQuiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
                  "skeleton ImmediatePart { color [ 1 0 0 0 1 0 0 0 1] coord [0 0 0, 1 0 0, 0 1 0] } }\n");
  String error;
  ASSERT_TRUE(loadSceneFile((documents / "model.qltx").c_str(), error)) << error.text();
  Quiltex* model = asModel(currentScene->children.value[0u]);
  ASSERT_NE(model, nullptr);
  // The three colours have indices 0 to 2, so 3 is the first one past the end.
  model->flatParts[0u]->triangles[0u].corners[1].effectIndex = 3;
  // The count before the save is also the index of the first line the save logs.
  const int logStart = debugLogLines().count;
  EXPECT_FALSE(saveModelFile((documents / "model.qltx").c_str()));
  EXPECT_EQ(fileBytes(documents / "model.qltx").rfind("#VRML V2.0 utf8\nQuiltex { coordIndex [0 1 2]", 0),
            0u);
  ASSERT_GT(debugLogLines().count, logStart);
  EXPECT_NE(
      std::string(debugLogLines()[unsigned(logStart)].text()).find("entry 3 is not one of the 3 entries"),
      std::string::npos)
      << debugLogLines()[unsigned(logStart)].text();
}

TEST(ModelFilePaths, SplitPathGivesFolderNameAndExtension) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  };
  // Only a dot after the last slash or backslash starts an extension, and the last such dot
  // counts: "m.d/house" has none, "house.tar.gz" has ".gz". A drive letter stays in the folder.
  const Case cases[] = {
      {"/m/house.qltx", "/m/", "house", ".qltx"},
      {"m.d/house", "m.d/", "house", ""},
      {"house.tar.gz", "", "house.tar", ".gz"},
      {"C:\\m\\house.wrl", "C:\\m\\", "house", ".wrl"},
      {"/m/", "/m/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // Drive starts non-empty so that the check below proves splitPath clears it.
    String drive = "x", folder, name, extension;
    splitPath(c.path, drive, folder, name, extension);
    EXPECT_STREQ(drive.text(), "") << c.path;
    EXPECT_STREQ(folder.text(), c.folder) << c.path;
    EXPECT_STREQ(name.text(), c.name) << c.path;
    EXPECT_STREQ(extension.text(), c.extension) << c.path;
  }
  EXPECT_STREQ(fileNameOf("/m/house.qltx").text(), "house.qltx");
}

TEST(ModelFilePaths, FreeNumberedNameSkipsNamesThatExist) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "m");
  std::filesystem::create_directories(folder / "m.d");
  folder.write("m/house2.qltx", "taken");
  String path = (folder / "m/house.qltx").c_str();
  // The path is replaced in place. Numbering starts at 2 even though house.qltx itself is free;
  // house2 is taken, so house3 comes out.
  ASSERT_TRUE(freeNumberedModelName(path));
  EXPECT_EQ(std::string(path.text()), folder / "m/house3.qltx");
  // With no extension the number goes at the end of the name, not before the dot in the folder.
  path = (folder / "m.d/house").c_str();
  ASSERT_TRUE(freeNumberedModelName(path));
  EXPECT_EQ(std::string(path.text()), folder / "m.d/house2.qltx");
}

TEST_F(ModelFiles, AnEmptyPathReadsAsEmptyWithoutALogLine) {
  const int logged = debugLogLines().count;
  EXPECT_EQ(readWholeFile(String()).length(), 0);
  EXPECT_EQ(debugLogLines().count, logged);
  // A missing file also reads as empty, but adds one log line.
  EXPECT_EQ(readWholeFile(String((documents / "none.qltx").c_str())).length(), 0);
  EXPECT_EQ(debugLogLines().count, logged + 1);
}
