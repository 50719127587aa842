// Programs of other makers that read what the exports write. A test that needs one runs it where it is
// installed. Elsewhere the test is skipped, except under CI (CI=true): setup installs every peer there,
// so a missing one is a failure of the test, not a silent skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline bool peerInstalled(const char* program) {
  return std::system((std::string("command -v '") + program + "' >/dev/null 2>&1").c_str()) == 0;
}

inline bool peersRequired() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// Whether the peer can run; under CI a missing peer fails the calling test.
inline bool peerAvailable(const char* program) {
  if (peerInstalled(program)) return true;
  if (peersRequired()) ADD_FAILURE() << program << " is not installed: scripts/setup.sh installs it";
  return false;
}

// Skips the rest of the test when the peer is missing (the test fails instead under CI).
#define REQUIRE_PEER(program) \
  if (!peerAvailable(program)) GTEST_SKIP() << (program) << " is not installed"

// What a peer's command line prints on its standard output (the line is run by the shell).
inline std::string peerOutput(const std::string& command) {
  std::string text;
  if (FILE* run = popen(command.c_str(), "r")) {
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, run)) > 0;) text.append(buffer, n);
    pclose(run);
  }
  return text;
}
