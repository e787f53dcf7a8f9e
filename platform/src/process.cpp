#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace platform::process {
namespace {

std::string readLink(const std::string& path) {
  char buf[4096];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string baseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

char processState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return 0;
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return 0;
  return text[close + 2];
}

// Reads a "#!interpreter [arg]" first line.
std::vector<std::string> shebangOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line.rfind("#!", 0) != 0) return {};
  line = line.substr(2);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> words;
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto end = line.find_first_of(" \t", first);
  words.push_back(line.substr(first, end == std::string::npos ? std::string::npos : end - first));
  if (end != std::string::npos) {
    const auto argStart = line.find_first_not_of(" \t", end);
    if (argStart != std::string::npos) {
      std::string arg = line.substr(argStart);
      while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t')) arg.pop_back();
      words.push_back(arg);
    }
  }
  return words;
}

std::string tempDir() {
  const char* t = std::getenv("TMPDIR");
  return (t && *t) ? std::string(t) : std::string("/tmp");
}

struct SpawnSetup {
  const std::string* outputFile = nullptr;  // stdin from /dev/null, stdout+stderr appended here
  int fd3 = -1;                             // handed to the child as descriptor 3
  bool newSession = false;
  char** env = environ;
};

std::optional<int> spawn(const std::vector<std::string>& argv, const std::string& workingDirectory,
                         const SpawnSetup& setup, std::string* error) {
  std::vector<char*> cargv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (setup.outputFile) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, setup.outputFile->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (setup.fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, setup.fd3, 3);
  // Like a Windows start without inherited handles: the child gets only its
  // standard streams (and descriptor 3 when asked), never a pipe or socket of
  // ours that would keep a reader waiting after we are gone.
  posix_spawn_file_actions_addclosefrom_np(&actions, setup.fd3 >= 0 ? 4 : 3);
  if (!workingDirectory.empty()) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
#endif
  }
  // The child starts with no blocked signals and default handlers, whatever
  // the threads of this process (gRPC, Qt) have set.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (setup.newSession) flags |= POSIX_SPAWN_SETSID;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, flags);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attr, cargv.data(), setup.env);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return std::nullopt;
  }
  return static_cast<int>(pid);
}

}  // namespace

int currentProcessId() { return static_cast<int>(::getpid()); }

std::vector<int> runningProcessIds() {
  std::vector<int> ids;
  DIR* dir = ::opendir("/proc");
  if (!dir) return ids;
  while (dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (end && *end == '\0' && pid > 0 && isRunning(static_cast<int>(pid))) ids.push_back(static_cast<int>(pid));
  }
  ::closedir(dir);
  return ids;
}

bool isRunning(int pid) {
  if (pid <= 0) return false;
  const char state = processState(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

std::optional<std::string> imageName(int pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::string comm;
  {
    std::ifstream in(proc + "/comm");
    if (!std::getline(in, comm)) return std::nullopt;
  }
  std::string exe = baseName(readLink(proc + "/exe"));
  const std::string deleted = " (deleted)";
  if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
    exe.resize(exe.size() - deleted.size());
  // comm is the executed file's name cut to 15 bytes: for a script it names
  // the script, while exe names the interpreter.
  const std::string name = (!exe.empty() && exe.compare(0, 15, comm) == 0) ? exe : comm;
  return name + ".exe";
}

std::string executableDirectory() {
  const std::string self = readLink("/proc/self/exe");
  const auto slash = self.rfind('/');
  return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

std::string findProgram(std::string_view rawName) {
  std::string name(rawName);
  if (name.empty()) return {};
  std::vector<std::string> candidates{name};
  const std::string exe = ".exe";
  if (name.size() > exe.size()) {
    std::string tail = name.substr(name.size() - exe.size());
    for (auto& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == exe) candidates.push_back(name.substr(0, name.size() - exe.size()));
  }
  if (name.find('/') != std::string::npos) {
    for (const auto& c : candidates)
      if (isRegularFile(c)) return c;
    return {};
  }
  std::vector<std::string> dirs{executableDirectory()};
  if (const char* path = std::getenv("PATH")) {
    std::string p(path);
    size_t start = 0;
    while (start <= p.size()) {
      const auto colon = p.find(':', start);
      const std::string dir = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!dir.empty() && dir != ".") dirs.push_back(dir);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  for (const auto& dir : dirs)
    for (const auto& c : candidates)
      if (isExecutableFile(dir + "/" + c)) return dir + "/" + c;
  return {};
}

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> argv;
  size_t i = 0;
  const size_t n = line.size();
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < n && isBlank(line[i])) ++i;
  if (i >= n) return argv;

  // The program name: quotes delimit it, backslashes are plain.
  std::string program;
  if (line[i] == '"') {
    ++i;
    while (i < n && line[i] != '"') program += line[i++];
    if (i < n) ++i;
  } else {
    while (i < n && !isBlank(line[i])) program += line[i++];
  }
  argv.push_back(program);

  while (true) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      const char c = line[i];
      if (c == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2) {
            arg += '"';
            ++i;
          }
          // an even count leaves the quote to the next turn
        } else {
          arg.append(slashes, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else if (!quoted && isBlank(c)) {
        break;
      } else {
        arg += c;
        ++i;
      }
    }
    argv.push_back(arg);
  }
  return argv;
}

std::string quoteArgument(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  for (size_t i = 0;; ++i) {
    size_t slashes = 0;
    while (i < arg.size() && arg[i] == '\\') {
      ++i;
      ++slashes;
    }
    if (i == arg.size()) {
      out.append(slashes * 2, '\\');
      break;
    }
    if (arg[i] == '"') {
      out.append(slashes * 2 + 1, '\\');
      out += '"';
    } else {
      out.append(slashes, '\\');
      out += arg[i];
    }
  }
  out += '"';
  return out;
}

std::string joinCommandLine(const std::vector<std::string>& argv) {
  std::string out;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i) out += ' ';
    // The program name cannot carry escaped quotes: quote it plainly.
    if (i == 0)
      out += (argv[0].find_first_of(" \t") != std::string::npos || argv[0].empty()) ? "\"" + argv[0] + "\"" : argv[0];
    else
      out += quoteArgument(argv[i]);
  }
  return out;
}

