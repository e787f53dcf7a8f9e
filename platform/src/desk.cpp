#include "platform/desk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace platform {
namespace {

// RAII flock on "<desk>.lock".
class DeskLock {
 public:
  DeskLock(const std::string& desk, bool exclusive) {
    const std::string lockPath = desk + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~DeskLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  DeskLock(const DeskLock&) = delete;
  DeskLock& operator=(const DeskLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  int64_t mtimeNs = 0;
  bool operator==(const FileStamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
  }
};

bool stampOf(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Converts a byte offset of a JSON parse error into "line L, column C".
std::string positionText(const std::string& text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Reads and parses the desk; the caller holds a lock.
bool parseDeskFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "desk " + path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    out = Json::object();  // an empty file is an empty machine
    return true;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = "desk " + path + ": malformed JSON at " + positionText(text, e.byte ? e.byte - 1 : 0) +
            " (byte " + std::to_string(e.byte) + "): " + e.what();
    return false;
  }
  if (!out.is_object()) {
    error = "desk " + path + ": the top level must be a JSON object";
    return false;
  }
  return true;
}

// Writes "<desk>.tmp" and renames it over the desk; the caller holds the exclusive lock.
bool replaceDeskFile(const std::string& path, const Json& desk, std::string& error) {
  const std::string tmp = path + ".tmp";
  const std::string text = desk.dump(2) + "\n";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "desk " + path + ": cannot write " + tmp + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "desk " + path + ": write failed: " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "desk " + path + ": cannot replace: " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

struct Cache {
  std::mutex mutex;
  std::string path;
  FileStamp stamp;
  std::shared_ptr<const Json> desk;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

std::string deskPath() {
  const char* p = std::getenv("TAVIMO_DESK");
  return p ? std::string(p) : std::string();
}

std::shared_ptr<const Json> loadDesk(std::string* error) {
  const std::string path = deskPath();
  if (path.empty()) {
    static const auto empty = std::make_shared<const Json>(Json::object());
    return empty;
  }
  Cache& c = cache();
  FileStamp now;
  {
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.desk && c.path == path && stampOf(path, now) && now == c.stamp) return c.desk;
  }
  DeskLock lock(path, false);
  if (!lock.ok()) {
    if (error) *error = "desk " + path + ": cannot lock " + path + ".lock: " + std::strerror(errno);
    return nullptr;
  }
  FileStamp stamp;
  if (!stampOf(path, stamp)) {
    if (error) *error = "desk " + path + ": cannot open: " + std::strerror(errno);
    return nullptr;
  }
  Json parsed;
  std::string why;
  if (!parseDeskFile(path, parsed, why)) {
    if (error) *error = why;
    return nullptr;
  }
  auto shared = std::make_shared<const Json>(std::move(parsed));
  std::lock_guard<std::mutex> guard(c.mutex);
  c.path = path;
  c.stamp = stamp;
  c.desk = shared;
  return shared;
}

bool editDesk(const std::function<bool(Json& desk)>& change, std::string* error) {
  const std::string path = deskPath();
  std::string why;
  if (path.empty()) {
    if (error) *error = "no desk: TAVIMO_DESK is not set";
    return false;
  }
  DeskLock lock(path, true);
  if (!lock.ok()) {
    if (error) *error = "desk " + path + ": cannot lock " + path + ".lock: " + std::strerror(errno);
    return false;
  }
  Json desk = Json::object();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !parseDeskFile(path, desk, why)) {
    if (error) *error = why;
    return false;
  }
  if (!change(desk)) return true;
  if (!replaceDeskFile(path, desk, why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

bool writeDesk(const Json& desk, std::string* error) {
  const std::string path = deskPath();
  if (path.empty()) {
    if (error) *error = "no desk: TAVIMO_DESK is not set";
    return false;
  }
  DeskLock lock(path, true);
  std::string why;
  if (!lock.ok() || !replaceDeskFile(path, desk, why)) {
    if (error) *error = why.empty() ? "desk " + path + ": cannot lock" : why;
    return false;
  }
  return true;
}

void journal(std::string_view facility, std::string_view call, std::string_view target,
             std::string_view outcome, const Json& detail) {
  const std::string path = deskPath();
  if (path.empty()) return;
  Json line = {{"pid", static_cast<int>(::getpid())},
               {"facility", std::string(facility)},
               {"call", std::string(call)},
               {"target", std::string(target)},
               {"outcome", std::string(outcome)},
               {"t", std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count()}};
  if (!detail.is_null()) line["detail"] = detail;
  const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  const std::string journalPath = path + ".journal";
  const int fd = ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write per line: O_APPEND keeps lines of concurrent writers whole.
  ssize_t ignored = ::write(fd, text.data(), text.size());
  (void)ignored;
  ::close(fd);
}

std::vector<Json> readJournal() {
  std::vector<Json> lines;
  const std::string path = deskPath();
  if (path.empty()) return lines;
  std::ifstream in(path + ".journal");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    try {
      lines.push_back(Json::parse(line));
    } catch (const Json::exception&) {
    }
  }
  return lines;
}

void clearJournal() {
  const std::string path = deskPath();
  if (!path.empty()) ::truncate((path + ".journal").c_str(), 0);
}

double timeScale() {
  static const double scale = [] {
    const char* s = std::getenv("TAVIMO_TIME_SCALE");
    if (!s || !*s) return 1.0;
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    return (end && *end == '\0' && v >= 0.0 && v <= 1000.0) ? v : 1.0;
  }();
  return scale;
}

void sleepFor(int64_t ms) {
  if (ms <= 0) return;
  const double scaled = static_cast<double>(ms) * timeScale() * 1000.0;
  if (scaled <= 0.0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(scaled)));
}

uint64_t displayChangeCounter() {
  auto desk = loadDesk();
  if (!desk) return 0;
  auto it = desk->find("displayChangeCounter");
  return (it != desk->end() && it->is_number_unsigned()) ? it->get<uint64_t>() : 0;
}

void markDisplayChanged(Json& desk) {
  uint64_t value = 0;
  auto it = desk.find("displayChangeCounter");
  if (it != desk.end() && it->is_number_unsigned()) value = it->get<uint64_t>();
  desk["displayChangeCounter"] = value + 1;
}

void reportDeskError(const std::string& message) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> guard(mutex);
  if (seen.insert(message).second) std::fprintf(stderr, "[platform] %s\n", message.c_str());
}

}  // namespace platform
