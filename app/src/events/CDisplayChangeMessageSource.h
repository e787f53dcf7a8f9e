#pragma once
// Where the display-change window message comes from on this platform: the
// desk's display change counter, watched on the main thread; each change is
// delivered to the native event filters as the system would deliver it.
// Main thread only; it delivers while it lives.

#include <QObject>
#include <QTimer>

#include <cstdint>

class CDisplayChangeMessageSource : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPollMs = 250;

  explicit CDisplayChangeMessageSource(QObject* parent = nullptr);

 private:
  void poll();

  QTimer timer_;
  uint64_t counter_ = 0;
};
