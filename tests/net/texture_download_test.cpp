// Textures of worlds opened by their address: fetched one at a time when first drawn, relative
// addresses joined to the world's folder, and every failure ending its one download.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/multi_user_joined.h"
#include "model/texture_effect.h"
#include "net/downloaded_content.h"
#include "platform/message_box.h"
#include "tests/net/download_fixture.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"
#include "tests/test_data.h"

namespace {

// Reads a test picture whole and in binary mode. A file that cannot be opened gives an empty
// string, which serve answers with a 404.
std::string fileBytes(const char* name) {
  std::ifstream file(std::string(QUILTEX_TEST_DATA "/render/") + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Serves the test pictures under /world/ and records the paths asked for, in order.
class TextureServer {
 public:
  std::vector<std::string> paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }
  std::string base() const { return server_.url("/world/"); }

 private:
  void serve(int connection) {
    const std::string path = LoopbackServer::readRequestPath(connection);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.push_back(path);
    }
    std::string body;
    // Adding 7 skips the seven characters of "/world/", so "/world/green_over_red.png" reads the
    // file green_over_red.png.
    if (path == "/world/green_over_red.png" || path == "/world/half_alpha_blue.png")
      body = fileBytes(path.c_str() + 7);
    else if (path == "/world/noise.png")
      body = std::string(5000, 'x');  // no picture: the download ends, the texture stays empty
    if (body.empty()) return sendNotFound(connection);
    sendOk(connection, body);
  }

  std::mutex mutex_;
  std::vector<std::string> paths_;
  // The handler uses mutex_ and paths_, so this member has to stay below them: members are built
  // in declaration order and destroyed in reverse.
  LoopbackServer server_{[this](int connection) { serve(connection); }};
};

Ptr<ImageTexture> imageNamed(const String& base, std::initializer_list<const char*> urls) {
  auto image = made<ImageTexture>();
  image->folder = base;
  for (const char* url : urls) image->url.value.append(String(url));
  return image;
}

class TextureRequests : public testing::Test {
 protected:
  void SetUp() override { previous_ = setMessageSink(&sink_); }
  // The sink is a member of the fixture, so the previous one goes back before it is destroyed. The
  // queue is global and is cut to zero entries for the next test.
  void TearDown() override {
    setMessageSink(previous_);
    resizeDownloadQue(0);
  }
  RecordingMessageSink sink_;
  MessageSink* previous_ = nullptr;
  TextureServer server_;
};

// Two images and an effect share one queue. Of the eight calls of openTextureDownload four return
// true, and those four are the paths the server must have seen.
TEST_F(TextureRequests, OneAtATimeRelativeToTheWorldAndNeverRetriedUntilTheAddressChanges) {
  const String base(server_.base().c_str());
  Ptr<ImageTexture> first = imageNamed(base, {"green_over_red.png"});
  Ptr<ImageTexture> second = imageNamed(base, {"missing.png"});
  auto effect = made<TextureEffect>();
  effect->baseFolder = base;
  effect->url.set(String("noise.png"));

  ASSERT_TRUE(openTextureDownload(first.get()));
  EXPECT_NE(first->downloadHandle, nullptr);
  EXPECT_FALSE(openTextureDownload(second.get()));  // the queue is busy
  runQueue();
  EXPECT_EQ(first->downloadHandle, nullptr);
  EXPECT_FALSE(openTextureDownload(first.get()));  // tried once already
  ASSERT_TRUE(openTextureDownload(second.get()));
  runQueue();
  EXPECT_FALSE(openTextureDownload(second.get()));  // a 404 is not fetched again every frame
  ASSERT_TRUE(openTextureDownload(effect.get()));
  runQueue();
  EXPECT_FALSE(openTextureDownload(effect.get()));
  effect->url.set(String("green_over_red.png"));
  EXPECT_TRUE(openTextureDownload(effect.get()));
  runQueue();

  EXPECT_EQ(server_.paths(), (std::vector<std::string>{"/world/green_over_red.png", "/world/missing.png",
                                                       "/world/noise.png", "/world/green_over_red.png"}));
  EXPECT_TRUE(sink_.requests().empty());
}

TEST_F(TextureRequests, AddressesOtherThanHttpAreRefusedWithAMessage) {
  const String base(server_.base().c_str());
  Ptr<ImageTexture> local = imageNamed(base, {"file:///etc/hosts", "ftp://host/a.png"});
  // Both addresses are refused in this one call, which gives one message for the texture, not one
  // for each address. The second call below returns false without another message.
  EXPECT_FALSE(openTextureDownload(local.get()));
  ASSERT_EQ(sink_.requests().size(), 1u);
  EXPECT_EQ(sink_.requests()[0].text, "failed to open ImageTexture URL");
  EXPECT_FALSE(openTextureDownload(local.get()));
  EXPECT_EQ(sink_.requests().size(), 1u);

  // A refused address does not end the search: the next one in the list is taken. The server sees
  // a single path because the texture above made no request.
  Ptr<ImageTexture> fallback = imageNamed(base, {"file:///etc/hosts", "green_over_red.png"});
  EXPECT_TRUE(openTextureDownload(fallback.get()));
  runQueue();
  EXPECT_EQ(server_.paths(), std::vector<std::string>{"/world/green_over_red.png"});
}

class DownloadedTexturePixels : public WindowFrameTest {
 protected:
  // Drawing reaches the downloader through the hook set here. The hook and walk mode are globals,
  // so TearDown resets both and empties the queue before the base class cleans up.
  void SetUp() override {
    WindowFrameTest::SetUp();
    g_editorHooks.openTextureUrl = openTextureDownload;
    g_walkMode = true;
  }
  void TearDown() override {
    g_walkMode = false;
    g_editorHooks.openTextureUrl = nullptr;
    resizeDownloadQue(0);
    WindowFrameTest::TearDown();
  }
  TextureServer server_;
};

Ptr<Shape> texturedSquare(const Ptr<ImageTexture>& image, float z) {
  auto faces = square(-1, -1, 1, 1, z);
  auto points = made<TextureCoordinate>();
  for (Vec2<float> uv : {Vec2<float>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) points->point.value.append(uv);
  faces->texCoord.value = points.get();
  auto look = appearanceWith(material({1, 1, 1}));
  look->texture.value = image.get();
  return shape(faces, look);
}

TEST_F(DownloadedTexturePixels, TexturesOfAWalkedWorldDownloadWhenFirstDrawnAndThenShow) {
  const String base(server_.base().c_str());
  Ptr<ImageTexture> front = imageNamed(base, {"green_over_red.png"});
  Ptr<ImageTexture> back = imageNamed(base, {"half_alpha_blue.png"});
  openScene({0, 0, 0}, {texturedSquare(front, 0.5f), texturedSquare(back, -0.5f)});
  int frames = 0;
  // The limit of 2000 frames ends the loop if a download fails, and the assertion after it then
  // reports the missing texture. The check inside allows at most one queued download after every
  // frame.
  for (; frames < 2000 && !(front->texture && back->texture); ++frames) {
    frame();
    EXPECT_LE(g_downloadQue.count, 1);
  }
  ASSERT_TRUE(front->texture && back->texture);
  // The loop stops right after the frame that completed the second texture, so one more frame is
  // drawn with both present before pixels are read.
  frame();
  EXPECT_TRUE(colorNear(at(32, 8), {0, 255, 0}, 8));
  EXPECT_TRUE(colorNear(at(32, 56), {255, 0, 0}, 8));
  // The squares are drawn over several frames, so two requests in total mean that each picture was
  // fetched once.
  EXPECT_EQ(server_.paths().size(), 2u);
}

}  // namespace
