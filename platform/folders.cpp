/*
 * Finds the user's and the program's folders, creates and lists folders, and converts file times.
 * The folder finders answer with a trailing slash on success, so a name can be appended directly,
 * and they look everything up afresh on each call. listFolder filters names through
 * nameMatchesPattern and stamps entries through fileTimeFromUnix, whose tick count fileTimeToLocal
 * turns into calendar parts.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// An unset variable reads as empty, so callers cover both cases with empty().
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Reads KEY="value" from the user-dirs.dirs file, expanding a leading $HOME.
std::string userDirsEntry(const std::string& key) {
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty()) config = homeFolder() + ".config";
  std::ifstream file(withSlash(config) + "user-dirs.dirs");
  std::string line;
  const std::string prefix = key + "=\"";
  while (std::getline(file, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(prefix.size());
    const auto quote = value.find('"');
    if (quote == std::string::npos) return "";
    value.resize(quote);
    // homeFolder already ends in a slash, so "$HOME/Desk" drops six characters and keeps "Desk"; a
    // bare "$HOME" has only five to drop.
    if (value.compare(0, 5, "$HOME") == 0) value = homeFolder() + value.substr(value.size() > 5 ? 6 : 5);
    return value;
  }
  return "";
}

// Tries the environment, then user-dirs.dirs, then fallbackName under home, which counts only if
// that folder exists; otherwise the answer is the home folder itself.
std::string xdgFolder(const char* key, const char* fallbackName) {
  std::string path = environment(key);
  if (path.empty()) path = userDirsEntry(key);
  if (!path.empty()) return withSlash(path);
  const std::string fallback = homeFolder() + fallbackName;
  return isFolder(fallback) ? withSlash(fallback) : homeFolder();
}

}  // namespace

std::string homeFolder() {
  std::string home = environment("HOME");
  if (home.empty()) {
    if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
  }
  return withSlash(home.empty() ? "/" : home);
}

std::string documentsFolder() {
  return xdgFolder("XDG_DOCUMENTS_DIR", "Documents");
}

std::string desktopFolder() {
  return xdgFolder("XDG_DESKTOP_DIR", "Desktop");
}

std::string executableFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return "./";
  path.resize(static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

bool createFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0) return true;
  // EEXIST also comes up for a plain file of that name, hence the second check.
  return errno == EEXIST && isFolder(path);
}

bool createFolderPath(const std::string& path) {
  if (path.empty() || isFolder(path)) return !path.empty();
  // Starting at 1 skips the root slash: "/a/b/" gives the levels "/a" and "/a/b", then stops as
  // nothing follows the last slash. EEXIST is let through because another process may make a level
  // between the check and mkdir; the isFolder after the loop decides.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (!level.empty() && !isFolder(level) && mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos || slash + 1 >= path.size()) break;
  }
  if (isFolder(path)) return true;
  errno = ENOTDIR;
  return false;
}

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool setWorkingFolder(const std::string& path) {
  return chdir(path.c_str()) == 0;
}

std::string workingFolder() {
  char* path = getcwd(nullptr, 0);
  if (!path) return std::string();
  std::string folder = path;
  std::free(path);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool nameMatchesPattern(const std::string& name, const std::string& pattern) {
  // The classic "*.*" means every name, with or without a dot.
  if (pattern == "*.*" || pattern.empty()) return true;
  // Case is ignored and a backslash is an ordinary character: "*.TXT" matches "a.txt".
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

std::vector<FolderEntry> listFolder(const std::string& folder, const std::string& pattern) {
  std::vector<FolderEntry> entries;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened gives the same empty list as one with no matches.
  if (!dir) return entries;
  const std::string base = withSlash(folder);
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == ".." || !nameMatchesPattern(name, pattern)) continue;
    struct stat info;
    if (stat((base + name).c_str(), &info) != 0) continue;  // vanished or a dangling link
    entries.push_back(
        {name, S_ISDIR(info.st_mode), fileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec)});
  }
  closedir(dir);
  return entries;
}

namespace {
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;
}  // namespace

FileTime fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  // Counts 100 ns ticks from 1601: 1 s and 250 ns after the start of 1970 gives 11644473601 *
  // 10000000 + 2. Earlier times than 1601 become 0 below.
  const std::int64_t ticks = (seconds + kSecondsFrom1601To1970) * kTicksPerSecond + nanoseconds / 100;
  return ticks < 0 ? 0 : static_cast<FileTime>(ticks);
}

LocalTime fileTimeToLocal(FileTime time) {
  // Made signed before the subtraction, so a time before 1970 comes out negative; the fraction of
  // a second is dropped.
  const std::time_t seconds =
      static_cast<std::time_t>(static_cast<std::int64_t>(time / kTicksPerSecond) - kSecondsFrom1601To1970);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}
