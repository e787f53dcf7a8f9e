#pragma once
// Monicore's runtime log: one process-wide LogObject. Each line goes to the
// debugger output (platform sink) and, when a file stream is installed, to
// that file behind a timestamp. Any thread may write; the log's mutex is the
// innermost lock of the library (taken inside the queue mutex, never around
// another lock).

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace monicore {

class LogObject {
 public:
  LogObject() = default;
  LogObject(const LogObject&) = delete;
  LogObject& operator=(const LogObject&) = delete;

  // Both take the line lock, so a line lands whole in the old or the new file.
  void SetFileStream(std::shared_ptr<std::wofstream> stream);
  void EnableRuntimeLog(bool enable);

  // Writes one line built from the pieces (narrow or wide text, integers,
  // bools as 1/0). When disabled, only an empty debugger-output call is made.
  template <class... Pieces>
  void Line(const Pieces&... pieces) {
    std::lock_guard<std::mutex> guard(lock_);
    if (enabled_) {
      (Append(pieces), ...);
      lineBuffer_ += L'\n';
    }
    Flush();
  }

 private:
  void Append(const char* text);
  void Append(const std::string& text);
  void Append(const wchar_t* text);
  void Append(const std::wstring& text);
  void Append(bool value);
  void Append(int32_t value);
  void Append(uint32_t value);
  void Append(int64_t value);
  void Append(uint64_t value);
  void Append(uint16_t value);
  void Append(uint8_t value);
  void Append(char) = delete;
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  void Append(T value) {
    if constexpr (std::is_signed_v<T>) {
      Append(static_cast<int64_t>(value));
    } else {
      Append(static_cast<uint64_t>(value));
    }
  }
  // Writes the buffered line (file first, with its timestamp), then sends it
  // to the debugger output and empties it. Called under lock_.
  void Flush();

  std::shared_ptr<std::wofstream> fileStream_;
  std::wstring lineBuffer_;
  bool enabled_ = true;
  std::mutex lock_;
};

// The process-wide log; empty while the library is being unloaded.
std::shared_ptr<LogObject> GlobalLog();

// "year/month/day hour:minute:second:milliseconds " in local time, numbers
// without leading zeros, e.g. "2024/3/7 9:5:2:45 ".
std::string FormatLogTimestamp(std::chrono::system_clock::time_point when);

template <class... Pieces>
void RuntimeLog(const Pieces&... pieces) {
  if (auto log = GlobalLog()) log->Line(pieces...);
}

}  // namespace monicore
