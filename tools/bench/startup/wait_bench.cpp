// CPU time the waiting thread spends while a one-off job sleeps for 2 s:
// the event-pumping wait beside the literal "processEvents for 100 ms" loop.
#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/CEventPumpingWait.h"

namespace {

// Counts the calling thread alone, so work done on a pool thread does not show up in the figure.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sleeping takes almost no CPU, so what is measured is the cost of waiting and not of the job.
void idleJob() { std::this_thread::sleep_for(std::chrono::seconds(2)); }

struct Figure {
  double cpu;
  double wall;
};

// The wait must run on the calling thread, since the CPU clock is read there before and after.
// 0.01 s of CPU over 2 s of wall time is later printed as 0.50 %.
template <typename Wait>
Figure measure(Wait wait) {
  const double cpu0 = threadCpuSeconds();
  const double wall0 = wallSeconds();
  wait();
  return {threadCpuSeconds() - cpu0, wallSeconds() - wall0};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const Figure pumped = measure([] { CEventPumpingWait::run(idleJob); });
  const Figure literal = measure([] {
    QFuture<void> job = QtConcurrent::run(QThreadPool::globalInstance(), idleJob);
    while (!job.isFinished()) {
      // Without WaitForMoreEvents this returns once no events are pending, so 100 ms is an upper
      // limit and not a pause. With an idle queue the loop keeps polling isFinished until the job
      // ends.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
  });
  std::printf("event-pumping wait, 2 s idle job\n");
  std::printf("  measured  (CEventPumpingWait):        cpu %8.4f s over %.3f s = %6.2f %% of a core\n",
              pumped.cpu, pumped.wall, 100.0 * pumped.cpu / pumped.wall);
  std::printf("  reference (processEvents 100 ms loop): cpu %8.4f s over %.3f s = %6.2f %% of a core\n",
              literal.cpu, literal.wall, 100.0 * literal.cpu / literal.wall);
  std::printf("  ratio measured/reference: %.4f   (goal: measured under 2 %% of a core)\n",
              literal.cpu > 0 ? pumped.cpu / literal.cpu : 0.0);
  return 0;
}
