#pragma once

// The VRML97 / X3D export: the output file's name, its header, and the export
// run. The run writes the open scene as scene text, reads that text into a
// copy, turns the copy's models into standard nodes and writes the copy as
// VRML97, X3D classic or X3D XML, gzip-compressed or not. Everything it
// changes for the write (switches, precision, access words, declared names,
// registries) is restored on every path, so the open scene is never changed.

#include <functional>

#include "core/array.h"
#include "core/string.h"

class ExportVrmlX3d;
class Quiltex;
class Scene;

// Gives the path the export extension: ".x3d" for XML, else ".x3dv" for X3D
// classic, else ".wrl". A path that already ends in an export extension gets
// it appended (an exported file is never overwritten by the next export); else
// the last extension is replaced, or the extension appended. False for an
// empty path.
bool setExportExtension(String& path, bool xml, bool x3dClassic);
// The same with ".cpp".
bool setCppExtension(String& path);
// Appends the name and extension of the path, without its folder.
void appendFileNameOfPath(String& out, const String& path);

class Node;
// The node of the scene-tree row when a script may be bound to it: it has a
// DEF name and is no script function, code line or script variable; else
// null. A row outside the list throws the list.
Node* nodeAtRowForScriptBind(int row);

// Replaces the text with the file header of the format the switches name.
void writeExportHeader(String& out, bool xml, bool x3dClassic, bool hAnim);

// The export run with the option node's settings for the model file at
// modelPath. Says "Can not create output file name!" when the path is empty;
// reports a failed write with the file's name; on success asks whether to
// open the file in the browser, naming what it left out. True when the file was written.
bool exportVrmlX3d(ExportVrmlX3d& options, const String& modelPath);

// The export text of the scene with the options (no file is written): what the
// run writes, for the run and for tests. A writer's failure propagates after
// everything is restored. leftOut, when given, receives a line for each script
// function and event handler the export could not write.
String exportSceneText(Scene& scene, ExportVrmlX3d& options, M_<String>* leftOut = nullptr);

// Runs the write with every export switch, list bracket, quote, rounding and written-name record of the
// writer saved, and puts them back afterwards, also when the write throws.
String writeUnderExportState(const std::function<String()>& write);

// Readies a model of the export's copy for its writer: the flat part list in export order (hidden
// single-user parts left out), no export root yet.
void prepareModelForExport(Quiltex& model);

// In an X3D XML export, a node of a runtime type that travels as a PROTO is
// written as a ProtoInstance of it; false (nothing written) for other nodes.
bool writeRuntimeProtoInstanceX3dXml(Node& node, String& out, int passThrough, const char* containerField);
