// Starting external programs. A program is always started from an argument vector and found
// on the PATH (or by its path), never through a shell, so no file name, address or setting
// can change the command that runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] with the arguments and answers its process id, or -1 when it could not be
// started. The caller must collect it with waitForProgram.
// folder, when not empty, is the program's working folder.
pid_t startProgram(const std::vector<std::string>& argv, const std::string& folder = std::string());

// Waits for a program started by startProgram; answers its exit status, or -1 when it did
// not exit normally.
int waitForProgram(pid_t pid);

// Starts a program without waiting for it; its exit is collected in the background. False
// when it could not be started.
bool launchProgram(const std::vector<std::string>& argv, const std::string& folder = std::string());

// The movie encoder: "ffmpeg/ffmpeg" beside the program's executable when present, else the
// "ffmpeg" found on the PATH.
std::string encoderProgram();

// Starts the encoder with the given arguments.
bool launchEncoder(const std::vector<std::string>& arguments);

// Opens a scene in POV-Ray.
bool launchPovRay(const std::string& scenePath);
// POV-Ray's command for a .pov or .ini file named relative to its working folder.
std::vector<std::string> povRayArguments(const std::string& fileName);
// Starts POV-Ray on the file in the folder that holds it and the files it includes.
bool launchPovRayIn(const std::string& folder, const std::string& fileName);

// Opens a file, folder or web address with the desktop's handler for it (text editor, file
// manager, browser, media player).
bool openWithDesktop(const std::string& target);

// Opens a target with a user-configured command. The command is split into words (double quotes
// group words with blanks) and the target is added as one more argument; an empty command
// means the desktop's handler.
bool openWithCommand(const std::string& command, const std::string& target);

// Splits a command setting into words: blanks separate words, double quotes group.
std::vector<std::string> splitCommandWords(const std::string& command);
