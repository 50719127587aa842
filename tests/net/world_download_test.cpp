/*
 * Downloads whole worlds from a loopback server and checks what becomes of the open scene. Opening
 * an address queues the download, and running the queue fetches the blocks, unpacks gzip and reads
 * the scene. A world that can be read replaces currentScene; otherwise the open scene stays and
 * one message is recorded. The last test calls the unpacking step directly, without a server.
 */
#include "net/world_download.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "tests/net/download_fixture.h"

namespace {

// The text is 8550 bytes long, so it needs three blocks: 4096 + 4096 + 358. Its two groups are the
// two children the test counts in the new scene.
std::string worldText() {
  std::string text = "#VRML V2.0 utf8\n";
  for (int i = 0; i < 200; ++i) text += "# padding line of the downloaded world " + std::to_string(i) + "\n";
  return text + "DEF Downloaded Group {}\nDEF Second Group {}\n";
}

std::string gzipped(const std::string& text) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // wrapper.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The room beyond the text's size lets the single deflate call with Z_FINISH write everything;
  // the string is then cut to the bytes produced.
  std::string out(text.size() + 1024, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = uInt(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void serveWorlds(int connection) {
  const std::string path = LoopbackServer::readRequestPath(connection);
  std::string body;
  if (path == "/worlds/park.qltx")
    body = worldText();
  else if (path == "/worlds/packed.qltx.gz")
    body = gzipped(worldText());
  else if (path == "/worlds/broken.qltx")
    body = "#VRML V2.0 utf8\nGroup { children [ Group { ";
  else if (path == "/worlds/notascene")
    body = "<html>hello</html>";
  else
    return sendNotFound(connection);
  sendOk(connection, body);
}

class WorldDownloadTest : public DownloadSceneTest {
 protected:
  LoopbackServer server_{serveWorlds};
};

}  // namespace

TEST_F(WorldDownloadTest, WorldInSeveralBlocksReplacesTheScene) {
  for (const char* path : {"/worlds/park.qltx", "/worlds/packed.qltx.gz"}) {
    // The first round leaves its downloaded world as the current scene, so the second has to start
    // again from the open one for the comparison below to mean something.
    currentScene = openScene_;
    WorldDownload world;
    ASSERT_TRUE(world.openUrl(server_.url(path).c_str()));
    EXPECT_TRUE(g_walkMode);
    const int frames = runQueue();
    for (const MessageRequest& r : sink_.requests()) ADD_FAILURE() << path << ": " << r.text;
    ASSERT_NE(currentScene.get(), openScene_.get()) << path;
    EXPECT_EQ(currentScene->children.value.count, 2) << path;
    String base;
    world.baseUrl(base);
    EXPECT_EQ(base, String(server_.url("/worlds/").c_str()));
    if (std::string(path) == "/worlds/park.qltx") {
      EXPECT_GE(frames, 3);  // more than 4096 bytes: several blocks, then the end
      EXPECT_EQ(currentFileName, dataFolderPath + "park.qltx");
    }
  }
}

TEST_F(WorldDownloadTest, UnreadableWorldsKeepTheOpenSceneWithAMessage) {
  // These fail in three ways: a group that is not closed, a text without the VRML header, and a
  // 404.
  for (const char* path : {"/worlds/broken.qltx", "/worlds/notascene", "/worlds/missing.qltx"}) {
    WorldDownload world;
    ASSERT_TRUE(world.openUrl(server_.url(path).c_str()));
    runQueue();
    EXPECT_EQ(currentScene.get(), openScene_.get()) << path;
    EXPECT_EQ(sink_.requests().size(), 1u) << path;
    // A fresh sink for each path keeps the expected count at one.
    sink_ = RecordingMessageSink();
  }
  // This address is refused before anything is queued, so the message is there without running the
  // queue.
  WorldDownload local;
  EXPECT_FALSE(local.openUrl("file:///etc/hosts"));
  EXPECT_EQ(g_downloadQue.count, 0);
  ASSERT_EQ(sink_.requests().size(), 1u);
  EXPECT_EQ(sink_.requests()[0].text, "failed to open Scene URL");
  EXPECT_EQ(currentScene.get(), openScene_.get());
}

TEST(DownloadedText, DamagedOrOversizedGzipIsRefused) {
  String text;
  String error;
  const std::string packed = gzipped(worldText());
  EXPECT_TRUE(downloadedText(std::vector<char>(packed.begin(), packed.end()), text, error, 1 << 20));
  EXPECT_EQ(std::string(text.text()), worldText());
  // The unpacked text is far longer than the limit of 100 bytes. The next call passes the first 40
  // packed bytes, so the stream breaks off before its end.
  EXPECT_FALSE(downloadedText(std::vector<char>(packed.begin(), packed.end()), text, error, 100));
  EXPECT_FALSE(downloadedText(std::vector<char>(packed.begin(), packed.begin() + 40), text, error, 1 << 20));
}
