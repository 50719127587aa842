/*
 * Checks which URLs count as local files and what path each of them gives.
 */
#include <gtest/gtest.h>

#include "sceneio/load_scene.h"

namespace {

TEST(UrlPaths, LocalUrlsBecomePathsAgainstTheNamingFilesFolder) {
  struct Case {
    const char* url;
    const char* path;  // null: no local file
  };
  const Case cases[] = {
      {"maps/skin.png", "/scenes/maps/skin.png"},
      {"/textures/skin.png", "/textures/skin.png"},
      {"file:///textures/skin.png", "/textures/skin.png"},
      {"file://maps/skin.png", "/scenes/maps/skin.png"},
      {"http://example.org/skin.png", nullptr},
      {"https://example.org/skin.png", nullptr},
      {"file://", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    String path;
    bool local = urlToFilePath(String(c.url), String("/scenes/"), path);
    EXPECT_EQ(local, c.path != nullptr) << c.url;
    if (local) {
      EXPECT_STREQ(path.text(), c.path) << c.url;
    }
  }
}

}  // namespace
