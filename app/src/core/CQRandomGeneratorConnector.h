#pragma once
// Random numbers from Qt's process-wide generator. Any thread.

#include <QtGlobal>

class CQRandomGeneratorConnector {
 public:
  quint32 generate();
};
