/*
 * Checks how a RuntimeLog call joins its pieces into a line and where that line goes: to the debug
 * output, read back through a LogCapture, and to the stream installed in GlobalLog(), read back
 * from disk. The file tests follow one order: install a stream, log, detach it with
 * SetFileStream(nullptr), then read the file. FormatLogTimestamp is also tested alone with fixed
 * times, and a last test swaps the stream while several threads log.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "RuntimeLog.h"
#include "log_capture.h"
#include "platform/testing/testenv.h"

using monicore::GlobalLog;
using monicore::RuntimeLog;

namespace {

// A path that cannot be opened gives an empty vector, the same result as an empty file.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::shared_ptr<std::wofstream> OpenLog(const std::string& path) {
  return std::make_shared<std::wofstream>(path);
}

}  // namespace

TEST(RuntimeLog, PiecesMakeOneBareLineOnTheDebugOutput) {
  LogCapture capture;
  const std::wstring wide = L"KW27Q Series";
  // No separator is added between pieces, so the spaces are passed as pieces of their own. The
  // bools print as digits: true followed by false gives "10", and the uint16_t prints as the
  // number 65535.
  RuntimeLog("[Monicore] a ", std::string("b "), L"c ", wide, " ", -5, " ", 7u, " ",
             static_cast<uint16_t>(65535), " ", true, false, " ", size_t{42});
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0], "[Monicore] a b c KW27Q Series -5 7 65535 10 42\n");
}

TEST(RuntimeLog, DisabledSendsOnlyEmptyStringsAndNothingToTheFile) {
  LogCapture capture;
  platform::testing::TempDir dir;
  GlobalLog()->SetFileStream(OpenLog(dir.file("log.txt")));
  GlobalLog()->EnableRuntimeLog(false);
  RuntimeLog("[Monicore] Enter PostMsg()");
  RuntimeLog("[Monicore] Queue push, size = ", 3);
  // Two calls leave two empty strings: a disabled log still reaches the debug output, but without
  // text or newline.
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"", ""}));
  // The test keeps no reference to the stream, so the file is closed, and its buffered text
  // written, once the log lets go of it.
  GlobalLog()->SetFileStream(nullptr);
  EXPECT_TRUE(FileLines(dir.file("log.txt")).empty());
}

TEST(RuntimeLog, FileLinesCarryTheTimestampTheDebugOutputDoesNot) {
  LogCapture capture;
  platform::testing::TempDir dir;
  GlobalLog()->SetFileStream(OpenLog(dir.file("log.txt")));
  RuntimeLog("[Monicore] monitor size = ", 2);
  GlobalLog()->SetFileStream(nullptr);
  RuntimeLog("[Monicore] Exit ObtainControlHandler");

  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[Monicore] monitor size = 2\n",
                                                        "[Monicore] Exit ObtainControlHandler\n"}));
  auto lines = FileLines(dir.file("log.txt"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4,}/\d{1,2}/\d{1,2} \d{1,2}:\d{1,2}:\d{1,2}:\d{1,3} \[Monicore\] monitor size = 2)")))
      << lines[0];
}

TEST(RuntimeLog, TextBeyondAsciiDoesNotEndTheFile) {
  LogCapture capture;
  platform::testing::TempDir dir;
  GlobalLog()->SetFileStream(OpenLog(dir.file("log.txt")));
  // The two non-ASCII characters become two and three UTF-8 bytes, C3 9C and E6 97 A5. A wide
  // stream that cannot convert a character enters a failed state and drops whatever follows, so
  // the plain third line shows that the stream still works.
  RuntimeLog("[Monicore] SN from USB = ", std::wstring(L"K\u00dcZ-\u65e5"));
  RuntimeLog("[Monicore] Scaler firmware path = ", std::string("/home/j\xc3\xbcrgen/fw.bin"));
  RuntimeLog("[Monicore] Exit ObtainControlHandler");
  GlobalLog()->SetFileStream(nullptr);
  auto lines = FileLines(dir.file("log.txt"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("[Monicore] SN from USB = K\xc3\x9cZ-\xe6\x97\xa5"), std::string::npos);
  EXPECT_NE(lines[1].find("/home/j\xc3\xbcrgen/fw.bin"), std::string::npos);
  EXPECT_NE(lines[2].find("[Monicore] Exit ObtainControlHandler"), std::string::npos);
  EXPECT_EQ(capture.Lines()[0], "[Monicore] SN from USB = K\xc3\x9cZ-\xe6\x97\xa5\n");
}

TEST(RuntimeLog, TimestampHasNoLeadingZeros) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 2;
  // A negative value lets mktime work out daylight saving itself, so the formatted hour comes back
  // as 9.
  local.tm_isdst = -1;
  auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(45);
  EXPECT_EQ(monicore::FormatLogTimestamp(when), "2024/3/7 9:5:2:45 ");
  local.tm_year = 1999 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 31;
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 59;
  when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(999);
  EXPECT_EQ(monicore::FormatLogTimestamp(when), "1999/12/31 23:59:59:999 ");
}

TEST(RuntimeLog, ReplacingTheFileWhileThreadsLogKeepsEveryLineWhole) {
  LogCapture capture;
  platform::testing::TempDir dir;
  // Installed before the threads start, so that even the first line has a file to go to.
  GlobalLog()->SetFileStream(OpenLog(dir.file("0.txt")));
  constexpr int kThreads = 4;
  constexpr int kLines = 400;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (int n = 0; n < kLines; ++n) {
        RuntimeLog("[Monicore] writer ", t, " line ", n, " ", std::wstring(40, L'x'), " end");
      }
    });
  }
  constexpr int kFiles = 50;
  for (int swap = 1; swap < kFiles; ++swap) {
    GlobalLog()->SetFileStream(OpenLog(dir.file(std::to_string(swap) + ".txt")));
    std::this_thread::yield();
  }
  // Joined before the stream is detached; a line logged after that would be in no file and the
  // total would fall short of 4 * 400 = 1600.
  for (auto& w : writers) w.join();
  GlobalLog()->SetFileStream(nullptr);

  // Every line is in exactly one file, whole.
  const std::regex whole(R"(\d+/\d+/\d+ \d+:\d+:\d+:\d+ \[Monicore\] writer \d line \d+ x{40} end)");
  size_t total = 0;
  for (int file = 0; file < kFiles; ++file) {
    for (const auto& line : FileLines(dir.file(std::to_string(file) + ".txt"))) {
      EXPECT_TRUE(std::regex_match(line, whole)) << file << ": " << line;
      ++total;
    }
  }
  EXPECT_EQ(total, static_cast<size_t>(kThreads * kLines));
  EXPECT_EQ(capture.Lines().size(), static_cast<size_t>(kThreads * kLines));
}
