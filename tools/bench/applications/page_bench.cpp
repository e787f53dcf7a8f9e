// Tavimo over generated catalogues (the sample server's --generate N), whole
// process, offscreen, in one run:
//   - peak memory (VmHWM) once the applications page shows, for each size,
//     beside the smallest (goal: 2,000 applications at most twice 40);
//   - for the largest: the page scrolled from top to bottom through the window
//     driver, checking that every row of each section comes by, in catalogue
//     order, and how many cards exist at most;
//   - a quit (SIGTERM) at several moments (while the catalogue loads, as the
//     page shows, in the middle of a scroll), each timed (goal: within 2 s).
//
//   bench_applications_page [--program PATH] [--memory-only] [N ...]
//                                      (default 40 300 1000 2000 10000)
//
// --program measures another build of Tavimo (the driver library and the
// services still come from this build's folder); --memory-only leaves out the
// scroll and the quits.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "CatalogueServerProcess.h"
#include "UiDriverClient.h"
#include "platform/testing/testenv.h"

namespace {

using tavimo_test::TavimoRun;
using tavimo_test::UiDriverClient;

constexpr int kPageTimeoutMs = 10 * 60 * 1000;

// Peak resident memory of a process in MiB, or -1.
double peakMiB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QRegularExpression line("VmHWM:\\s+(\\d+) kB");
  const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
  return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// The rows the generated catalogue lists in a section, in catalogue order
// (application i has type i % 3 + 1; none is installed).
std::vector<int> expectedRows(const QString& section, int count) {
  std::vector<int> rows;
  const int type = section == QLatin1String("Monitor") ? 1 : 2;
  for (int i = 0; i < count; ++i) {
    if ((i % 3 + 1) & type) rows.push_back(i);
  }
  return rows;
}

// The folder, with its "tmp", made first.
QString made(const QString& home) {
  QDir().mkpath(home + "/tmp");
  return home;
}

class Run {
 public:
  Run(const QString& program, const QString& home, const CatalogueServerProcess& server)
      : driver_(made(home) + "/ui-commands") {
    tavimo_test::configureCatalogue(home, server.url());
    QStringList environment = {"TAVIMO_EXTRA_CA=" + server.caFile(),
                               "TAVIMO_ANALYTICS_HOST=127.0.0.1:9", "QT_QUICK_BACKEND=software",
                               "TMPDIR=" + home + "/tmp"};
    clock_.start();
    run_ = std::make_unique<TavimoRun>(home, environment + driver_.environment(), program);
  }

  bool waitForPage(int timeoutMs) {
    return run_->waitForOutput("Applications page shown", timeoutMs);
  }
  qint64 elapsedMs() const { return clock_.elapsed(); }
  double peak() const { return peakMiB(run_->processId()); }
  // Warnings of the window's QML so far.
  int qmlWarnings() {
    run_->drain();
    return static_cast<int>(tavimo_test::qmlWarningsIn(run_->output()).size());
  }
  bool command(const QStringList& words, QString* answer = nullptr) {
    return driver_.command(*run_, words, answer);
  }

  // SIGTERM, then the time until the process has ended (-1: not in 10 s).
  double quitMs() {
    QElapsedTimer clock;
    clock.start();
    run_->signal(SIGTERM);
    const int code = run_->waitForExit(10000);
    return code == 1000 ? -1.0 : static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }

