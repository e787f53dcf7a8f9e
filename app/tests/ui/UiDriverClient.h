#pragma once
// The sending side of the preloaded window driver (ui_driver.cpp): commands
// go through a FIFO of the caller's, and each answer is read from the output
// of the Tavimo run that the driver is preloaded into. Shared by the
// end-to-end run of the window and the page benchmark.
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "../core/TavimoRun.h"

namespace tavimo_test {

// The warnings and criticals of the window's own QML in a run's output, one
// line each.
inline QStringList qmlWarningsIn(const QString& output) {
  static const QRegularExpression warning(" [WC]: (qrc:/Resources/|file:)[^\n]*");
  QStringList lines;
  for (auto it = warning.globalMatch(output); it.hasNext();) lines << it.next().captured(0);
  return lines;
}

class UiDriverClient {
 public:
  explicit UiDriverClient(const QString& fifo) : fifo_(fifo) {
    ::unlink(fifo_.toLocal8Bit().constData());
    ::mkfifo(fifo_.toLocal8Bit().constData(), 0600);
  }
  ~UiDriverClient() {
    if (commands_ >= 0) ::close(commands_);
  }
  UiDriverClient(const UiDriverClient&) = delete;
  UiDriverClient& operator=(const UiDriverClient&) = delete;

  // What the run's environment needs for the driver to be loaded and read
  // this client's commands.
  QStringList environment() const {
    return {"TAVIMO_UI_COMMANDS=" + fifo_,
            "LD_PRELOAD=" + QString::fromStdString(platform::testing::binDir()) +
                "/libtavimo_ui_driver.so"};
  }

  // One driver command (its words, tab-separated on the wire); true when it
  // succeeded, with the answer's text. Waits up to a minute for the answer.
  bool command(TavimoRun& run, const QStringList& words, QString* answer = nullptr) {
    if (commands_ < 0) {
      commands_ = ::open(fifo_.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
      if (commands_ < 0) return false;
    }
    const QString id = QString::number(++counter_);
    const QByteArray request = (id + "\t" + words.join('\t') + "\n").toUtf8();
    if (::write(commands_, request.constData(), static_cast<size_t>(request.size())) !=
        request.size()) {
      return false;
    }
    const QString tag = "UI<" + id + " ";
    QElapsedTimer clock;
    clock.start();
    if (!run.waitForOutput(tag, 60000)) {
      std::printf("no answer to %s\n", qPrintable(words.join(' ')));
      return false;
    }
    if (clock.elapsed() > 2000) {
      std::printf("%s took %lld ms\n", qPrintable(words.join(' ')),
                  static_cast<long long>(clock.elapsed()));
    }
    const QString& output = run.output();
    const int at = output.indexOf(tag, searchFrom_);
    const int end = output.indexOf('\n', at);
    searchFrom_ = end < 0 ? at : end;
    const QString line = output.mid(at + tag.size(), end < 0 ? -1 : end - at - tag.size());
    if (answer) *answer = line.section(' ', 1);
    return line.startsWith("ok");
  }

 private:
  QString fifo_;
  int commands_ = -1;
  int counter_ = 0;
  int searchFrom_ = 0;
};

}  // namespace tavimo_test
