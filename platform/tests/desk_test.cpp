/*
 * Tests the desk file's storage: concurrent edits, load errors, failed edits, snapshot reuse, the
 * journal and the display change counter. Most tests put a ScopedDesk in place first and then go
 * through the public desk calls, writing or reading the raw file where its exact content matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/desk.h"
#include "platform/process.h"
#include "platform/testing/testenv.h"

using platform::Json;
using platform::testing::ScopedDesk;
using platform::testing::binDir;
using platform::testing::readFile;
using platform::testing::writeFile;

TEST(Desk, ConcurrentEditsFromFourProcessesLoseNothingAndReadersNeverSeeATornFile) {
  // Padding makes the file large enough that a torn read would show.
  ScopedDesk desk(Json{{"counter", 0}, {"padding", std::string(64 * 1024, 'x')}});
  const std::string stress = binDir() + "/platform_desk_stress";
  std::vector<int> pids;
  for (int i = 0; i < 4; ++i) {
    auto pid = platform::process::startArgv({stress, "add", "250"});
    ASSERT_TRUE(pid);
    pids.push_back(*pid);
  }
  // Started before the writers are waited for, so that its loads can overlap their edits. It exits
  // with 1 if a load fails or lacks "padding".
  auto reader = platform::process::startArgv({stress, "read", "400"});
  ASSERT_TRUE(reader);
  for (int pid : pids) EXPECT_EQ(platform::process::waitForExit(pid), 0);
  EXPECT_EQ(platform::process::waitForExit(*reader), 0);
  auto content = platform::loadDesk();
  ASSERT_TRUE(content);
  // Four writers with 250 increments each; a lost update would leave the total below 1000.
  EXPECT_EQ(content->value("counter", -1), 1000);
}

TEST(Desk, MalformedFileGivesAnErrorNamingFileAndPosition) {
  ScopedDesk desk;
  // The doubled comma sits on the second line of the file, the position the message has to name.
  ASSERT_TRUE(writeFile(desk.path(), "{\n  \"adapters\": [1, 2,,]\n}\n"));
  std::string error;
  EXPECT_EQ(platform::loadDesk(&error), nullptr);
  EXPECT_NE(error.find(desk.path()), std::string::npos) << error;
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(Desk, FailedEditKeepsThePreviousContent) {
  ScopedDesk desk(Json{{"value", 1}});
  const std::string before = readFile(desk.path());
  // A folder where the temporary file would go makes the write fail.
  ASSERT_EQ(::mkdir((desk.path() + ".tmp").c_str(), 0700), 0);
  std::string error;
  EXPECT_FALSE(platform::editDesk([](Json& d) { d["value"] = 2; return true; }, &error));
  EXPECT_FALSE(error.empty());
  // Compares raw bytes, so even a rewrite with equal values but other formatting would fail.
  EXPECT_EQ(readFile(desk.path()), before);
  EXPECT_EQ(platform::loadDesk()->value("value", 0), 1);
}

// An edit must not replace a file it cannot parse, since that would destroy content a user could
// still repair by hand.
TEST(Desk, EditOfMalformedDeskLeavesItAlone) {
  ScopedDesk desk;
  ASSERT_TRUE(writeFile(desk.path(), "{ not json"));
  std::string error;
  EXPECT_FALSE(platform::editDesk([](Json& d) { d["x"] = 1; return true; }, &error));
  EXPECT_EQ(readFile(desk.path()), "{ not json");
}

// With no desk path set, loading succeeds with an empty object, but an edit fails even though its
// callback returns true.
TEST(Desk, NoDeskIsAnEmptyMachine) {
  ASSERT_TRUE(platform::deskPath().empty());
  auto desk = platform::loadDesk();
  ASSERT_TRUE(desk);
  EXPECT_TRUE(desk->empty());
  std::string error;
  EXPECT_FALSE(platform::editDesk([](Json&) { return true; }, &error));
}

TEST(Desk, SnapshotIsReusedUntilTheFileChanges) {
  ScopedDesk desk(Json{{"v", 1}});
  auto first = platform::loadDesk();
  // Compares pointers, not content: the registry's key cache depends on getting the same snapshot
  // object while the file is unchanged.
  EXPECT_EQ(platform::loadDesk().get(), first.get());
  ASSERT_TRUE(platform::editDesk([](Json& d) { d["v"] = 2; return true; }));
  auto second = platform::loadDesk();
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(second->value("v", 0), 2);
}

TEST(Desk, JournalKeepsOneLinePerCall) {
  ScopedDesk desk;
  platform::journal("monitorconfig", "getVcp", "A", "ok", Json{{"code", 16}});
  platform::journal("registry", "open", "SOFTWARE", "denied");
  // Entries come back in call order, and the optional detail object is stored under "detail".
  const auto lines = platform::readJournal();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["call"], "getVcp");
  EXPECT_EQ(lines[0]["detail"]["code"], 16);
  EXPECT_EQ(lines[1]["outcome"], "denied");
  EXPECT_EQ(lines[0]["pid"], platform::process::currentProcessId());
}

TEST(Desk, DisplayChangeCounterRises) {
  ScopedDesk desk;
  EXPECT_EQ(platform::displayChangeCounter(), 0u);
  // The counter starts at zero on a fresh desk and is raised through the edited JSON, so it is
  // saved with the edit.
  ASSERT_TRUE(platform::editDesk([](Json& d) { platform::markDisplayChanged(d); return true; }));
  EXPECT_EQ(platform::displayChangeCounter(), 1u);
}
