#include "RuntimeLog.h"

#include <codecvt>
#include <cstdio>
#include <ctime>

#include "platform/debugout.h"
#include "platform/text.h"

namespace monicore {
namespace {

// Holds the log from load to unload; a line written after the holder is gone
// finds no object and writes nothing.
struct LogHolder {
  std::shared_ptr<LogObject> log = std::make_shared<LogObject>();
  ~LogHolder() { std::atomic_store(&log, std::shared_ptr<LogObject>()); }
};

LogHolder g_holder;

}  // namespace

std::shared_ptr<LogObject> GlobalLog() { return std::atomic_load(&g_holder.log); }

std::string FormatLogTimestamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  char text[96];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%d:%d:%lld ", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms < 0 ? ms + 1000 : ms);
  return text;
}

void LogObject::SetFileStream(std::shared_ptr<std::wofstream> stream) {
  // A wide stream in the classic locale cannot encode anything beyond ASCII:
  // the first model name or path with such a character would put the stream
  // in error for good and end the log. Such a stream writes UTF-8 instead.
  if (stream && stream->getloc().name() == "C") {
    stream->imbue(std::locale(stream->getloc(), new std::codecvt_utf8<wchar_t>));
  }
  std::lock_guard<std::mutex> guard(lock_);
  fileStream_ = std::move(stream);
}

void LogObject::EnableRuntimeLog(bool enable) {
  std::lock_guard<std::mutex> guard(lock_);
  enabled_ = enable;
}

void LogObject::Append(const char* text) { lineBuffer_ += platform::fromUtf8(text ? text : ""); }
void LogObject::Append(const std::string& text) { lineBuffer_ += platform::fromUtf8(text); }
void LogObject::Append(const wchar_t* text) { lineBuffer_ += text ? text : L""; }
void LogObject::Append(const std::wstring& text) { lineBuffer_ += text; }
void LogObject::Append(bool value) { lineBuffer_ += value ? L'1' : L'0'; }
void LogObject::Append(int32_t value) { lineBuffer_ += std::to_wstring(value); }
void LogObject::Append(uint32_t value) { lineBuffer_ += std::to_wstring(value); }
void LogObject::Append(int64_t value) { lineBuffer_ += std::to_wstring(value); }
void LogObject::Append(uint64_t value) { lineBuffer_ += std::to_wstring(value); }
void LogObject::Append(uint16_t value) { lineBuffer_ += std::to_wstring(value); }
void LogObject::Append(uint8_t value) { lineBuffer_ += std::to_wstring(static_cast<unsigned>(value)); }

void LogObject::Flush() {
  if (enabled_ && fileStream_) {
    *fileStream_ << FormatLogTimestamp(std::chrono::system_clock::now()).c_str();
    *fileStream_ << lineBuffer_;
    fileStream_->flush();
  }
  platform::outputDebugString(lineBuffer_);
  lineBuffer_.clear();
}

}  // namespace monicore
