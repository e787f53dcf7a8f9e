// Time from process start to the first frame of the window, offscreen:
// Tavimo beside a minimal Qt Quick window program, alternated, medians.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/testing/testenv.h"

namespace {

// Milliseconds from start until "First frame shown" is printed; -1 on failure.
double timeToFirstFrame(const QString& program, const QString& root, int run) {
  // Each run number gets a home of its own, so no run finds caches or settings left there by
  // another. mkpath creates the home along with its tmp folder.
  const QString home = QString("%1/run%2").arg(root).arg(run);
  QDir().mkpath(home + "/tmp");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("HOME", home);
  environment.insert("TMPDIR", home + "/tmp");
  environment.insert("XDG_RUNTIME_DIR", home + "/tmp");
  environment.insert("TAVIMO_RPC_DIR", home + "/rpc");
  // A desk set in the caller's environment would otherwise be inherited by the program.
  environment.remove("TAVIMO_DESK");
  QProcess process;
  process.setProcessEnvironment(environment);
  // With both channels merged, the line is found whether it goes to standard output or standard
  // error.
  process.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer clock;
  // The clock starts before the process does, so the cost of creating the process counts.
  clock.start();
  process.start(program, {});
  QByteArray output;
  double elapsed = -1;
  while (clock.elapsed() < 30000) {
    // This returns as soon as output arrives, so the 5 ms limit the wait and are not a fixed step.
    // The output is accumulated because the line may arrive in pieces.
    process.waitForReadyRead(5);
    output += process.readAll();
    if (output.contains("First frame shown")) {
      elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      break;
    }
    // Tested after the output, so a program that prints the line and exits at once still counts.
    // One that fails to start ends here with -1 instead of using up the 30 s.
    if (process.state() == QProcess::NotRunning) break;
  }
  // The window program would go on running after its first frame, so it is ended before the next
  // run starts.
  process.kill();
  process.waitForFinished(5000);
  return elapsed;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An even count takes the upper of the two middle values: 10, 20, 30, 40 gives index 2, so 30.
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QString bin = QCoreApplication::applicationDirPath();
  const QString tavimo = bin + "/Tavimo";
  const QString minimal = bin + "/bench_minimal_window";
  // Text that is not a number becomes 0 and is raised to one run.
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  platform::testing::TempDir root;
  const QString rootPath = QString::fromStdString(root.path());

  // One warm-up of each (page cache, font cache of a fresh home is per run).
  timeToFirstFrame(tavimo, rootPath, 1000);
  timeToFirstFrame(minimal, rootPath, 1001);
  std::vector<double> measured;
  std::vector<double> reference;
  // Alternating the two programs spreads a slow drift of the machine over both. Tavimo takes the
  // even run numbers and the reference the odd ones: i = 3 uses 6 and 7.
  for (int i = 0; i < runs; ++i) {
    measured.push_back(timeToFirstFrame(tavimo, rootPath, 2 * i));
    reference.push_back(timeToFirstFrame(minimal, rootPath, 2 * i + 1));
  }
  const double m = median(measured);
  const double r = median(reference);
  std::printf("process start to first frame, offscreen, median of %d runs\n", runs);
  std::printf("  measured  (Tavimo):               %8.1f ms\n", m);
  std::printf("  reference (minimal Qt Quick app): %8.1f ms\n", r);
  std::printf("  ratio measured/reference: %.2f   (goal: under 1.5)\n", r > 0 ? m / r : 0.0);
  return m < 0 || r < 0 ? 1 : 0;
}
