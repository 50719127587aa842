/*
 * Assembles argument vectors for external programs and spawns them directly, with no shell in
 * between. The spawning itself happens in startProgram; launchProgram wraps it with a background
 * wait, and the encoder, POV-Ray, desktop and user-command launchers all end there. A caller that
 * uses startProgram directly must pass the id to waitForProgram, or the finished child stays
 * behind as a zombie.
 */
#include "platform/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/folders.h"

extern char** environ;

namespace {

// A file path that begins with '-' would be read as an option by the started program.
std::string asPathArgument(const std::string& path) {
  // "-scene.pov" becomes "./-scene.pov", the same file relative to the working folder; an empty
  // path passes through unchanged.
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

}  // namespace

pid_t startProgram(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> arguments;
  // The pointers borrow the strings inside argv, so argv must stay unchanged until posix_spawnp
  // has returned.
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  // Signals this program ignores (a broken pipe) would stay ignored in the child; give the
  // child the default handling and an empty signal mask.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // The program gets no input of ours: an encoder would otherwise read the terminal's keys.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // File actions run in the child, so this program's own working folder does not move.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&files, folder.c_str());

  pid_t pid = -1;
  // posix_spawnp returns the error number itself instead of setting errno; pid only counts when
  // that is 0.
  const int error = posix_spawnp(&pid, argv[0].c_str(), &files, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

int waitForProgram(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal handler can interrupt the wait, which is then repeated; any other failure, such as
    // a child already collected, ends it.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool launchProgram(const std::vector<std::string>& argv, const std::string& folder) {
  const pid_t pid = startProgram(argv, folder);
  if (pid < 0) return false;
  // The thread outlives this call, so it takes the pid by value; the exit status is dropped.
  std::thread([pid] { waitForProgram(pid); }).detach();
  return true;
}

std::string encoderProgram() {
  const std::string beside = executableFolder() + "ffmpeg/ffmpeg";
  return access(beside.c_str(), X_OK) == 0 ? beside : "ffmpeg";
}

bool launchEncoder(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{encoderProgram()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return launchProgram(argv);
}

bool launchPovRay(const std::string& scenePath) {
  return launchProgram(povRayArguments(scenePath));
}

std::vector<std::string> povRayArguments(const std::string& fileName) {
  return {"povray", asPathArgument(fileName)};
}

bool launchPovRayIn(const std::string& folder, const std::string& fileName) {
  return launchProgram(povRayArguments(fileName), folder);
}

bool openWithDesktop(const std::string& target) {
  return launchProgram({"xdg-open", asPathArgument(target)});
}

bool openWithCommand(const std::string& command, const std::string& target) {
  std::vector<std::string> argv = splitCommandWords(command);
  if (argv.empty()) return openWithDesktop(target);
  argv.push_back(asPathArgument(target));
  return launchProgram(argv);
}

std::vector<std::string> splitCommandWords(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // A quote starts a word even when nothing is inside, so "" yields an empty argument. Quotes
      // also join: a"b c"d becomes the single word ab cd.
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // The last word has no blank after it; an unclosed quote also ends here.
  if (inWord) words.push_back(word);
  return words;
}
