// Programs on a PATH of their own that write the arguments they were given, one a line, to a file:
// what the launchers start can be checked without starting anything real.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/folders_temp.h"

class ProgramRecorder {
 public:
  // Puts the named programs first on the PATH until the recorder goes.
  explicit ProgramRecorder(std::initializer_list<const char*> programs) {
    const char* path = std::getenv("PATH");
    previousPath_ = path ? path : "";
    for (const char* program : programs) {
      const std::string file = bin / program;
      std::ofstream script(file);
      script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (out / "") << program
             << ".tmp\"\nmv \"" << (out / "") << program << ".tmp\" \"" << (out / "") << program << "\"\n";
      script.close();
      chmod(file.c_str(), 0755);
    }
    setenv("PATH", (bin.path() + ":" + previousPath_).c_str(), 1);
  }
  ~ProgramRecorder() { setenv("PATH", previousPath_.c_str(), 1); }
  ProgramRecorder(const ProgramRecorder&) = delete;
  ProgramRecorder& operator=(const ProgramRecorder&) = delete;

  // The arguments the program recorded, waiting for it to finish.
  std::string recorded(const std::string& program) const {
    for (int i = 0; i < 500; ++i) {
      std::ifstream file(out / program);
      if (file) {
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "(nothing recorded)";
  }

  TempFolder bin, out;

 private:
  std::string previousPath_;
};
