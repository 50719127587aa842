#pragma once

// The program's folders under the user's documents folder, the files kept in
// them, and the lines that open and close each run in the debug log.

#include "app/current_file.h"
#include "core/string.h"

// Every folder path ends with '/'.
struct DataFolders {
  String program;     // documents + "Quiltex3d/"
  String data;        // program + "Application Data For Quiltex3d/"
  String recovery;    // data + "Recover/"
  String demo;        // data + "For Robot Demos Only/"
  String cache;       // demo + "Cache/"
  String setupFile;   // data + "quiltex3dSetup.qltx"
  String debugLog;    // data + "debugLog.txt"
  String screenshot;  // program + "Screenshot/"
};

// The folders under a documents folder; a '/' is put between unless the
// documents path already ends with '/' or '\'.
DataFolders dataFoldersUnder(const String& documents);

extern DataFolders g_dataFolders;

// The folder the file dialog shows and files are opened from: the program
// folder at first, then the folder of the most recent file.
inline auto& g_currentFolder = g_shellFiles.currentFolder;

// Finds the folders under the user's documents folder (a temporary HOME or
// XDG_DOCUMENTS_DIR moves them) and sends the debug log to its file there.
void locateDataFolders();

// Creates the program, data, recovery, screenshot, demo and cache folders in
// that order, with every missing folder above them (the documents folder
// too). At the first folder that cannot be made it says so once on standard
// error, naming the folder and the reason, and answers false; the program runs
// on without the files kept there.
bool createDataFolders();

// The program version as the files and the log show it: "3.007".
String programVersionText();

// "GMT: dd/mm/yyyy  hh:mm" of the current UTC time.
String gmtTimeStamp();

// Three empty lines, the product name and version, and the time stamp twice.
void logRunStart();
// The time stamp and "end".
void logRunEnd();
