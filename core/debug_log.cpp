#include "core/debug_log.h"

#include <cstdarg>
#include <cstdio>

namespace {

M_<String>& lines() {
  static M_<String> log;
  return log;
}

String& logFilePath() {
  static String path;
  return path;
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
