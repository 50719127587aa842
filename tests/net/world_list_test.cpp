/*
 * Checks how the list of open worlds is obtained, from the raw HTTP reply up to the entries shown
 * in the panel. A setting is first reduced to a dotted session host or an HTTP base; with a base,
 * a script on that server is asked for the session host. The host's page is then split into
 * addresses, names and infos. The lists, the server address and the debug log are globals that
 * carry over between tests, so tests put known or stale values in them before a call.
 */
#include "net/world_list.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "nodes/multi_user.h"
#include "tests/platform/socket_test_server.h"
#include "ui/control_panel.h"

namespace {

std::vector<std::string> listOf(const M_<String>& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.count; ++i) result.emplace_back(list[unsigned(i)].text());
  return result;
}

// Compares whole lines, and searches everything logged so far, including lines from earlier tests.
bool logHolds(const char* line) {
  const M_<String>& lines = debugLogLines();
  for (int i = 0; i < lines.count; ++i)
    if (lines[unsigned(i)] == line) return true;
  return false;
}

// Reads the whole request this client sends (its head ends with three line ends).
std::string readRequest(int connection) {
  // Reading a byte at a time stops exactly at the end of the request. If the client closes early,
  // the part received so far is returned.
  std::string request;
  char c;
  while (request.find("\r\n\r\n\r\n") == std::string::npos && recv(connection, &c, 1, 0) == 1) request += c;
  return request;
}

std::string pathOf(const std::string& request) {
  const size_t start = request.find(' ') + 1;
  return request.substr(start, request.find(' ', start) - start);
}

std::string okReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The two entries differ in their markup: an image and stray closing tags here, none of the image
// and a </br> at the end in the second. Blanks before a name are dropped, but the one after
// "Second" is kept.
const std::string kEntry1 =
    "<a name=\"w1\"><img src=\"i.png\"></a><br><a href=\"http://h/one.qltx\"> World One</a></b> two "
    "users<br>\n";
const std::string kEntry2 = "<a name=\"w2\"> <a href=\"http://h/two.qltx\"> Second </a> quiet</br>";

}  // namespace

