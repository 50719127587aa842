#include "core/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "core/editor_state.h"

namespace {

// The lines logged this session and the file they also go to (set at start-up; none: memory only).
struct DebugLog {
  M_<String> lines;
  String filePath;
};
DebugLog g_debugLog;
EDITOR_STATE(g_debugLog)

M_<String>& lines() {
  return g_debugLog.lines;
}

String& logFilePath() {
  return g_debugLog.filePath;
}

// A line that cannot be written is dropped: logging must never stop the program.
void appendToLogFile(const String& line) {
  const String& path = logFilePath();
  if (path.length() == 0) return;
  std::FILE* file = std::fopen(path.text(), "a");
  if (!file) return;
  std::fwrite(line.text(), 1, size_t(line.length()), file);
  std::fputc('\n', file);
  std::fclose(file);
}

}  // namespace

void appendDebugLog(const String& line) {
  lines().append(line);
  appendToLogFile(line);
}

const M_<String>& debugLogLines() {
  return lines();
}

void setDebugLogFile(const String& path) {
  logFilePath() = path;
}

void debugPrint(const char* format, ...) {
  char buffer[128];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length <= 0) return;
  std::fputs(buffer, stderr);
  std::fputc('\n', stderr);
}

void logCommandNotAvailable(const char* command) {
  appendDebugLog(String(command) + ": this command is not available in this version");
}
