#pragma once

// The files a read is in, and the URLs that name local files relative to them.

#include <string>
#include <vector>

#include "core/string.h"
#include "core/text_window.h"

// The files being read, outermost first, as absolute paths: the loader pushes
// and pops them; Inline refuses to load any of them again.
inline auto& g_filesBeingRead = g_sceneRead.filesBeingRead;

// The folder of the file being read, with its final '/'; empty while no file
// is read.
String folderOfFileBeingRead();

// A URL that names a local file as its path: "file://" is dropped, and a
// relative URL resolves against folder (which ends in '/', or is empty). Remote
// (http, https) and empty URLs name no local file: false.
bool urlToFilePath(const String& url, const String& folder, String& path);
