#pragma once
// Version numbers of the self update: a text read as non-negative integer
// segments separated by "."; reading stops at the first character that
// cannot continue the sequence (an empty text, or one that does not start
// with a digit, is the empty version). Compared segment by segment; when one
// is a prefix of the other, the longer is the greater (1.2 < 1.2.0).

#include <QString>

#include <vector>

class CSoftwareVersion {
 public:
  explicit CSoftwareVersion(const QString& text);

  const std::vector<unsigned long long>& segments() const { return segments_; }

  friend bool operator<(const CSoftwareVersion& a, const CSoftwareVersion& b) {
    return a.segments_ < b.segments_;  // lexicographic: a prefix is the smaller
  }
  friend bool operator>(const CSoftwareVersion& a, const CSoftwareVersion& b) { return b < a; }

 private:
  std::vector<unsigned long long> segments_;
};
