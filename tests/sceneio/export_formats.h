#pragma once

// The three formats of the VRML/X3D export, and the check that other programs read an exported
// file: the peer reader without errors (and, when strict, without warnings), the XML validator for
// X3D XML. A peer that is not installed is passed over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/peer_programs.h"

struct ExportFormat {
  const char* name;
  bool classic;
  bool xml;
  const char* extension;
};

constexpr ExportFormat kExportFormats[] = {
    {"VRML97", false, false, ".wrl"},
    {"X3D classic", true, false, ".x3dv"},
    {"X3D XML", false, true, ".x3d"},
};

inline void expectPeersReadExport(const std::string& path, bool strict = true) {
  if (peerAvailable("tovrmlx3d")) {
    const std::string report = path + ".peer.txt";
    const int status = std::system(("tovrmlx3d '" + path + "' >/dev/null 2>'" + report + "'").c_str());
    std::stringstream said;
    said << std::ifstream(report).rdbuf();
    EXPECT_EQ(status, 0) << path << "\n" << said.str();
    if (strict) {
      EXPECT_EQ(said.str(), "") << path;
    }
    EXPECT_EQ(said.str().find("rror"), std::string::npos) << path << "\n" << said.str();
  }
  if (path.size() > 4 && path.substr(path.size() - 4) == ".x3d" && peerAvailable("xmllint")) {
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "' >/dev/null 2>&1").c_str()), 0) << path;
  }
}
