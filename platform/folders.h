// The user's folders, the program's own folder, and folder listings.
//
// Paths are plain UTF-8 byte strings. Folder paths handed out here end with '/', so a file name
// can be appended directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// $HOME, or the password database's home folder when HOME is unset; ends with '/'.
std::string homeFolder();

// The documents folder: $XDG_DOCUMENTS_DIR, else the entry in the user's user-dirs.dirs, else
// ~/Documents when it exists, else the home folder. Ends with '/'.
std::string documentsFolder();

// The desktop folder, found the same way through XDG_DESKTOP_DIR and ~/Desktop.
std::string desktopFolder();

// The folder that holds the running executable; ends with '/'.
std::string executableFolder();

// Creates one folder level. True when the folder exists afterwards (an existing folder is fine).
bool createFolder(const std::string& path);
// Creates the folder and every missing folder above it, each made readable by the user alone (the
// XDG rule for folders a program creates); existing folders keep their permissions. True when the
// folder exists afterwards; otherwise errno tells why the first missing level could not be made.
bool createFolderPath(const std::string& path);

bool isFolder(const std::string& path);

// Makes the folder the process's working folder; false when it cannot be entered.
bool setWorkingFolder(const std::string& path);
// The process's working folder, ending with '/'; empty when it cannot be had (removed meanwhile).
std::string workingFolder();
bool fileExists(const std::string& path);
// Only a regular file counts: a folder or device of the name is no file to open or replace.
bool isRegularFile(const std::string& path);

// A file time as 100-nanosecond ticks since 1601-01-01 UTC, the form the file dialog sorts by.
using FileTime = std::uint64_t;

struct FolderEntry {
  std::string name;  // without the folder
  bool isFolder = false;
  FileTime lastWriteTime = 0;
};

// The entries of a folder whose names match the pattern ('*' and '?', letters compared without
// regard to case; "*.*" matches every name). "." and ".." are never listed. An unreadable folder
// gives an empty list. Entries come in the order the file system lists them.
std::vector<FolderEntry> listFolder(const std::string& folder, const std::string& pattern);

// True when the name matches the pattern by the rules of listFolder.
bool nameMatchesPattern(const std::string& name, const std::string& pattern);

struct LocalTime {
  int year = 0, month = 0, day = 0;  // month 1..12
  int hour = 0, minute = 0, second = 0;
};

// A file time in the local time zone.
LocalTime fileTimeToLocal(FileTime time);
FileTime fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
