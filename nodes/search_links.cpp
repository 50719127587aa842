#include "nodes/search_links.h"

#include <string>

const char* const g_defaultSearchEngines[kDefaultSearchEngineCount] = {
    "DuckDuckGo|https://duckduckgo.com/?q=",
    "Wikipedia|https://en.wikipedia.org/w/index.php?search=",
    "PeerTube|https://search.joinpeertube.org/search?search=",
};

const char* const g_programWebAddress = "https://quiltex3d.example";

namespace {

// The tutorial lives on the program's site.
const std::string kTutorialPageAddress = std::string(g_programWebAddress) + "/tutorial/";

}  // namespace

const char* const g_tutorialPageAddress = kTutorialPageAddress.c_str();
