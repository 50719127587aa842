#include "nodes/search_links.h"

const char* const g_defaultSearchEngines[kDefaultSearchEngineCount] = {
    "DuckDuckGo|https://duckduckgo.com/?q=",
    "Wikipedia|https://en.wikipedia.org/w/index.php?search=",
    "PeerTube|https://search.joinpeertube.org/search?search=",
};

const char* const g_programWebAddress = "https://quiltex3d.example";

const char* const g_tutorialPageAddress = "https://quiltex3d.example/tutorial/";
