#pragma once

// Loading scene files and scene texts: the header line, the statement list,
// Inline files, and the swap of the open scene.
//
// A file load reads into a new Scene and replaces the open one only when the
// whole read succeeded; a failed read leaves the open scene, the PROTO types
// and the PROTO list as they were and reports the file, the line and the
// reason.
//
// A file is read a window at a time (core/text_window.h), so that a large
// file is never held whole while its nodes are built. A read that ran into a
// window's end, or a fault found after the window has slid, has the file read
// again in one window: messages then give the line as they always do.

#include "core/program_state.h"
#include "core/array.h"
#include "core/ptr.h"
#include "core/scene.h"
#include "core/file_urls.h"
#include "core/string.h"
#include "sceneio/write_state.h"


// Inline files may nest this deep.
constexpr int maxInlineDepth = 8;

// A read that failed: the message names the file (or "text"), the line and
// the reason.
struct SceneLoadError {
  String message;
};

// Whether text begins with an accepted first line: "#VRML V2.0 utf8",
// "#X3D V3.0 utf8", or "#QLTX" and V and a version, whose number is stored in
// version (left alone otherwise). pos is set to the first line feed (to the
// end of a text without one).
bool checkSceneHeader(const String& text, int& pos, float* version = nullptr);

// Lets go of the open scene's PROTO types and declarations, for a scene that replaces it: each
// scene's types are its own, and the type table holds only the built-in types and the open scene's.
void forgetSceneProtoTypes();

// The background and the view's text go back to a new scene's colours: a scene started afresh, or
// read from a file that stores neither, shows no colour of the scene before it.
void takeNewSceneColours(Scene& scene);

// Reads the file into a new scene and makes it the open one. The PROTO types of the scene it
// replaces go with it. On failure
// answers false with the message in error, and nothing has changed.
bool loadSceneFile(const String& path, String& error);
bool loadSceneFile(const String& path);

// The same for a scene text held in memory (a downloaded world): it must begin with a scene
// header; on failure the open scene stays and error says why.
bool loadSceneText(const String& text, String& error);

// The top-level nodes of the file into target. False when the file cannot be
// read, is empty or has no accepted header (the reason in error when given);
// a fault in its text throws SceneLoadError.
bool loadNodesFromFile(const String& path, M_<Ptr<Node>>& target, String* error = nullptr);

// A scene text held in memory (no header needed) as a new Scene; a text whose
// first node is a Scene gives that Scene. Faults throw SceneLoadError, whose
// message begins with the source ("text" unless given; none when empty) and the line.
Ptr<Scene> parseSceneText(const String& text);
Ptr<Scene> parseSceneText(const String& text, const String& source);
void parseSceneTextInto(const String& text, M_<Ptr<Node>>& target);

// Loads the files of the Inline nodes in the list and below it. Relative URLs
// resolve against the folder of the file being read; a file that includes
// itself, directly or through others, is refused with a log line.
void loadInlines(M_<Ptr<Node>>& list);
