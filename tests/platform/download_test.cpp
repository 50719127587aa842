/*
 * Drives the url download against a loopback HTTP server whose handler, serveHttp, picks a canned
 * answer by request path. The fetching tests make a DownloadSession, open an UrlDownload on it and
 * let runToEnd call step until the state leaves reading. Bodies come from pattern, so what arrived
 * can be compared with a freshly made copy. Urls that must be refused need no server, since open
 * itself has to turn them down.
 */
#include "platform/download.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/socket_test_server.h"

namespace {

// The alphabet repeats every 26 bytes, so index 27 holds 'b'. Swapped or damaged blocks therefore
// show up as a mismatch, which a body of equal bytes would hide.
std::string pattern(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

// Encodes the body as HTTP chunks of at most 1000 bytes, each headed by its length in hex: 5000
// bytes become five chunks headed 3e8. The chunk of size 0 marks the end, and an empty body
// consists of that chunk alone.
std::string chunked(const std::string& body) {
  std::string text;
  for (size_t at = 0; at < body.size(); at += 1000) {
    const std::string piece = body.substr(at, 1000);
    char size[16];
    snprintf(size, sizeof size, "%zx\r\n", piece.size());
    text += size + piece + "\r\n";
  }
  return text + "0\r\n\r\n";
}

// Serves a few fixed paths the way a web server would.
void serveHttp(int connection) {
  const std::string path = LoopbackServer::readRequestPath(connection);
  const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  if (path == "/world.qltx") {
    const std::string body = pattern(10000);
    LoopbackServer::sendText(connection, ok + "Content-Length: 10000\r\n\r\n" + body);
  } else if (path == "/chunked") {
    LoopbackServer::sendText(connection, ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked(pattern(5000)));
  } else if (path == "/moved") {
    // The Location has no host, so the client must resolve it against the url it asked for, which
    // leads back to this server.
    LoopbackServer::sendText(connection,
                             "HTTP/1.1 302 Found\r\nLocation: /world.qltx\r\nContent-Length: 0\r\n\r\n");
  } else if (path == "/elsewhere") {
    LoopbackServer::sendText(
        connection, "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
  } else if (path == "/huge") {
    // Announces 5000000 bytes but sends 100000; both figures are above the 50000 the error test
    // allows.
    LoopbackServer::sendText(connection, ok + "Content-Length: 5000000\r\n\r\n" + pattern(100000));
  } else if (path == "/huge-chunked") {
    // Chunked answers announce no total, so the limit can only be noticed while the 60000 bytes
    // come in.
    LoopbackServer::sendText(connection, ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked(pattern(60000)));
  } else {
    LoopbackServer::sendText(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
  }
}

// Steps the download the way the frame routine does; answers the final state.
DownloadState runToEnd(UrlDownload& download, int* steps = nullptr) {
  int count = 0;
  size_t before = download.bytes().size();
  // The cap turns a download that never leaves reading into a failed state check in the caller
  // instead of a hanging test.
  while (download.state() == DownloadState::reading && count < 200000) {
    download.step();
    // The sizes are unsigned, so bytes that shrank between steps would wrap to a huge difference
    // and fail here too.
    EXPECT_LE(download.bytes().size() - before, UrlDownload::kBlockSize) << "more than one block in a step";
    before = download.bytes().size();
    ++count;
  }
  if (steps) *steps = count;
  return download.state();
}

}  // namespace

TEST(Download, FetchesABodyOneBlockPerStep) {
  LoopbackServer server(serveHttp);
  DownloadSession session;
  ASSERT_TRUE(session.ready());
  for (const char* path : {"/world.qltx", "/moved"}) {
    UrlDownload download;
    ASSERT_TRUE(download.open(session, server.url(path)));
    int steps = 0;
    ASSERT_EQ(runToEnd(download, &steps), DownloadState::finished) << path << ": " << download.error();
    EXPECT_EQ(std::string(download.bytes().begin(), download.bytes().end()), pattern(10000)) << path;
    // The content check would also pass if everything came in one step; this shows that the body
    // arrived in pieces.
    EXPECT_GE(steps, 3);
  }
}

TEST(Download, ReadsChunkedBodies) {
  LoopbackServer server(serveHttp);
  DownloadSession session;
  UrlDownload download;
  ASSERT_TRUE(download.open(session, server.url("/chunked")));
  ASSERT_EQ(runToEnd(download), DownloadState::finished) << download.error();
  const std::vector<char> bytes = download.takeBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), pattern(5000));
}

TEST(Download, ErrorsEndTheDownload) {
  LoopbackServer server(serveHttp);
  DownloadSession session("Quiltex3d Viewer", 50000);
  struct Case {
    std::string url;
    const char* why;
  };
  const Case cases[] = {
      {server.url("/missing"), "404"},
      {server.url("/huge"), "size"},
      {server.url("/huge-chunked"), "larger than 50000 bytes"},
      {server.url("/elsewhere"), "file"},
      {"http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x", "connect"},
  };
  for (const Case& c : cases) {
    UrlDownload download;
    // Opening succeeds even for the closed port and the missing page: those failures appear only
    // while stepping.
    ASSERT_TRUE(download.open(session, c.url)) << c.url;
    EXPECT_EQ(runToEnd(download), DownloadState::failed) << c.url << " gave " << download.bytes().size();
    EXPECT_NE(download.error().find(c.why), std::string::npos) << c.url << ": " << download.error();
    EXPECT_LE(download.bytes().size(), 50000u);
  }
}

TEST(Download, OnlyWebAddressesAreOpened) {
  DownloadSession session;
  for (const char* url : {"file:///etc/passwd", "ftp://example.org/a", "/home/a/world.qltx", "http://",
                          "http:///x", "http://host/a b", "", "javascript:alert(1)"}) {
    UrlDownload download;
    EXPECT_FALSE(download.open(session, url)) << url;
    EXPECT_EQ(download.state(), DownloadState::failed);
    EXPECT_FALSE(download.error().empty());
  }
  EXPECT_TRUE(isDownloadableUrl("HTTP://Example.org/world.qltx"));
  EXPECT_TRUE(isDownloadableUrl("https://example.org:8443/a/b.png"));
}
