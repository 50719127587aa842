#include "core/debug_log.h"

namespace {

M_<String>& lines() {
  static M_<String> log;
  return log;
}

}  // namespace

void appendDebugLog(const String& line) {
  lines().append(line);
}

const M_<String>& debugLogLines() {
  return lines();
}
