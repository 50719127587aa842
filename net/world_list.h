#pragma once

// The worlds a session server reports as open, and the two plain HTTP requests around them:
// the server script's answer naming the session server, and the page of open worlds that the
// session server sends on its own port.

#include "core/array.h"
#include "core/string.h"

class Node;
struct WorldListEntry;

inline constexpr int kSessionPort = 7778;
inline constexpr int kHttpPort = 80;

// The open worlds, one entry per world in page order, filled together by parseWorldList (editor
// state: panels).
struct OpenWorldList {
  M_<String> urls;
  M_<String> names;
  M_<String> infos;
};
extern OpenWorldList g_openWorlds;

// Drops leading blanks, control characters, commas and '#' comments, then cuts the text before
// its first character below '!': only the first word stays.
void keepFirstWord(String& text);

// Groups of decimal digits separated by exactly three dots, and nothing else.
bool isDottedAddress(const String& text);

// Normalises the server setting in place. A dotted address becomes the session host
// (multiUserServerAddress, called sessionHost elsewhere) and the answer is true; anything else
// gets "http://" in front unless it starts with it, loses one trailing '/', and the answer is
// false; an empty setting stays empty.
bool prepareServerAddress(String& serverUrl);

// One blocking HTTP GET of url ("http://host[:port]/path"; port 80 when none is given) on a
// fresh connection; reply becomes the first line of the body. False, with the failed step in
// the debug log, when the host is unknown, the connection fails or nothing was received.
bool httpGetBodyLine(String& reply, const String& url);

// Asks the session host, on port, for its page of open worlds; page gets the body of the reply.
bool getWorldsOpenPage(String& page, int port = kSessionPort);

// Reads the entries of a page of open worlds into the three lists (emptied first), stopping at
// the first entry that does not fit. The number of worlds; -1 for an empty page; -2 when none
// were found and the page is the server's "no worlds" text.
int readWorldEntries(const String& page);

// Learns the session host from the server script (unless serverUrl is a dotted address), reads
// the page of open worlds into page and its entries into the lists; answers as readWorldEntries.
// A host named by the script is taken only when it is a host name or address.
int parseWorldList(String& page, String& serverUrl, int sessionPort = kSessionPort);

// The world list of the settings node shown in the control panel: its serverUrl setting is
// normalised in place and the open worlds of the session server on port become the entries. The
// status text is the server's page when no worlds are open, or says that no page came.
bool fetchOpenWorlds(Node& settings, M_<WorldListEntry>& worlds, String& status, int port = kSessionPort);
// The same on the session port, in the form the control panel calls.
bool fetchOpenWorldsForPanel(Node& settings, M_<WorldListEntry>& worlds, String& status);
