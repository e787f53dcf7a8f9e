#pragma once
// The shared sample desk and small editing helpers for Panoptel's tests.
#include <fstream>
#include <string>

#include "platform/desk.h"
#include "platform/edidbuilder.h"
#include "platform/text.h"

namespace panoptel_test {

inline platform::Json sampleDesk() {
  std::ifstream in(PANOPTEL_SAMPLE_DESK);
  return platform::Json::parse(in);
}

// The monitor object of adapter `a`, monitor `m`.
inline platform::Json& monitorOf(platform::Json& desk, size_t a, size_t m = 0) {
  return desk["adapters"][a]["monitors"][m];
}

inline std::string edidHex(const platform::EdidFields& fields) {
  return platform::toHex(platform::buildEdid(fields));
}

inline platform::EdidFields modelEdid(const std::string& model, const std::string& serial = {}) {
  platform::EdidFields f;
  f.modelName = model;
  if (!serial.empty()) f.serialText = serial;
  return f;
}

}  // namespace panoptel_test
