#pragma once
// Test helper: collects every Qt log message while it lives (any thread),
// then gives the previous handler back.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
 public:
  LogCapture() {
    {
      QMutexLocker lock(&mutex());
      current() = this;
    }
    previous_ = qInstallMessageHandler(&LogCapture::handle);
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    // A pool thread may still be inside handle(): it holds the same lock.
    QMutexLocker lock(&mutex());
    current() = nullptr;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  QStringList lines() const {
    QMutexLocker lock(&mutex());
    return lines_;
  }
  // Lines that contain every one of the parts.
  int count(const QStringList& parts) const {
    int n = 0;
    for (const QString& line : lines()) {
      bool all = true;
      for (const QString& part : parts) all = all && line.contains(part);
      if (all) ++n;
    }
    return n;
  }
  bool has(const QString& part) const { return count({part}) > 0; }
  void clear() {
    QMutexLocker lock(&mutex());
    lines_.clear();
  }

 private:
  // The capturing instance and the one lock for it and its lines.
  static LogCapture*& current() {
    static LogCapture* instance = nullptr;
    return instance;
  }
  static QMutex& mutex() {
    static QMutex lock;
    return lock;
  }
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static const char* const kLevels[] = {"D:", "W:", "C:", "F:", "I:"};
    const int index = static_cast<int>(type);
    const QString level = index >= 0 && index < 5 ? QString::fromLatin1(kLevels[index]) : QString();
    QMutexLocker lock(&mutex());
    if (LogCapture* self = current()) self->lines_ << level + QLatin1Char(' ') + message;
  }

  QStringList lines_;
  QtMessageHandler previous_ = nullptr;
};
