/*
 * Runs transfers against a loopback HTTP server and checks how addresses are resolved and file
 * names derived. FetchedBytes wraps a transfer as a queue entry: its constructor opens the
 * address, the queue steps it, and on its last step it records the outcome and appends its address
 * to a shared list. The order of that list shows the order in which the queue worked. The second
 * test needs no server.
 */
#include "net/url_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/download.h"
#include "core/global_lists.h"
#include "tests/platform/socket_test_server.h"

namespace {

void serveHttp(int connection) {
  const std::string path = LoopbackServer::readRequestPath(connection);
  const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  if (path == "/world.qltx") {
    LoopbackServer::sendText(connection, ok + "Content-Length: 10000\r\n\r\n" + std::string(10000, 'w'));
  } else if (path == "/big") {
    LoopbackServer::sendText(connection, ok + "Content-Length: 3000\r\n\r\n" + std::string(3000, 'b'));
  } else if (path == "/cut") {
    // The head promises 9000 bytes but 100 follow before the handler returns, so the client sees a
    // body that ends too early.
    LoopbackServer::sendText(connection, ok + "Content-Length: 9000\r\n\r\n" + std::string(100, 'c'));
  } else {
    LoopbackServer::sendText(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  }
}

// A queued object that keeps what it fetched.
class FetchedBytes : public Download {
 public:
  // The result of open is not looked at here; a failure shows up later through step and succeeded.
  // The list is held by reference and must outlive this object.
  FetchedBytes(const std::string& url, std::vector<std::string>& finished, const DownloadSession& session)
      : name_(url), finished_(finished) {
    transfer_.open(url.c_str(), "test", session);
  }
  bool downloadStep() override {
    ++steps;
    if (!transfer_.step()) return false;
    succeeded = transfer_.succeeded();
    bytes = transfer_.takeBytes().size();
    finished_.push_back(name_);
    return true;
  }
  int steps = 0;
  bool succeeded = false;
  size_t bytes = 0;

 private:
  UrlTransfer transfer_;
  std::string name_;
  std::vector<std::string>& finished_;
};

// The bound on the steps keeps a download that does not end from hanging the test; the caller's
// check of the finished count then fails.
void runQueue() {
  for (int frame = 0; frame < 100000 && g_downloadQue.count; ++frame) stepDownloadQueue();
}

}  // namespace

TEST(UrlTransfer, QueueStepsOneDownloadAtATimeAndFailuresEndOnlyTheirOwn) {
  LoopbackServer server(serveHttp);
  // The cap of 2000 bytes is below the 3000 of /big, so that transfer must fail, while the 10000
  // bytes of /world.qltx go through internetSession.
  const DownloadSession smallCap("Quiltex3d Viewer", 2000);
  std::vector<std::string> finished;
  FetchedBytes missing(server.url("/missing"), finished, smallCap);
  FetchedBytes world(server.url("/world.qltx"), finished, internetSession());
  FetchedBytes oversized(server.url("/big"), finished, smallCap);
  FetchedBytes cut(server.url("/cut"), finished, smallCap);
  FetchedBytes last(server.url("/world.qltx"), finished, internetSession());
  // The queue is given plain pointers to these locals, so it has to be run until empty before the
  // test returns.
  for (Download* download : std::initializer_list<Download*>{&missing, &world, &oversized, &cut, &last})
    addPendingDownload(download);
  runQueue();
  ASSERT_EQ(finished.size(), 5u);
  EXPECT_EQ(finished[0], server.url("/missing"));
  EXPECT_EQ(finished[1], server.url("/world.qltx"));
  EXPECT_EQ(finished[2], server.url("/big"));
  EXPECT_EQ(finished[3], server.url("/cut"));
  EXPECT_FALSE(missing.succeeded);
  EXPECT_TRUE(world.succeeded);
  // 10000 bytes take two full blocks of 4096 and one of 1808, hence at least three steps.
  EXPECT_EQ(world.bytes, 10000u);
  EXPECT_GE(world.steps, 3);  // one block of 4096 bytes per frame
  EXPECT_FALSE(oversized.succeeded);
  EXPECT_FALSE(cut.succeeded);
  EXPECT_TRUE(last.succeeded);
}

TEST(UrlTransfer, ContentAddressesFollowTheUrlRules) {
  const String base = baseUrlOf("http://host/worlds/park.qltx");
  EXPECT_EQ(base, String("http://host/worlds/"));
  EXPECT_EQ(baseUrlOf("park.qltx"), String(""));
  EXPECT_EQ(resolveContentUrl(base, "http://other/a.png"), String("http://other/a.png"));
  EXPECT_EQ(resolveContentUrl(base, "HTTPS://other/a.png"), String("HTTPS://other/a.png"));
  EXPECT_EQ(resolveContentUrl(base, "tex/a.png"), String("http://host/worlds/tex/a.png"));
  EXPECT_EQ(resolveContentUrl(base, "file:///etc/passwd"), String(""));
  EXPECT_EQ(resolveContentUrl(base, "ftp://x/a.png"), String(""));

  // A refused address leaves a transfer whose first step already reports the end, so a queue entry
  // built on it finishes at once as failed.
  UrlTransfer refused;
  EXPECT_FALSE(refused.open("file:///etc/passwd", "test"));
  EXPECT_TRUE(refused.step());
  EXPECT_FALSE(refused.succeeded());

  // The name is what follows the last slash, without query and fragment. An empty name, "..", a
  // backslash or a line break gives world.qltx instead, while "..%2f" stays as it is because
  // percent codes are not decoded.
  const std::vector<std::pair<const char*, const char*>> names = {
      {"http://h/w/park.qltx", "park.qltx"},  {"http://h/w/park.qltx?x=1#a", "park.qltx"},
      {"http://h/w/", "world.qltx"},          {"http://h/w/..", "world.qltx"},
      {"http://h/w/a\\b.qltx", "world.qltx"}, {"http://h/w/a\nb", "world.qltx"},
      {"http://h/w/..%2f", "..%2f"},
  };
  for (const auto& [url, name] : names) EXPECT_EQ(safeWorldFileName(url), String(name)) << url;
}
