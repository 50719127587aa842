/*
 * Works out the paths of the program's folders and files, creates the folders and writes the log
 * lines that frame a run. locateDataFolders has to come first: it fills g_dataFolders, which
 * createDataFolders reads, and names the debug log's file for logRunStart and logRunEnd. Locating
 * only computes paths; createDataFolders makes the folders.
 */
#include "app/data_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/debug_log.h"
#include "core/program_state.h"
#include "core/version.h"
#include "platform/folders.h"

DataFolders g_dataFolders;

namespace {

String withSeparator(const String& folder) {
  const int length = folder.length();
  // An empty folder falls through and yields "/", which would put the program's folders at the
  // root of the file system.
  if (length > 0 && (folder.text()[length - 1] == '/' || folder.text()[length - 1] == '\\')) return folder;
  return folder + "/";
}

}  // namespace

DataFolders dataFoldersUnder(const String& documents) {
  DataFolders folders;
  folders.program = withSeparator(documents) + "Quiltex3d/";
  folders.data = folders.program + "Application Data For Quiltex3d/";
  folders.recovery = folders.data + "Recover/";
  folders.demo = folders.data + "For Robot Demos Only/";
  folders.cache = folders.demo + "Cache/";
  folders.setupFile = folders.data + "quiltex3dSetup.qltx";
  folders.debugLog = folders.data + "debugLog.txt";
  folders.screenshot = folders.program + "Screenshot/";
  return folders;
}

void locateDataFolders() {
  g_dataFolders = dataFoldersUnder(documentsFolder().c_str());
  g_currentFolder = g_dataFolders.program;
  dataFolderPath = g_dataFolders.program;
  applicationDataPath = g_dataFolders.data;
  setDebugLogFile(g_dataFolders.debugLog);
}

bool createDataFolders() {
  const DataFolders& folders = g_dataFolders;
  for (const String* folder : {&folders.program, &folders.data, &folders.recovery, &folders.screenshot,
                               &folders.demo, &folders.cache}) {
    if (createFolderPath(folder->text())) continue;
    // Copied at once, before a later call can overwrite errno.
    const int reason = errno;
    std::fprintf(stderr,
                 "%s: cannot create the folder %s (%s); running without the debug log file, the setup file "
                 "and recovery files\n",
                 kProductName, folder->text(), std::strerror(reason));
    return false;
  }
  return true;
}

String programVersionText() {
  char text[32];
  // Three decimals round away the float's representation error.
  std::snprintf(text, sizeof text, "%.3f", double(kProgramVersion));
  return text;
}

String gmtTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  // tm_mon counts from 0 and tm_year from 1900: 4 and 100 print as 05 and 2000.
  std::snprintf(text, sizeof text, "GMT: %.2i/%.2i/%i  %.2i:%.2i", utc.tm_mday, utc.tm_mon + 1,
                utc.tm_year + 1900, utc.tm_hour, utc.tm_min);
  return text;
}

void logRunStart() {
  for (int i = 0; i < 3; ++i) appendDebugLog("");
  appendDebugLog(String(kProductName) + " " + programVersionText());
  // Taken once, so both lines show the same time even if the minute changes between them.
  const String stamp = gmtTimeStamp();
  appendDebugLog(stamp);
  appendDebugLog(stamp);
}

void logRunEnd() {
  appendDebugLog(gmtTimeStamp());
  appendDebugLog("end");
}
