#include "core/CQTemporaryDirConnector.h"

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>

namespace {

// The folders of living connectors that are still to be removed. The
// modules live until the process ends, and so do their connectors; their
// folders are removed at exit instead. Never destroyed, so the exit handler
// finds it whatever static objects have gone before.
struct PendingFolders {
  std::mutex mutex;
  std::unordered_map<const CQTemporaryDirConnector*, std::string> folders;
};

PendingFolders& pending() {
  static PendingFolders* folders = new PendingFolders();
  return *folders;
}

// At exit Qt may be gone already: plain file-system calls only.
void removePendingFolders() {
  PendingFolders& state = pending();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (const auto& entry : state.folders) {
    std::error_code ignored;
    std::filesystem::remove_all(entry.second, ignored);
  }
  state.folders.clear();
}

void track(const CQTemporaryDirConnector* connector, const QString& path) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(&removePendingFolders); });
  PendingFolders& state = pending();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.folders[connector] = QFile::encodeName(path).toStdString();
}

void untrack(const CQTemporaryDirConnector* connector) {
  PendingFolders& state = pending();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.folders.erase(connector);
}

}  // namespace

CQTemporaryDirConnector::CQTemporaryDirConnector() {
  if (dir_.isValid()) track(this, dir_.path());
}

CQTemporaryDirConnector::~CQTemporaryDirConnector() { untrack(this); }

bool CQTemporaryDirConnector::isValid() { return dir_.isValid(); }

void CQTemporaryDirConnector::setAutoRemove(bool autoRemove) {
  dir_.setAutoRemove(autoRemove);
  if (autoRemove && dir_.isValid()) {
    track(this, dir_.path());
  } else {
    untrack(this);
  }
}

bool CQTemporaryDirConnector::autoRemove() { return dir_.autoRemove(); }

QString CQTemporaryDirConnector::path() { return dir_.path(); }
