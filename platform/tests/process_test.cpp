/*
 * Checks how command lines are split and joined, and how programs are found, started, watched and
 * waited for. Splitting runs from a table of lines and expected arguments, and joining is checked
 * by splitting its result again. The process tests start real children such as /bin/sh and
 * /bin/sleep, so they need a POSIX system. Where a child's output matters, it goes to a file in a
 * TempDir that is read only after waitForExit has returned.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/desk.h"
#include "platform/process.h"
#include "platform/testing/testenv.h"

using platform::process::joinCommandLine;
using platform::process::splitCommandLine;
using platform::testing::TempDir;
using platform::testing::writeFile;

struct SplitCase {
  const char* line;
  std::vector<std::string> argv;
};

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, FollowsTheWindowsRules) {
  EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().argv) << GetParam().line;
}

// Backslashes count only in front of a quote. In `a\\"b c"` the pair becomes one backslash and the
// quote opens a quoted part, giving `a\b c`; in `a\\\"b` the third backslash makes the quote
// literal, giving `a\"b`. A doubled quote inside quotes yields one quote, and a missing closing
// quote is taken as the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineSplit,
    ::testing::Values(
        SplitCase{"prog a b", {"prog", "a", "b"}},
        SplitCase{"  prog   a\tb  ", {"prog", "a", "b"}},
        SplitCase{"\"C:\\Program Files\\x.exe\" /VERYSILENT", {"C:\\Program Files\\x.exe", "/VERYSILENT"}},
        SplitCase{"prog \"a b\" c", {"prog", "a b", "c"}},
        SplitCase{"prog \"\" x", {"prog", "", "x"}},
        SplitCase{"prog \"\"", {"prog", ""}},
        SplitCase{"prog a\\\\b", {"prog", "a\\\\b"}},
        SplitCase{"prog a\\\"b", {"prog", "a\"b"}},
        SplitCase{"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        SplitCase{"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
        SplitCase{"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
        SplitCase{"prog \"a \"\"quoted\"\" word\"", {"prog", "a \"quoted\" word"}},
        SplitCase{"prog ab\"c d\"ef", {"prog", "abc def"}},
        SplitCase{"c:\\dir\\prog.exe x", {"c:\\dir\\prog.exe", "x"}},
        SplitCase{"\"unterminated prog", {"unterminated prog"}},
        SplitCase{"prog \"unterminated arg", {"prog", "unterminated arg"}},
        SplitCase{"", {}}));

TEST(CommandLineJoin, RoundTripsAwkwardArguments) {
  // Each entry breaks a naive join: the empty one vanishes without quotes, and a final backslash
  // would escape a closing quote put after it. Comparing arguments, not text, leaves join free in
  // how it quotes.
  const std::vector<std::string> argv{"my prog", "", "a b", "tail\\", "q\"uote", "\\\\\"", "plain"};
  EXPECT_EQ(splitCommandLine(joinCommandLine(argv)), argv);
}

TEST(ProcessStart, ScriptExitCodeComesBackAndArgumentsArriveSplit) {
  TempDir dir;
  const std::string script = dir.file("installer.exe");
  const std::string out = dir.file("args.txt");
  // Not executable: the "#!" line picks the interpreter, as for a downloaded installer.
  ASSERT_TRUE(writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + out + "\"\nexit 7\n"));
  auto pid = platform::process::start("\"" + script + "\" /VERYSILENT \"two words\" \"\"");
  ASSERT_TRUE(pid);
  EXPECT_EQ(platform::process::waitForExit(*pid), 7);
  // The brackets make the argument borders visible: "two words" arrives as one argument, and the
  // empty one still arrives, as [].
  EXPECT_EQ(platform::testing::readFile(out), "[/VERYSILENT][two words][]");
}

TEST(ProcessStart, MissingProgramFails) {
  std::string error;
  EXPECT_FALSE(platform::process::start("NoSuchProgram.exe", {}, &error));
  EXPECT_NE(error.find("NoSuchProgram"), std::string::npos);
}

TEST(ProcessStart, BareNameIsFoundBesideTheProgramWithExeDropped) {
  // The test program's own folder holds platform_desk_stress.
  EXPECT_FALSE(platform::process::findProgram("platform_desk_stress.exe").empty());
  EXPECT_TRUE(platform::process::findProgram("./nothing-here").empty());
}

TEST(ProcessInfo, ImageNameAndRunningIds) {
  const int self = platform::process::currentProcessId();
  auto name = platform::process::imageName(self);
  ASSERT_TRUE(name);
  // Ties the test to the name of the test binary; renaming that breaks this line.
  EXPECT_EQ(*name, "platform_tests.exe");
  const auto ids = platform::process::runningProcessIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), self), ids.end());
}

TEST(ProcessInfo, ExitedChildIsNotRunning) {
  auto pid = platform::process::start("/bin/sh -c \"exit 0\"");
  ASSERT_TRUE(pid);
  // Not reaped yet: a zombie has exited all the same.
  for (int i = 0; i < 200 && platform::process::isRunning(*pid); ++i) usleep(5000);
  // The loop above gives up after 200 waits of 5 ms, about one second, so a child that never exits
  // fails here instead of hanging the test.
  EXPECT_FALSE(platform::process::isRunning(*pid));
  // The exit code must still be available after isRunning has noticed the exit, so that query may
  // not use it up.
  EXPECT_EQ(platform::process::waitForExit(*pid), 0);
}

TEST(ProcessStart, DetachedProgramIsNotOurChild) {
  TempDir dir;
  auto pid = platform::process::start("/bin/sleep 5", {true, true, "", dir.file("out.log")});
  ASSERT_TRUE(pid);
  EXPECT_TRUE(platform::process::isRunning(*pid));
  // With a wait of 0 this returns at once and has no exit code to give, as the sleep is still
  // running.
  EXPECT_FALSE(platform::process::waitForExit(*pid, 0));
  // Ends the sleep so that it does not outlive the test.
  platform::process::terminate(*pid, true);
}

TEST(ProcessStart, ChildInheritsOnlyItsStandardStreams) {
  TempDir dir;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A high descriptor, not close-on-exec, that the listing could not open itself.
  const int inherited = ::fcntl(fds[1], F_DUPFD, 100);
  // F_DUPFD gives the lowest free descriptor from 100 upwards, so the number can be higher, and
  // the search below uses the actual one.
  ASSERT_GE(inherited, 100);
  const std::string out = dir.file("fds.txt");
  auto pid = platform::process::startArgv({"/bin/sh", "-c", "ls /proc/self/fd > \"" + out + "\""});
  ASSERT_TRUE(pid);
  EXPECT_EQ(platform::process::waitForExit(*pid), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  ::close(inherited);
  const std::string listing = platform::testing::readFile(out);
  // ls writes one name per line into a file. The newline in the search keeps 100 from matching the
  // start of a longer number such as 1001.
  EXPECT_EQ(listing.find(std::to_string(inherited) + "\n"), std::string::npos) << listing;
}
