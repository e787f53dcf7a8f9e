#pragma once
// The process-wide Qt message handler: every message goes, time-stamped and
// with a one-letter level, to the log file of the day in the user's
// temporary folder and to standard output. Any thread; whole lines.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

class CLogMessageHandler {
 public:
  static CLogMessageHandler& instance();

  void install();
  // Gives Qt's default handler back.
  void uninstall();

  static void handleMessage(QtMsgType type, const QMessageLogContext& context,
                            const QString& message);

  // The folder and the file a message logged at `now` goes to.
  static QString logFolder();
  static QString logFilePath(const QDateTime& now);
  // One line without its end of line.
  static QString formatLine(QtMsgType type, const QDateTime& now, const QString& message);

  // Tests replace the clock; an empty function restores the real one.
  static void setClockForTesting(std::function<QDateTime()> clock);

 private:
  CLogMessageHandler() = default;
};
