#pragma once

// The web searches offered for a selected word, each "name|address up to and
// including the search query parameter": a general web search, an online
// encyclopaedia and a video site.
constexpr int kDefaultSearchEngineCount = 3;
extern const char* const g_defaultSearchEngines[kDefaultSearchEngineCount];

// The tutorial web page that the help command opens in the browser.
extern const char* const g_tutorialPageAddress;
