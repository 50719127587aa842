/*
 * Checks that update on a MultiUser node copies the first entry of its ip list to the global
 * multiUserServerAddress, and only if the syntax is accepted. The fixture gives the address and
 * the log position a known start for each test, so both a change and the absence of one can be
 * seen. The address syntax and the node's field table are tested on their own.
 */
#include "nodes/multi_user.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "net/multi_user_server.h"

namespace {

class MultiUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    multiUserServerAddress = "before.example";
    // The log outlives a single test; lines before this point belong to earlier work and are not
    // searched.
    logLinesBefore = debugLogLines().count;
  }
  bool logged(const char* line) {
    const M_<String>& lines = debugLogLines();
    for (int i = logLinesBefore; i < lines.count; ++i)
      if (lines[unsigned(i)] == line) return true;
    return false;
  }
  int logLinesBefore = 0;
};

TEST_F(MultiUserTest, TheFirstAddressIsTakenAndLogged) {
  MultiUser node;
  node.ip.value = M_<String>{"first.example.org", "10.0.0.2"};
  node.update();
  EXPECT_TRUE(multiUserServerAddress == "first.example.org");
  EXPECT_TRUE(logged("getIPAddress ok first.example.org"));
}

TEST_F(MultiUserTest, AnEmptyListChangesNothing) {
  MultiUser node;
  node.update();
  EXPECT_TRUE(multiUserServerAddress == "before.example");
  EXPECT_EQ(debugLogLines().count, logLinesBefore);
}

TEST_F(MultiUserTest, AFirstAddressOfBadSyntaxIsNotStored) {
  MultiUser node;
  // The valid second entry shows that update does not fall back on a later address when the first
  // is refused.
  node.ip.value = M_<String>{"host; rm -rf /", "good.example"};
  node.update();
  EXPECT_TRUE(multiUserServerAddress == "before.example");
  EXPECT_FALSE(logged("start ok"));
}

TEST(ServerAddressSyntaxTest, HostNamesAndAddresses) {
  struct Case {
    const char* text;
    bool valid;
  };
  // A purely numeric dotted text must be a full IPv4 address, so 1.2.3 is refused instead of
  // passing as a host name.
  const Case cases[] = {
      {"localhost", true},
      {"world.example.com", true},
      {"a-b.c1", true},
      {"192.168.0.1", true},
      {"::1", true},
      {"fe80::1:2", true},
      {"::ffff:10.0.0.1", true},
      {"", false},
      {"-bad.example", false},
      {"bad-.example", false},
      {"a..b", false},
      {"host name", false},
      {"256.1.1.1", false},
      {"1.2.3", false},
      {"http://x.example", false},
      {"x.example/path", false},
      {"a:::b", false},
      {"1:2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isServerAddressSyntax(c.text), c.valid) << c.text;
}

TEST(MultiUserNodeTest, FieldTableAndGroupList) {
  MultiUser node;
  EXPECT_EQ(node.fieldCount(), 1);
  EXPECT_EQ(node.typeId(), int(NodeTypeId::MultiUser));
  EXPECT_EQ(node.field(0), &node.ip);
  EXPECT_THROW(node.field(1), const MField<1>*);
  int group = 0;
  EXPECT_EQ(node.fieldInt(group), 0);
  group = 2;
  EXPECT_THROW(node.fieldInt(group), M_<int>*);
}

}  // namespace
