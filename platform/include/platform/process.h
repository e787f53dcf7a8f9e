#pragma once
// The process facility: process ids, image names, starting programs the way
// the Windows shell does and waiting for their exit codes.
//
// Image names are given in their Windows form: the delivered executable
// "Ostrel" on Linux is "Ostrel.exe" here, so the system's own comparisons stay
// as written. Command lines follow the Windows quoting rules and are split back
// into argv by those rules before the program runs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::process {

int currentProcessId();

// Ids of the running processes (zombies excluded).
std::vector<int> runningProcessIds();

// True while the process exists and has not exited (a zombie has exited).
bool isRunning(int pid);

// "<base name>.exe" of the process image, or nullopt when it cannot be read.
// For a script the script's own name is used, not its interpreter's.
std::optional<std::string> imageName(int pid);

// Directory of the running program (no trailing slash).
std::string executableDirectory();

// Resolves a program name as a shell start would: a name with a '/' is taken
// as a path; a bare name is looked for beside the running program, then on
// PATH. A trailing ".exe" is dropped when only the bare file exists. Never the
// current directory. Returns "" when nothing is found.
std::string findProgram(std::string_view name);

// Splits a command line by the Windows rules (CommandLineToArgvW / the C
// runtime): the first word ends at the next quote or blank; afterwards 2n
// backslashes before a quote give n and toggle quoting, 2n+1 give n and a
// literal quote, "" inside quotes is a literal quote, other backslashes are
// literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Quotes one argument so that splitCommandLine gives it back unchanged.
std::string quoteArgument(std::string_view argument);
std::string joinCommandLine(const std::vector<std::string>& argv);

struct StartOptions {
  bool hidden = true;             // no window: nothing to do on Linux
  bool detached = false;          // not our child: outlives us, never a zombie of ours
  std::string workingDirectory;   // "" = inherit
  // Where a detached program's output goes; "" = "$TMPDIR/<image>.log".
  std::string outputFile;
};

// Starts the command line's program. A file that is not executable but starts
// with "#!" runs with its interpreter. Returns the process id, or nullopt with
// *error on failure (program not found, not startable).
std::optional<int> start(std::string_view commandLine, const StartOptions& options = {},
                         std::string* error = nullptr);
std::optional<int> startArgv(const std::vector<std::string>& argv, const StartOptions& options = {},
                             std::string* error = nullptr);

// Waits for a child started without `detached`. Returns its exit code (a
// signal death gives 128 + the signal), or nullopt on time-out (timeoutMs >= 0)
// or when it is not our child.
std::optional<int> waitForExit(int pid, int timeoutMs = -1);

// Asks a process to end (SIGTERM), or ends it at once (SIGKILL).
bool terminate(int pid, bool force = false);

}  // namespace platform::process
