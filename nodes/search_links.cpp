/*
 * Supplies constant text for the search menu, export headers and help command; the exported
 * pointers refer to static arrays and stay valid for the whole run.
 */
#include "nodes/search_links.h"

#include <algorithm>
#include <array>

const char* const g_defaultSearchEngines[kDefaultSearchEngineCount] = {
    "DuckDuckGo|https://duckduckgo.com/?q=",
    "Wikipedia|https://en.wikipedia.org/w/index.php?search=",
    "PeerTube|https://search.joinpeertube.org/search?search=",
};

namespace {

constexpr char kProgramWebAddress[] = "https://quiltex3d.example";
constexpr char kTutorialPath[] = "/tutorial/";

// The tutorial lives on the program's site: its address, made at compile time.
constexpr auto kTutorialPageAddress = [] {
  // Each sizeof counts a terminating zero and one is enough: "abc" and "/x" need 4 + 3 - 1 = 6
  // characters. The second copy brings the terminator.
  std::array<char, sizeof kProgramWebAddress + sizeof kTutorialPath - 1> address{};
  std::copy_n(kProgramWebAddress, sizeof kProgramWebAddress - 1, address.begin());
  std::copy_n(kTutorialPath, sizeof kTutorialPath, address.begin() + sizeof kProgramWebAddress - 1);
  return address;
}();

}  // namespace

const char* const g_programWebAddress = kProgramWebAddress;
const char* const g_tutorialPageAddress = kTutorialPageAddress.data();
