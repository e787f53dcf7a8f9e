/*
 * Isolates a test process through environment variables and temporary folders, and cleans up the
 * services it started. Those variables belong to the whole process, so code under test and child
 * processes pick them up without being passed anything. TAVIMO_RPC_DIR doubles as the mark of
 * ownership: a service counts as ours when its start environment holds the same value.
 */
#include "platform/testing/testenv.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/process.h"

namespace platform::testing {
namespace {

// Not an owner: points at the environment constructed last, and is null once that one is
// destroyed.
TestEnvironment* g_current = nullptr;

// mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
std::string makeTemp(const std::string& base) {
  std::string pattern = base + "/tavimo-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + base);
  return pattern;
}

std::string tmpBase() {
  const char* t = std::getenv("TMPDIR");
  return (t && *t) ? t : "/tmp";
}

}  // namespace

TestEnvironment::TestEnvironment() {
  // Must come before TMPDIR is changed: the root goes under the caller's temporary folder, while
  // later TempDir objects land in root/tmp.
  root_ = makeTemp(tmpBase());
  const std::string home = root_ + "/home", tmp = root_ + "/tmp", run = root_ + "/run";
  ::mkdir(home.c_str(), 0700);
  ::mkdir(tmp.c_str(), 0700);
  ::mkdir(run.c_str(), 0700);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  ::setenv("TAVIMO_RPC_DIR", (run + "/tavimo-rpc").c_str(), 1);
  ::unsetenv("TAVIMO_DESK");
  g_current = this;
}

TestEnvironment::~TestEnvironment() {
  // Services go first, while TAVIMO_RPC_DIR still identifies them and before their folder is
  // removed.
  endServicesOfThisTest();
  if (g_current == this) g_current = nullptr;
  if (!std::getenv("TAVIMO_KEEP_TEST_ROOT")) removeTree(root_);
}

TestEnvironment* TestEnvironment::current() { return g_current; }

TempDir::TempDir() { path_ = makeTemp(tmpBase()); }
TempDir::~TempDir() { removeTree(path_); }

ScopedDesk::ScopedDesk(const Json& desk) {
  path_ = dir_.file("desk.json");
  // hadPrevious_ keeps an unset variable apart from one set to an empty text, so the destructor
  // can restore either state.
  if (const char* p = std::getenv("TAVIMO_DESK")) {
    hadPrevious_ = true;
    previous_ = p;
  }
  ::setenv("TAVIMO_DESK", path_.c_str(), 1);
  std::string error;
  if (!writeDesk(desk, &error)) throw std::runtime_error(error);
}

// Nested desks must end in reverse order of creation, or a stale path comes back. The folder is
// removed after this body, when dir_ is destroyed.
ScopedDesk::~ScopedDesk() {
  if (hadPrevious_)
    ::setenv("TAVIMO_DESK", previous_.c_str(), 1);
  else
    ::unsetenv("TAVIMO_DESK");
}

std::vector<int> servicesOfThisTest(const std::string& image) {
  std::vector<int> found;
  const char* ours = std::getenv("TAVIMO_RPC_DIR");
  if (!ours || !*ours) return found;
  const std::string wanted = std::string("TAVIMO_RPC_DIR=") + ours;
  for (int pid : process::runningProcessIds()) {
    if (pid == process::currentProcessId()) continue;
    const std::string name = process::imageName(pid).value_or("");
    const bool isService = image.empty() ? (name == "Pirrel.exe" || name == "Ostrel.exe" || name == "Ostrelx64.exe")
                                         : name == image;
    if (!isService) continue;
    // The environment the service was started with (what it inherited from us).
    const std::string environment = readFile("/proc/" + std::to_string(pid) + "/environ");
    // environ is a run of NAME=value entries separated by NUL bytes. An entry must match in full,
    // so a longer path that merely begins with ours does not count.
    size_t start = 0;
    while (start < environment.size()) {
      size_t end = environment.find('\0', start);
      if (end == std::string::npos) end = environment.size();
      if (environment.compare(start, end - start, wanted) == 0 && end - start == wanted.size()) {
        found.push_back(pid);
        break;
      }
      start = end + 1;
    }
  }
  return found;
}

int endServicesOfThisTest(int graceMs, const std::string& image) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  std::vector<int> left = servicesOfThisTest(image);
  // With graceMs 0 the deadline has already been reached, so the loop is skipped and the services
  // from the first scan are ended at once.
  while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = servicesOfThisTest(image);
  }
  for (int pid : left) process::terminate(pid, true);
  return static_cast<int>(left.size());
}

std::string binDir() {
  const char* b = std::getenv("TAVIMO_BIN_DIR");
  return (b && *b) ? std::string(b) : process::executableDirectory();
}

// FTW_DEPTH visits content before its folder, because remove fails on a folder that is not empty.
// FTW_PHYS keeps the walk from following symbolic links out of the tree. A path that never existed
// also gives true.
bool removeTree(const std::string& path) {
  if (path.empty() || path == "/") return false;
  ::nftw(
      path.c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
  return ::access(path.c_str(), F_OK) != 0;
}

bool writeFile(const std::string& path, const std::string& content, bool executable) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << content;
    if (!out) return false;
  }
  if (executable) ::chmod(path.c_str(), 0755);
  return true;
}

// A file that cannot be opened gives an empty text, so a process that ended during the scan simply
// does not match.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace platform::testing