 private:
  QElapsedTimer clock_;
  UiDriverClient driver_;
  std::unique_ptr<TavimoRun> run_;
};

struct ScrollResult {
  bool inOrder = false;
  int steps = 0;
  int mostMade = 0;
  QString problem;
};

// Scrolls the page from top to bottom by half a view at a time; stops early
// (for a quit in the middle) after `stopAfter` steps when it is positive.
ScrollResult scrollThrough(Run& run, int count, int stopAfter = 0) {
  ScrollResult result;
  QString height;
  if (!run.command({"prop", "applicationsView", "height"}, &height)) {
    result.problem = "no applications view";
    return result;
  }
  const QString step = QString::number(height.toDouble() / 2);
  std::map<QString, std::vector<int>> seen;
  std::map<QString, int> last;
  bool atEnd = false;
  for (;;) {
    QString answer;
    if (!run.command({"inview", "applicationsView", "cell_"}, &answer)) {
      result.problem = "inview failed: " + answer;
      return result;
    }
    const int space = answer.indexOf(' ');
    result.mostMade = std::max(result.mostMade, answer.left(space).toInt());
    for (const QString& name : answer.mid(space + 1).split('|', Qt::SkipEmptyParts)) {
      const QStringList parts = name.split('_');  // cell_<section>_<row>
      if (parts.size() != 3) continue;
      const int row = parts[2].toInt();
      const auto at = last.find(parts[1]);
      if (at != last.end() && row <= at->second) continue;  // met in the step before
      seen[parts[1]].push_back(row);
      last[parts[1]] = row;
    }
    ++result.steps;
    if (atEnd || (stopAfter > 0 && result.steps >= stopAfter)) break;
    if (!run.command({"scroll", "applicationsView", step}, &answer)) {
      result.problem = "scroll failed: " + answer;
      return result;
    }
    atEnd = answer.endsWith(QLatin1String(" 1"));
  }
  if (stopAfter > 0) return result;
  result.inOrder = true;
  for (const char* section : {"Monitor", "Utilities"}) {
    const std::vector<int> expected = expectedRows(section, count);
    if (seen[section] != expected) {
      result.inOrder = false;
      result.problem += QStringLiteral(" %1: %2 of %3 rows met in order;")
                            .arg(section)
                            .arg(seen[section].size())
                            .arg(expected.size());
    }
  }
  if (!seen["Installed"].empty()) {
    result.inOrder = false;
    result.problem += " rows under Installed;";
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  platform::testing::TestEnvironment environment;
  QString program = QString::fromStdString(platform::testing::binDir()) + "/Tavimo";
  std::vector<int> sizes;
  bool memoryOnly = false;
  const QStringList arguments = application.arguments().mid(1);
  for (int i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--program") && i + 1 < arguments.size()) {
      program = arguments[++i];
    } else if (arguments[i] == QLatin1String("--memory-only")) {
      memoryOnly = true;
    } else {
      sizes.push_back(arguments[i].toInt());
    }
  }
  if (sizes.empty()) sizes = {40, 300, 1000, 2000, 10000};
  const QString root = QString::fromStdString(environment.root());
  std::printf("program: %s\n", qPrintable(program));

  std::map<int, double> peaks;
  bool ok = true;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const int count = sizes[k];
    const bool largest = k + 1 == sizes.size();
    CatalogueServerProcess server;
    if (!server.start({"--generate", QString::number(count)})) {
      std::printf("%6d applications: the catalogue server did not start\n", count);
      return 1;
    }
    const QString home = QStringLiteral("%1/home-%2").arg(root).arg(count);
    Run run(program, home, server);
    if (!run.waitForPage(kPageTimeoutMs)) {
      std::printf("%6d applications: page not shown after %lld ms, peak %.0f MiB\n", count,
                  static_cast<long long>(run.elapsedMs()), run.peak());
      run.quitMs();
      ok = false;
      continue;
    }
    const qint64 shownMs = run.elapsedMs();
    QThread::msleep(2000);  // icons and the rest of the first sight settle
    peaks[count] = run.peak();
    std::printf("%6d applications: page shown after %6lld ms, peak %7.1f MiB\n", count,
                static_cast<long long>(shownMs), peaks[count]);
    std::fflush(stdout);
    if (!largest || memoryOnly) {
      run.quitMs();
      continue;
    }
    QElapsedTimer scrollClock;
    scrollClock.start();
    const ScrollResult scroll = scrollThrough(run, count);
    std::printf("        scroll top to bottom: %d steps in %lld ms, every row in catalogue"
                " order: %s, at most %d cards made, peak then %.1f MiB%s%s\n",
                scroll.steps, static_cast<long long>(scrollClock.elapsed()),
                scroll.inOrder ? "yes" : "NO", scroll.mostMade, run.peak(),
                scroll.problem.isEmpty() ? "" : " --", qPrintable(scroll.problem));
    ok = ok && scroll.inOrder;
    const int warnings = run.qmlWarnings();
    std::printf("        QML warnings: %d\n", warnings);
    ok = ok && warnings == 0;
    std::printf("        quit after the scroll: %.0f ms\n", run.quitMs());

    // Quits at other moments, each in a run of its own.
    struct Moment {
      const char* name;
      int afterMs;  // after start; -1: as the page shows; -2: mid-scroll
    };
    const int loadingMs = static_cast<int>(shownMs / 2);
    for (const Moment& moment : {Moment{"1 s after start", 1000},
                                 Moment{"half way through loading the catalogue", loadingMs},
                                 Moment{"as the page shows", -1},
                                 Moment{"in the middle of a scroll", -2}}) {
      Run again(program, QStringLiteral("%1-quit%2").arg(home).arg(moment.afterMs), server);
      if (moment.afterMs > 0) {
        QThread::msleep(static_cast<unsigned long>(moment.afterMs));
      } else if (!again.waitForPage(kPageTimeoutMs)) {
        std::printf("        quit %s: page not shown\n", moment.name);
        ok = false;
        continue;
      }
      if (moment.afterMs == -2) scrollThrough(again, count, 40);
      const double quit = again.quitMs();
      std::printf("        quit %s: %.0f ms%s\n", moment.name, quit,
                  quit < 0 || quit > 2000 ? "  (goal: within 2000 ms)" : "");
      ok = ok && quit >= 0 && quit <= 2000;
    }
  }
  if (peaks.count(40) && peaks.count(2000)) {
    std::printf("peak with 2,000 / peak with 40: %.2f   (goal: at most 2)\n",
                peaks[2000] / peaks[40]);
  }
  return ok ? 0 : 1;
}
