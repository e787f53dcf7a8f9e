#include "update/CSoftwareVersion.h"

#include <limits>

CSoftwareVersion::CSoftwareVersion(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
    unsigned long long value = 0;
    while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
      const unsigned digit = text.at(i).unicode() - '0';
      // A segment too long for 64 bits stays at the largest value.
      if (value > (std::numeric_limits<unsigned long long>::max() - digit) / 10) {
        value = std::numeric_limits<unsigned long long>::max();
      } else {
        value = value * 10 + digit;
      }
      ++i;
    }
    segments_.push_back(value);
    // A "." continues the sequence only when a digit follows.
    if (i + 1 < n && text.at(i) == QLatin1Char('.') && text.at(i + 1).unicode() >= '0' &&
        text.at(i + 1).unicode() <= '9') {
      ++i;
    } else {
      break;
    }
  }
}
