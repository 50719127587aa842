#include <string>

#include "app/startup.h"

// The command line is one path: the file to open at start-up.
int main(int argc, char** argv) {
  StartUpOptions options;
  std::string path;
  for (int i = 1; i < argc; ++i) path += (i > 1 ? " " : "") + std::string(argv[i]);
  options.commandLine = path.c_str();
  return runProgram(options);
}
