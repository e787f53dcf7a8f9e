// Compares the decoder with Debian's edid-decode over the real EDID blobs of
// the shared test data. Fields that follow the EDID standard must agree; where
// the decoder has its own rule (gamma, the byte-65 high bits of porches and
// sync widths, descriptor text) the comparison checks that rule instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "panoptel/edidparser.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

// Returns the paths sorted because readdir gives names in no fixed order, so the blobs are
// compared in the same order on each run. A directory that cannot be opened gives an empty vector,
// which the test turns into a skip, not a failure.
std::vector<std::string> blobFiles() {
  std::vector<std::string> files;
  if (DIR* dir = ::opendir(PANOPTEL_EDID_DIR)) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      // The length test must come first: for a shorter name such as "." the subtraction would wrap
      // around and compare would throw std::out_of_range.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0)
        files.push_back(std::string(PANOPTEL_EDID_DIR) + "/" + name);
    }
    ::closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Gives back whatever the tool printed on standard output. The exit status is dropped, so a failed
// run shows only as text without a "Block 0" heading, which baseBlockReport turns into an empty
// string.
std::string run(const std::string& tool, const std::string& file) {
  const std::string command = tool + " '" + file + "' 2>/dev/null";
  // The unique_ptr calls pclose on each way out, and skips it when popen returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

// The base block's part of edid-decode's report.
std::string baseBlockReport(const std::string& report) {
  // The tool reads the whole file and may also report extension blocks with timings and names of
  // their own. The decoder gets only the first 128 bytes, so text from later blocks must not reach
  // the regexes.
  const size_t start = report.find("Block 0, Base EDID:");
  if (start == std::string::npos) return {};
  // The search begins at the heading, so an earlier "Checksum:" cannot end the part. Without one
  // after it, the rest of the report is kept.
  const size_t end = report.find("Checksum:", start);
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The match holds iterators into `text`, so `text` must outlive `m`. A second call with the same
// `m` replaces the earlier groups.
bool find(const std::string& text, const std::regex& re, std::smatch& m) { return std::regex_search(text, m, re); }

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
  return s;
}

// True when a descriptor slot with `tag` holds a character the decoder's text
// rule rejects (outside 0x20-0x7E before the line feed or the 13th character).
bool slotTextRejected(const std::vector<uint8_t>& b, uint8_t tag) {
  // Visits the slots at 54, 72, 90 and 108 and reads up to byte 125, so `b` needs at least 126
  // bytes.
  for (size_t slot = 54; slot + 18 <= 126; slot += 18) {
    if (b[slot + 3] != tag) continue;
    for (size_t i = 5; i < 18; ++i) {
      // What follows the line feed is padding and cannot reject the text: "AB", 0x0A, 0x01 passes,
      // while "AB", 0x01, 0x0A does not.
      if (b[slot + i] == 0x0A) break;
      if (b[slot + i] < 0x20 || b[slot + i] > 0x7E) return true;
    }
  }
  return false;
}

// Expects a regex with one capture group and keeps the order of the report, so front and back of
// the result are the first and last slot printed.
std::vector<std::string> allMatches(const std::string& text, const std::regex& re) {
  std::vector<std::string> values;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    values.push_back((*it)[1].str());
  return values;
}

TEST(EdidDecodeComparison, EveryBlobAgreesWithEdidDecode) {
  const std::string tool = platform::process::findProgram("edid-decode");
  if (tool.empty()) GTEST_SKIP() << "edid-decode is not installed";
  const auto files = blobFiles();
  if (files.empty()) GTEST_SKIP() << "no EDID blobs in " << PANOPTEL_EDID_DIR;

  const std::regex manufacturer(R"(Manufacturer: (\S+))");
  const std::regex model(R"(\n\s+Model: (\d+))");
  const std::regex serial(R"(\n\s+Serial Number: (\d+))");
  const std::regex madeIn(R"(Made in: (?:week (\d+) of )?(\d+))");
  const std::regex modelYear(R"(Model year: (\d+))");
  const std::regex version(R"(Version & Revision: (\d+)\.(\d+))");
  const std::regex size(R"(Maximum image size: (\d+) cm x (\d+) cm)");
  const std::regex gamma(R"(Gamma: ([\d.]+))");
  const std::regex color(R"((Red|Green|Blue|White)\s*: ([\d.]+), ([\d.]+))");
  // The dot does not match a line break, so the whole match stays on the timing's own line, and
  // the lazy part passes over figures in other units until a number is followed by MHz. The size
  // in millimetres is optional, hence the check of m[4].matched below.
  const std::regex dtd(R"(DTD 1:\s+(\d+)x(\d+)i?\s+\S+ Hz.*?([\d.]+) MHz(?: \((\d+) mm x (\d+) mm\))?)");
  const std::regex porches(R"(Hfront\s+(-?\d+) Hsync\s+(\d+)[^\n]*\n\s*Vfront\s+(-?\d+) Vsync\s+(\d+))");
  const std::regex serialText(R"(Display Product Serial Number: '([^']*)')");
  const std::regex productName(R"(Display Product Name: '([^']*)')");

  int compared = 0, timings = 0, serialTexts = 0, names = 0, ruleDiffers = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must precede the resize, which would fill a shorter file up with zeros and compare invented
    // bytes. A failed ASSERT leaves the whole test, so later blobs are then not compared.
    ASSERT_GE(bytes.size(), 128u);
    bytes.resize(128);  // the registry EDID Panoptel decodes is the base block
    EDIDParser p;
    p.SetRaw(bytes);

    const std::string report = baseBlockReport(run(tool, file));
    ASSERT_FALSE(report.empty()) << "edid-decode gave no base block";
    std::smatch m;

    ASSERT_TRUE(find(report, manufacturer, m));
    EXPECT_EQ(platform::toUtf8(p.GetVenderCode()), m[1].str());
    ASSERT_TRUE(find(report, model, m));
    EXPECT_EQ(p.GetRawProductCode(), std::stoi(m[1].str()));
    wchar_t hex[8];
    // %X writes no leading zeros, as the decoder does: 0x0A2B becomes "A2B".
    std::swprintf(hex, 8, L"%X", std::stoi(m[1].str()));
    EXPECT_EQ(p.GetProductCode(), hex);
    // A report without this line stands for serial number 0. Both sides are compared unsigned
    // because the getter is signed and turns negative from 0x80000000 on.
    const uint32_t idSerial = find(report, serial, m) ? static_cast<uint32_t>(std::stoul(m[1].str())) : 0u;
    EXPECT_EQ(static_cast<uint32_t>(p.GetIDSerialNumber()), idSerial);

    if (find(report, madeIn, m)) {
      if (m[1].matched) {
        EXPECT_EQ(platform::toUtf8(p.GetWeekOfManufacture()), m[1].str());
      }
      EXPECT_EQ(platform::toUtf8(p.GetYearOfManufacture()), m[2].str());
    } else {
      // Week byte 255 marks the year as a model year; the decoder passes the 255 on as text.
      ASSERT_TRUE(find(report, modelYear, m));
      EXPECT_EQ(p.GetWeekOfManufacture(), L"255");
      EXPECT_EQ(platform::toUtf8(p.GetYearOfManufacture()), m[1].str());
    }

    ASSERT_TRUE(find(report, version, m));
    EXPECT_EQ(platform::toUtf8(p.GetEDIDVersion()), m[1].str());
    EXPECT_EQ(platform::toUtf8(p.GetEDIDRevision()), m[2].str());

    if (find(report, size, m)) {
      EXPECT_EQ(p.GetHorizentalScreenSize(), std::stoul(m[1].str()));
      EXPECT_EQ(p.GetVerticalScreenSize(), std::stoul(m[2].str()));
    } else {  // variable size or an aspect ratio: the raw bytes
      EXPECT_EQ(p.GetHorizentalScreenSize(), bytes[21]);
      EXPECT_EQ(p.GetVerticalScreenSize(), bytes[22]);
    }

    // Gamma has the decoder's own formula (b / 256 * 2.54 + 1, to one
    // decimal) next to the standard's (b + 100) / 100: close, not equal.
    if (find(report, gamma, m)) {
      // Rounding to one decimal alone can shift the value by 0.05. Byte 85 gives 1.843, rounded to
      // 1.8, against the standard's 1.85.
      EXPECT_NEAR(p.GetGamma(), std::stod(m[1].str()), 0.06);
    }

    const double coordinates[4][2] = {{p.GetRed_x(), p.GetRed_y()},
                                      {p.GetGreen_x(), p.GetGreen_y()},
                                      {p.GetBlue_x(), p.GetBlue_y()},
                                      {p.GetWhite_x(), p.GetWhite_y()}};
    int colours = 0;
    for (auto it = std::sregex_iterator(report.begin(), report.end(), color); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1].str();
      const int index = name == "Red" ? 0 : name == "Green" ? 1 : name == "Blue" ? 2 : 3;
      // edid-decode cuts the value after four decimals.
      for (int axis = 0; axis < 2; ++axis) {
        // Example: 655 / 1024 = 0.63965 is printed as 0.6396, so the decoder's value must lie from
        // 0.6396 up to, but not including, 0.6397. The 1e-9 absorbs the error of parsing the
        // decimal text.
        const double printed = std::stod((*it)[2 + axis].str());
        EXPECT_GE(coordinates[index][axis], printed - 1e-9) << name << " " << axis;
        EXPECT_LT(coordinates[index][axis], printed + 0.0001) << name << " " << axis;
      }
      ++colours;
    }
    // Without this count, a report whose colour lines no longer match would pass with no
    // coordinate checked.
    EXPECT_EQ(colours, 4);

    if (find(report, dtd, m)) {
      EXPECT_EQ(p.GetHorizentalAddressableVideo(), std::stoul(m[1].str()));
      EXPECT_EQ(p.GetResolutionX(), std::stoul(m[1].str()));
      // edid-decode gives the field height of an interlaced timing; so does byte 59/61.
      EXPECT_EQ(p.GetVerticalAddressableVideo(), std::stoul(m[2].str()));
      EXPECT_EQ(p.GetResolutionY(), std::stoul(m[2].str()));
      // The clock is stored in steps of 0.01 MHz, so a value one step off still fails.
      EXPECT_NEAR(p.GetPixelClock(), std::stod(m[3].str()), 0.0005);
      if (m[4].matched) {
        EXPECT_EQ(p.GetHorizentalAddressableImageSize(), std::stoul(m[4].str()));
      }
      std::smatch t;
      ASSERT_TRUE(find(report, porches, t));
      // The decoder reads bytes 62 to 64 only: the values modulo their field widths.
      EXPECT_EQ(p.GetHorizentalFrontPorch(), std::stoul(t[1].str()) & 0xFFu);
      // A reported width of 280 is expected as 280 & 0xFF = 24.
      EXPECT_EQ(p.GetHorizentalSyncPulseWidth(), std::stoul(t[2].str()) & 0xFFu);
      EXPECT_EQ(p.GetVerticalFrontPorch(), std::stoul(t[3].str()) & 0x0Fu);
      EXPECT_EQ(p.GetVerticalSyncPulseWidth(), std::stoul(t[4].str()) & 0x0Fu);
      ++timings;
      // The high nibble of byte 65 holds the upper bits of the horizontal porch and sync width.
      // When it is zero, the low eight bits are the whole value and must agree unmasked.
      if ((bytes[65] & 0xF0) == 0) {
        EXPECT_EQ(p.GetHorizentalFrontPorch(), std::stoul(t[1].str()));
      }
    }

    // Descriptor texts: the first serial slot and the last valid name slot.
    const auto serials = allMatches(report, serialText);
    if (serials.empty()) {
      EXPECT_EQ(p.GetSN(), L"");
    } else if (p.GetSN().empty()) {
      // An empty text is accepted only when a serial slot really holds a character the decoder
      // rejects; otherwise the text was lost.
      EXPECT_TRUE(slotTextRejected(bytes, 0xFF)) << "serial text lost: " << serials[0];
      ++ruleDiffers;
    } else {
      EXPECT_EQ(rtrim(platform::toUtf8(p.GetSN())), rtrim(serials[0]));
      ++serialTexts;
    }
    const auto productNames = allMatches(report, productName);
    if (productNames.empty()) {
      EXPECT_EQ(p.GetModelName(), L"");
    } else if (p.GetModelName().empty()) {
      EXPECT_TRUE(slotTextRejected(bytes, 0xFC)) << "model name lost: " << productNames.back();
      ++ruleDiffers;
    } else {
      EXPECT_EQ(rtrim(platform::toUtf8(p.GetModelName())), rtrim(productNames.back()));
      ++names;
    }
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(files.size()));
  // Guards against a change of edid-decode's wording that would silently skip checks.
  EXPECT_GT(timings, compared / 2);
  // Integer division: of five blobs, at least three must have given a matching name.
  EXPECT_GT(names, compared / 2);
  std::printf("compared %d EDID blobs with edid-decode: %d first timings, %d serial texts, %d model names, "
              "%d texts the decoder's own rule rejects\n",
              compared, timings, serialTexts, names, ruleDiffers);
}

}  // namespace
