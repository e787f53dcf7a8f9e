#pragma once
// Test support shared by every component's tests.
//
// TestEnvironment gives a test process its own HOME, TMPDIR, XDG_RUNTIME_DIR
// and TAVIMO_RPC_DIR under a fresh temporary root, and no desk, so tests run
// in parallel without sharing files or sockets. The test main of
// platform_testmain sets one up before any test runs (Qt tests that need
// their own main create one the same way).

#include <string>
#include <vector>

#include "platform/desk.h"

namespace platform::testing {

class TestEnvironment {
 public:
  TestEnvironment();   // creates the root and sets the variables
  ~TestEnvironment();  // removes the root
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  const std::string& root() const { return root_; }
  static TestEnvironment* current();

 private:
  std::string root_;
};

// A fresh temporary folder, removed with its content on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes `desk` to a new file and points TAVIMO_DESK at it for the object's
// life (the previous value comes back afterwards).
class ScopedDesk {
 public:
  explicit ScopedDesk(const Json& desk = Json::object());
  ~ScopedDesk();
  ScopedDesk(const ScopedDesk&) = delete;
  ScopedDesk& operator=(const ScopedDesk&) = delete;
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Ids of the running services (Windows image names such as "Pirrel.exe";
// "" means Pirrel, Ostrel and Ostrelx64) that share this process's
// TAVIMO_RPC_DIR: the ones the libraries started on behalf of this test.
std::vector<int> servicesOfThisTest(const std::string& image = "");

// Waits up to graceMs for those services to end by themselves, then ends the
// rest at once. Returns how many had to be ended. TestEnvironment calls it
// when the test process ends, so no test leaves a service behind.
int endServicesOfThisTest(int graceMs = 0, const std::string& image = "");

// The folder the build puts every program into (TAVIMO_BIN_DIR, set by ctest,
// else the test's own folder).
std::string binDir();

// Removes a folder tree; true when it is gone.
bool removeTree(const std::string& path);

// Writes a file whole; false on failure.
bool writeFile(const std::string& path, const std::string& content, bool executable = false);
std::string readFile(const std::string& path);

}  // namespace platform::testing
