#include "tests/peer_programs.h"

#include <gtest/gtest-spi.h>

#include <optional>

namespace {

// Each test sets CI as it needs and gets back what was there.
class PeerPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* ci = std::getenv("CI")) saved = ci;
  }
  void TearDown() override {
    if (saved) setenv("CI", saved->c_str(), 1);
    else unsetenv("CI");
  }
  std::optional<std::string> saved;
};

TEST_F(PeerPrograms, AMissingPeerIsSkippedOutsideCiAndFailsUnderCi) {
  unsetenv("CI");
  EXPECT_FALSE(peerAvailable("quiltex-no-such-peer"));
  setenv("CI", "1", 1);  // only CI=true asks for every peer
  EXPECT_FALSE(peerAvailable("quiltex-no-such-peer"));
  setenv("CI", "true", 1);
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(peerAvailable("quiltex-no-such-peer")), "scripts/setup.sh installs it");
  EXPECT_TRUE(peerAvailable("sh"));
}

}  // namespace
