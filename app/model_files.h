#pragma once

// Saving model files, and the paths of model files.

#include "core/string.h"

// Writes the open scene as a model file: the editor state it keeps (collapsed
// rows, window layout), the settings' roundCoordsSave as the number precision
// from now on, the program version, then the header, the scene text and its
// routes, gzip-compressed while output is compressed. A failure shows the
// save error and answers false; the old file stays as it was.
bool saveModelFile(const String& path);

// The drive (always empty: paths have no drive letters here), the folder with
// its final separator, the name, and the extension with its dot. Both '/' and
// '\' separate folders.
void splitPath(const String& path, String& drive, String& folder, String& name, String& extension);

// The name and extension of a path, without its folder.
String fileNameOf(const String& path);

// The first free numbered model-file name for the path: the extension goes and
// 2, 3, ... with ".qltx" are tried until no file of that name exists (one that
// exists but cannot be read is taken too). False, with the path unchanged,
// when none of the first 100000 is free.
bool freeNumberedModelName(String& path);
