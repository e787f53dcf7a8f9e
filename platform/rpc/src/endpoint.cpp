/*
 * Derives the paths of an endpoint from the environment, checks who owns them, and marks an
 * endpoint as taken by a lock on a file beside its socket. A server goes through
 * EndpointLock::acquire, which prepares the directory before it opens and locks the file; a client
 * goes through checkEndpoint, which only reads. endpointHeld queries that same lock from a
 * descriptor of its own. directoryFrom serves both this process's environment and that of other
 * processes, so peers are recognised by arriving at the same directory text. No path is cached:
 * each call reads the environment again.
 */
#include "platform/rpc/endpoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/process.h"

namespace platform::rpc {
namespace {

// Stops at one character so that "/" survives; "/run/x//" becomes "/run/x". isPeerProcess compares
// directories as text, so spellings that differ only in trailing slashes must come out equal.
std::string stripSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The directory rule, for any environment lookup (ours or another process's).
template <class Lookup>
std::string directoryFrom(Lookup&& lookup, unsigned uid) {
  // A lookup returns an empty string for a missing variable, so one that is set but empty falls
  // through to the next choice as well.
  const std::string explicitDir = lookup("TAVIMO_RPC_DIR");
  if (!explicitDir.empty()) return stripSlashes(explicitDir);
  const std::string runtime = lookup("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return stripSlashes(runtime) + "/tavimo-rpc";
  return "/tmp/tavimo-rpc-" + std::to_string(uid);
}

// An open-file-description lock on the whole file: held like flock (by the
// descriptor, never inherited over exec), and unlike flock it can be looked
// at without taking it.
struct flock wholeFile(short type) {
  // The braces zero l_pid too, which the F_OFD_ commands require; a nonzero value makes them fail
  // with EINVAL.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // Length 0 means up to the end of the file however long it is, so the empty lock file can be
  // locked.
  lock.l_len = 0;
  return lock;
}

std::string describe(const std::string& what, const std::string& path) { return what + ": " + path; }

void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// A directory that is ours and closed to others; `fix` tightens the mode.
int checkDirectory(const std::string& dir, bool fix, std::string* error) {
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link to a directory fails the S_ISDIR test below.
  if (::lstat(dir.c_str(), &st) != 0) {
    setError(error, describe(std::string("cannot read the socket directory (") + std::strerror(errno) + ")", dir));
    return kCantCreateEndpoint;
  }
  if (!S_ISDIR(st.st_mode)) {
    setError(error, describe("the socket directory is not a directory", dir));
    return kAccessDenied;
  }
  if (st.st_uid != ::geteuid()) {
    setError(error, describe("the socket directory belongs to another user", dir));
    return kAccessDenied;
  }
  // Masks the group and other bits: 0750 leaves 050 and is refused or tightened, 0700 leaves 0.
  // The owner is checked first, so chmod is tried only on a directory of this user.
  if ((st.st_mode & 077) != 0) {
    if (!fix || ::chmod(dir.c_str(), 0700) != 0) {
      setError(error, describe("the socket directory is open to other users", dir));
      return kAccessDenied;
    }
  }
  return kOk;
}

}  // namespace

std::string socketDirectory() {
  return directoryFrom(
      [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
      },
      ::geteuid());
}

bool validEndpointName(std::string_view endpoint) {
  // The name becomes one path component. The character set below has no slash, and these two names
  // would mean the directory itself or its parent.
  if (endpoint.empty() || endpoint.size() > 64 || endpoint == "." || endpoint == "..") return false;
  for (char c : endpoint) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string socketPath(std::string_view endpoint) { return socketDirectory() + "/" + std::string(endpoint); }

int prepareSocketDirectory(std::string* error) {
  const std::string dir = socketDirectory();
  // An existing entry is no failure here, since checkDirectory examines it next. mkdir makes only
  // the last component, so a missing parent ends in kCantCreateEndpoint.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    setError(error, describe(std::string("cannot create the socket directory (") + std::strerror(errno) + ")", dir));
    return kCantCreateEndpoint;
  }
  return checkDirectory(dir, true, error);
}

int checkEndpoint(std::string_view endpoint, std::string* error) {
  if (!validEndpointName(endpoint)) {
    setError(error, "invalid endpoint name: " + std::string(endpoint));
    return kInvalidEndpointFormat;
  }
  const std::string dir = socketDirectory();
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return kOk;  // no service has run yet
  if (int s = checkDirectory(dir, false, error)) return s;
  const std::string path = dir + "/" + std::string(endpoint);
  if (::lstat(path.c_str(), &st) != 0) return kOk;
  if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
    setError(error, describe("the endpoint is not a socket of this user", path));
    return kAccessDenied;
  }
  return kOk;
}

EndpointLock::~EndpointLock() { release(); }

EndpointLock::EndpointLock(EndpointLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

EndpointLock& EndpointLock::operator=(EndpointLock&& other) noexcept {
  if (this != &other) {
    // Without this the old descriptor would leak and keep its endpoint locked. The self-check
    // above matters because release() would otherwise close the very lock being moved.
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int EndpointLock::acquire(std::string_view endpoint, std::string* error) {
  // Locks of two separate opens conflict even within one process, so taking the same endpoint
  // again would collide with our own lock. It also means that a failed acquire leaves nothing
  // held.
  release();
  if (!validEndpointName(endpoint)) {
    setError(error, "invalid endpoint name: " + std::string(endpoint));
    return kInvalidEndpointFormat;
  }
  if (int s = prepareSocketDirectory(error)) return s;
  const std::string path = socketPath(endpoint) + ".lock";
  // A write lock needs a descriptor open for writing, hence O_RDWR although nothing is written.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    setError(error, describe(std::string("cannot open the endpoint lock (") + std::strerror(errno) + ")", path));
    return kCantCreateEndpoint;
  }
  struct flock whole = wholeFile(F_WRLCK);
  int rc;
  while ((rc = ::fcntl(fd, F_OFD_SETLK, &whole)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    // close may overwrite errno, which the tests below still need.
    const int e = errno;
    ::close(fd);
    if (e == EAGAIN || e == EACCES) {
      setError(error, describe("the endpoint is in use by another process", socketPath(endpoint)));
      return kDuplicateEndpoint;
    }
    setError(error, describe(std::string("cannot lock the endpoint (") + std::strerror(e) + ")", path));
    return kCantCreateEndpoint;
  }
  fd_ = fd;
  return kOk;
}

void EndpointLock::release() {
  // The lock file stays on disk. If it were removed, one process could hold the old file while
  // another locked a new one of the same name.
  if (fd_ >= 0) {
    ::close(fd_);  // drops the lock
    fd_ = -1;
  }
}

bool endpointHeld(std::string_view endpoint) {
  if (!validEndpointName(endpoint)) return false;
  const std::string path = socketPath(endpoint) + ".lock";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;  // no service has taken it yet
  struct flock probe = wholeFile(F_WRLCK);
  // F_OFD_GETLK sets l_type to F_UNLCK when the probed lock could be placed, and otherwise
  // describes the lock in its way. The descriptor is a fresh one, so a lock held by this process
  // shows up too.
  const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

bool isPeerProcess(int pid) {
  // environ shows the environment a process started with, so a variable changed since then could
  // make this process look foreign to itself.
  if (pid == process::currentProcessId()) return true;
  const std::string proc = "/proc/" + std::to_string(pid);
  struct stat st {};
  if (::stat(proc.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
  std::ifstream in(proc + "/environ", std::ios::binary);
  if (!in) return false;
  const std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto lookup = [&env](const char* name) {
    const std::string key = std::string(name) + "=";
    size_t pos = 0;
    while (pos < env.size()) {
      const size_t end = env.find('\0', pos);
      const size_t stop = end == std::string::npos ? env.size() : end;
      // Entries are "NAME=value" separated by zero bytes, and the "=" in the key keeps longer
      // names from matching. For "TAVIMO_RPC_DIR=/tmp/a" at pos 0, stop is 21 and the key 15 long,
      // which leaves the 6 characters "/tmp/a".
      if (env.compare(pos, key.size(), key) == 0) return env.substr(pos + key.size(), stop - pos - key.size());
      pos = stop + 1;
    }
    return std::string();
  };
  return process::isRunning(pid) && directoryFrom(lookup, st.st_uid) == socketDirectory();
}

std::vector<int> peerProcessIds() {
  std::vector<int> ids;
  for (int pid : process::runningProcessIds()) {
    // The limit counts the peers found, not the processes looked at.
    if (ids.size() >= 10240) break;
    if (isPeerProcess(pid)) ids.push_back(pid);
  }
  return ids;
}

}  // namespace platform::rpc