TEST(WorldList, EntriesAreReadInPageOrderUpToTheFirstThatDoesNotFit) {
  struct Case {
    std::string page;
    int result;
    std::vector<std::string> urls, names, infos;
  };
  // A positive result is the number of entries read. An entry that does not fit stops the reading,
  // so kEntry1 after a bad first entry yields 0, while a bad second entry leaves 1. The sentence
  // about no open worlds gives -2, other text without entries 0, and an empty page -1.
  const std::vector<Case> cases = {
      {kEntry1 + kEntry2,
       2,
       {"http://h/one.qltx", "http://h/two.qltx"},
       {"World One", "Second "},
       {"two users", "quiet"}},
      {kEntry1 + "<a name=\"bad\"><a href=\"http://h/x.qltx\" World",
       1,
       {"http://h/one.qltx"},
       {"World One"},
       {"two users"}},
      {"<a><a href=unquoted>x</a>" + kEntry1, 0, {}, {}, {}},
      {"<abbr>" + kEntry1, 0, {}, {}, {}},
      {"The Quiltex3d Server is running but no worlds are open.", -2, {}, {}, {}},
      {"The Quiltex3d Server is running.", 0, {}, {}, {}},
      {"", -1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // The stale address must be gone after every call, including those that find no entry.
    g_openWorlds.urls.append("stale");
    EXPECT_EQ(readWorldEntries(String(c.page.c_str())), c.result) << c.page;
    EXPECT_EQ(listOf(g_openWorlds.urls), c.urls) << c.page;
    EXPECT_EQ(listOf(g_openWorlds.names), c.names) << c.page;
    EXPECT_EQ(listOf(g_openWorlds.infos), c.infos) << c.page;
  }
}

TEST(WorldList, ServerSettingIsADottedSessionHostOrAnHttpBase) {
  struct Case {
    const char* setting;
    bool dotted;
    const char* result;
  };
  // Leading blanks, commas and a # line are skipped, and the first word after them counts. Four
  // non-empty numeric parts make a session host; three, five or an empty part make it an HTTP
  // base, which gets the scheme if it lacks one and loses a closing slash.
  const Case cases[] = {
      {" ,# note\n 10.0.0.5 the office server", true, "10.0.0.5"},
      {"example.org/", false, "http://example.org"},
      {"http://example.org/worlds/", false, "http://example.org/worlds"},
      {"see http://example.org", false, "http://see"},
      {"1.2.3", false, "http://1.2.3"},
      {"1.2.3.4.5", false, "http://1.2.3.4.5"},
      {"1..2.3", false, "http://1..2.3"},
  };
  for (const Case& c : cases) {
    // The global is reset for each case to show that a dotted setting replaces it and an HTTP base
    // leaves it alone.
    multiUserServerAddress = "previous";
    String setting(c.setting);
    EXPECT_EQ(prepareServerAddress(setting), c.dotted) << c.setting;
    EXPECT_STREQ(setting.text(), c.result) << c.setting;
    EXPECT_STREQ(multiUserServerAddress.text(), c.dotted ? c.result : "previous") << c.setting;
  }
}

TEST(HttpGetBodyLine, ReadsTheFirstBodyLineOfPlainChunkedAndSplitReplies) {
  const std::vector<std::vector<std::string>> replies = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\n10.1.2.3\r\nmore"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n10.1.2.3\r\n0\r\n\r\n"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", "10.1.2.3\r\n"},
      {"HTTP/1.1 200 OK\r\n\r\n# server note\n10.1.2.3"},
  };
  for (const auto& pieces : replies) {
    std::string request;
    LoopbackServer server([&](int connection) {
      // The request is stored before the first piece is sent, so it is complete once the client
      // has its reply.
      request = readRequest(connection);
      for (const std::string& piece : pieces) {
        LoopbackServer::sendText(connection, piece);
        // The pause gives the client time to read the head before the body is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
    });
    const std::string url = server.url("/qltx_server.php?session=join");
    String reply;
    ASSERT_TRUE(httpGetBodyLine(reply, url.c_str())) << pieces[0];
    EXPECT_STREQ(reply.text(), "10.1.2.3") << pieces[0];
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(request, "GET " + url + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: Quiltex3d\r\n\r\n\r\n");
  }
}

TEST(HttpGetBodyLine, RefusedClosedAndMalformedAddressesFail) {
  // Every call in this test fails, and the text set here must survive them all.
  String reply("kept");
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/s";
  EXPECT_FALSE(httpGetBodyLine(reply, refused.c_str()));
  EXPECT_TRUE(logHolds("connect(worldSocket, (LPSOCKADDR)&saServer, sizeof(saServer)) "));

  LoopbackServer closing([](int connection) { readRequest(connection); });
  EXPECT_FALSE(httpGetBodyLine(reply, closing.url("/s").c_str()));
  EXPECT_TRUE(logHolds("recv() 0"));

  // In turn: no scheme, no host, a port above 65535 and a port that is no number.
  for (const char* url : {"no-scheme", "http://", "http://127.0.0.1:99999/", "http://127.0.0.1:x/"})
    EXPECT_FALSE(httpGetBodyLine(reply, url)) << url;
  EXPECT_STREQ(reply.text(), "kept");
}

TEST(ParseWorldList, LearnsTheSessionHostThenListsTheOpenWorlds) {
  struct Case {
    std::string scriptBody;
    std::string page;
    int result;
    const char* host;
  };
  // In the last case the script's line is refused as a host, so the address set before the call
  // stays in force and the page is still fetched from it.
  const std::vector<Case> cases = {
      {"127.0.0.1\r\n", kEntry1 + kEntry2, 2, "127.0.0.1"},
      {"127.0.0.1\r\n", "The Quiltex3d Server is running but no worlds are open.", -2, "127.0.0.1"},
      {"127.0.0.1\r\n", "", -1, "127.0.0.1"},
      {"127.0.0.1;rm -rf /\r\n", kEntry1, 1, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    LoopbackServer server([&](int connection) {
      const std::string path = pathOf(readRequest(connection));
      // The script is asked first and the page second. Both requests reach this one server because
      // its port is also passed as the session port, and the paths tell them apart.
      paths.push_back(path);
      LoopbackServer::sendText(connection, okReply(path == "http://127.0.0.1" ? c.page : c.scriptBody));
    });
    multiUserServerAddress = "127.0.0.1";
    String serverUrl(("127.0.0.1:" + std::to_string(server.port()) + "/").c_str());
    String page;
    EXPECT_EQ(parseWorldList(page, serverUrl, server.port()), c.result) << c.scriptBody;
    EXPECT_STREQ(multiUserServerAddress.text(), c.host);
    // The negative results mean that there is no list, so the count must then be zero.
    EXPECT_EQ(g_openWorlds.urls.count, c.result > 0 ? c.result : 0);
    const std::vector<std::string> expectedPaths = {
        "http://127.0.0.1:" + std::to_string(server.port()) + "/qltx_server.php", "http://127.0.0.1"};
    EXPECT_EQ(paths, expectedPaths);
  }
  EXPECT_TRUE(logHolds("session server address refused: not a host name or address"));
}

TEST(ParseWorldList, UnreachableSessionServerLeavesTheListEmpty) {
  // A dotted setting names the session host itself, so the closed port is tried directly. The old
  // names are cleared although the connection fails.
  String serverUrl("127.0.0.1");
  String page;
  g_openWorlds.names.append("stale");
  EXPECT_EQ(parseWorldList(page, serverUrl, LoopbackServer::closedPort()), -1);
  EXPECT_EQ(g_openWorlds.names.count, 0);
}

TEST(ParseWorldList, ThePanelsListHoldsTheWorldsOrTheServersText) {
  // The type registry is global, so the built-in types are registered here just when no earlier
  // test has done so.
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  const std::string noWorlds = "The Quiltex3d Server is running but no worlds are open.";
  for (const std::string& page : {kEntry1 + kEntry2, noWorlds, std::string()}) {
    LoopbackServer server([&](int connection) {
      readRequest(connection);
      LoopbackServer::sendText(connection, okReply(page));
    });
    Ptr<Node> settings = newNodeOfType(int(NodeTypeId::OpenNetFile));
    auto* serverUrl = typedField<String, Single>(settings.get(), "serverUrl");
    ASSERT_NE(serverUrl, nullptr);
    // The blank and the trailing word check that the reduced address is written back to the field.
    serverUrl->value = " 127.0.0.1 office";
    M_<WorldListEntry> worlds;
    String status;
    fetchOpenWorlds(*settings, worlds, status, server.port());
    EXPECT_STREQ(serverUrl->value.text(), "127.0.0.1");
    if (page.empty()) {
      EXPECT_STREQ(status.text(), "no world list: the session server sent no page");
    } else if (page == noWorlds) {
      // Without entries the server's own sentence becomes the status. An empty page gets a fixed
      // message instead, and a list with worlds leaves the status empty.
      EXPECT_EQ(status, noWorlds.c_str());
      EXPECT_EQ(worlds.count, 0);
    } else {
      ASSERT_EQ(worlds.count, 2);
      EXPECT_STREQ(worlds[1].name.text(), "Second ");
      EXPECT_STREQ(worlds[1].description.text(), "quiet");
      EXPECT_STREQ(worlds[1].address.text(), "http://h/two.qltx");
      EXPECT_EQ(status.length(), 0);
    }
  }
}
