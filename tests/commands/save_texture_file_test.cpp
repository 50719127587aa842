// Saving a TextureEffect's texture: read back from the device at its own size and written as a png
// over the local file its url names; web addresses, unloaded textures and failed writes are refused
// with a message and write nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/node_classes.h"
#include "commands/panel_openers.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/texture_effect.h"
#include "nodes/grouping.h"
#include "platform/message_box.h"
#include "tests/platform/device_fixture.h"

namespace {

class SaveTextureFile : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The base SetUp may skip the test; nothing below is then set up, which is why TearDown makes
    // the same check before undoing it.
    if (IsSkipped()) return;
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    previousSink = setMessageSink(&messages);
    previousScene = currentScene;
    currentScene = new Scene();
    // The process id keeps test runs going on at the same time out of each other's folder.
    folder = "/tmp/quiltex_save_texture_" + std::to_string(getpid()) + "/";
    std::string command = "mkdir -p " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // The listed rows go before the scene is put back, and the png before its folder, since rmdir
  // removes only an empty one.
  void TearDown() override {
    if (!IsSkipped()) {
      sceneTreeRows.releaseStorage();
      currentScene = previousScene;
      setMessageSink(previousSink);
      std::remove((folder + "skin.png").c_str());
      rmdir(folder.c_str());
    }
    DeviceTest::TearDown();
  }

  // The effect listed and selected, with a 3 x 2 texture.
  TextureEffect& selectEffect(const char* url, bool loaded) {
    Ptr<TextureEffect> effect = new TextureEffect();
    effect->url.value = url;
    // A relative url is resolved against this folder, so "skin.png" ends up in the test's own
    // directory.
    effect->baseFolder = folder.c_str();
    if (loaded) {
      DecodedImage image;
      image.width = 3;
      image.height = 2;
      image.pixels = kPixels;
      effect->texture = device->createTexture(image);
    }
    sceneTreeRows.releaseStorage();
    // Row 0 is the scene and row 1 the effect, which the selLine of 1 set below selects.
    for (Node* node : {static_cast<Node*>(currentScene.get()), static_cast<Node*>(effect.get())}) {
      SceneTreeListItem row;
      row.node = node;
      sceneTreeRows.append(row);
    }
    currentScene->selLine.value = 1;
    return *effect;
  }
  // Looks for skin.png directly in the test's folder, where no refused save may leave a file.
  bool written() const { return access((folder + "skin.png").c_str(), F_OK) == 0; }

  // Two rows of three pixels, all different, so swapped rows, columns or colour channels would
  // show. The top byte is 0xFF in each, in line with the decoded image reporting no alpha.
  const std::vector<uint32_t> kPixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                         0xFF102030, 0xFFFFFFFF, 0xFF000000};
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  Ptr<Scene> previousScene;
  std::string folder;
};

TEST_F(SaveTextureFile, TheTextureIsWrittenAtItsOwnSizeOverItsLocalFile) {
  selectEffect("skin.png", true);
  saveTextureFile();
  // A successful save is silent.
  EXPECT_TRUE(messages.requests().empty());
  DecodedImage image;
  ASSERT_TRUE(decodePngFile(folder + "skin.png", image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_FALSE(image.hasAlpha);
  // Png is lossless, so the pixels must come back exactly equal.
  EXPECT_EQ(image.pixels, kPixels);
}

TEST_F(SaveTextureFile, RefusalsSayWhyAndWriteNothing) {
  const struct {
    const char* url;
    bool loaded;
    const char* reason;
  } cases[] = {{"http://example.com/skin.png", true, "names no file"},
               {"", true, "names no file"},
               {"skin.png", false, "not loaded"},
               {"missing folder/skin.png", true, "Couldn't create png file"}};
  // The first two cases fail on the url even though a texture is loaded, the third on the missing
  // texture. The last passes both checks and fails only when the file is created, because its
  // folder does not exist.
  for (const auto& c : cases) {
    selectEffect(c.url, c.loaded);
    const size_t before = messages.requests().size();
    saveTextureFile();
    // Exactly one message per refusal; asserting it first keeps back() from reading an older
    // case's text or an empty list.
    ASSERT_EQ(messages.requests().size(), before + 1) << c.url;
    EXPECT_NE(messages.requests().back().text.find(c.reason), std::string::npos)
        << messages.requests().back().text;
    EXPECT_FALSE(written()) << c.url;
  }
  // Another node selected: nothing happens.
  currentScene->selLine.value = 0;
  const size_t before = messages.requests().size();
  saveTextureFile();
  EXPECT_EQ(messages.requests().size(), before);
}

}  // namespace
