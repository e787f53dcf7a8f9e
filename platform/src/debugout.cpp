#include "platform/debugout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/text.h"

namespace platform {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

DebugOutputCapture& capture() {
  static DebugOutputCapture c;
  return c;
}

bool toStderr() {
  static const bool on = [] {
    const char* v = std::getenv("TAVIMO_DEBUG_OUTPUT");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

}  // namespace

void outputDebugStringUtf8(std::string_view text) {
  std::lock_guard<std::mutex> guard(sinkMutex());
  if (capture()) {
    capture()(std::string(text));
    return;
  }
  if (toStderr()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

void outputDebugString(std::wstring_view text) { outputDebugStringUtf8(toUtf8(text)); }

void setDebugOutputCapture(DebugOutputCapture c) {
  std::lock_guard<std::mutex> guard(sinkMutex());
  capture() = std::move(c);
}

}  // namespace platform
