#pragma once

// The web searches offered for a selected word, each "name|address up to and
// including the search query parameter": a general web search, an online
// encyclopaedia and a video site.
constexpr int kDefaultSearchEngineCount = 3;
extern const char* const g_defaultSearchEngines[kDefaultSearchEngineCount];

// The program's own web address, named in the headers of exported files; a
// deployment sets it to where the program is published.
extern const char* const g_programWebAddress;

// The tutorial web page that the help command opens in the browser: the
// program's address followed by "/tutorial/".
extern const char* const g_tutorialPageAddress;