std::optional<int> startArgv(const std::vector<std::string>& argvIn, const StartOptions& options,
                             std::string* error) {
  if (argvIn.empty() || argvIn[0].empty()) {
    if (error) *error = "empty command line";
    return std::nullopt;
  }
  const std::string program = findProgram(argvIn[0]);
  if (program.empty()) {
    if (error) *error = "program not found: " + argvIn[0];
    return std::nullopt;
  }
  std::vector<std::string> argv;
  if (!isExecutableFile(program)) {
    auto interpreter = shebangOf(program);
    if (interpreter.empty()) {
      if (error) *error = "not an executable: " + program;
      return std::nullopt;
    }
    argv = interpreter;
  }
  argv.push_back(program);
  argv.insert(argv.end(), argvIn.begin() + 1, argvIn.end());

  if (!options.detached) return spawn(argv, options.workingDirectory, SpawnSetup{}, error);

  // Detached: a short-lived shell starts the program in the background and
  // reports its pid, so the program is reparented and never becomes our zombie.
  std::string output = options.outputFile;
  if (output.empty()) output = tempDir() + "/" + baseName(program) + ".log";
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    if (error) *error = std::string("pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::string> shArgv{"/bin/sh", "-c", "\"$@\" 3>&- </dev/null >>\"$TAVIMO_SPAWN_LOG\" 2>&1 & echo $! >&3", "sh"};
  shArgv.insert(shArgv.end(), argv.begin(), argv.end());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TAVIMO_SPAWN_LOG=", 17) != 0) env.emplace_back(*e);
  env.push_back("TAVIMO_SPAWN_LOG=" + output);
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  SpawnSetup setup;
  setup.fd3 = fds[1];
  setup.newSession = true;
  setup.env = cenv.data();
  const auto sh = spawn(shArgv, options.workingDirectory, setup, error);
  ::close(fds[1]);
  if (!sh) {
    ::close(fds[0]);
    return std::nullopt;
  }
  std::string text;
  char buf[64];
  ssize_t got;
  while ((got = ::read(fds[0], buf, sizeof buf)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(*sh, &status, 0) < 0 && errno == EINTR) {
  }
  const long pid = std::strtol(text.c_str(), nullptr, 10);
  if (pid <= 0) {
    if (error) *error = "cannot start " + program;
    return std::nullopt;
  }
  return static_cast<int>(pid);
}

std::optional<int> start(std::string_view commandLine, const StartOptions& options, std::string* error) {
  return startArgv(splitCommandLine(commandLine), options, error);
}

std::optional<int> waitForExit(int pid, int timeoutMs) {
  if (pid <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  int status = 0;
  while (true) {
    const pid_t r = ::waitpid(pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (r == pid) break;
    if (r < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool terminate(int pid, bool force) {
  return pid > 0 && ::kill(pid, force ? SIGKILL : SIGTERM) == 0;
}

}  // namespace platform::process
