// Purgent against a desk of its own: which entry it removes, what it does
// with the install folder, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desk.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/testing/testenv.h"

namespace {

using platform::Json;
namespace registry = platform::registry;
namespace testing_ = platform::testing;

// Purgent names this list without WOW6432Node and asks for the 32-bit view; here the full path is
// spelled out. It ends in a backslash so that an entry name can follow directly.
const std::string kList =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Runs the built program as a process of its own and returns its exit code. The negative results,
// -100 for no start and -101 for no exit code from the wait, stay apart from the codes the tests
// expect.
int runPurgent(const std::vector<std::string>& args) {
  std::vector<std::string> argv{testing_::binDir() + "/Purgent"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto pid = platform::process::startArgv(argv);
  if (!pid) return -100;
  return platform::process::waitForExit(*pid, 20000).value_or(-101);
}

bool keyExists(const std::string& name) {
  return registry::openKey(kList + name).has_value();
}

// Null when nothing is journalled, because back() must not be called on an empty vector.
Json lastJournal() {
  const auto lines = platform::readJournal();
  return lines.empty() ? Json() : lines.back();
}

class PurgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = installRoot_.file("Apps/Tool");
    std::filesystem::create_directories(folder_);
    // With a file inside, the folder goes only if it is removed with its contents.
    testing_::writeFile(folder_ + "/Tool.exe", "x");
  }
  // The slash at the end makes Purgent trim the path: ".../Apps/Tool/" has no file name part, so
  // its parent path ".../Apps/Tool" is taken.
  Json entry(const std::string& valueName) const {
    return Json{{"DisplayVersion", "1.0"}, {valueName, folder_ + "/"}};
  }
  testing_::TempDir installRoot_;
  std::string folder_;
};

struct EntryCase {
  const char* keyName;
  const char* code;
  const char* folderValue;
};

// GoogleTest finds this by its name and uses it to show the case in messages, instead of the bytes
// of the struct.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.keyName; }

// Test names may not hold braces or blanks, so the key names cannot serve. The index ties each
// name to the case at the same position in the Values list below; a new case needs a name here
// too.
std::string caseName(const ::testing::TestParamInfo<EntryCase>& info) {
  static const char* const kNames[] = {"Inno", "InstallShield", "RelatedProduct", "Blank"};
  return kNames[info.index];
}

class PurgentEntryTest : public PurgentTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PurgentEntryTest, RemovesTheEntryAndTheFolder) {
  const EntryCase c = GetParam();
  testing_::ScopedDesk desk(Json{{"registry",
                                  {{kList + c.keyName, entry(c.folderValue)},
                                   {kList + "Other_is1", Json{{"DisplayVersion", "2.0"}}}}}});
  EXPECT_EQ(runPurgent({c.code}), 0);
  EXPECT_FALSE(keyExists(c.keyName));
  // The neighbour entry shows that only the matching key is deleted, not the whole list.
  EXPECT_TRUE(keyExists("Other_is1"));
  EXPECT_FALSE(std::filesystem::exists(folder_));
  // The parent must stay: the removal ends at the folder the entry gives.
  EXPECT_TRUE(std::filesystem::exists(installRoot_.file("Apps")));
  const Json line = lastJournal();
  EXPECT_EQ(line["facility"], "uninstaller");
  EXPECT_EQ(line["target"], c.code);
  EXPECT_EQ(line["outcome"], "removed");
  EXPECT_EQ(line["detail"]["entry"], c.keyName);
}

// The first three cases cover the three key patterns Purgent tries in turn. The ".msq" one has no
// InstallLocation, so its folder is found through the InstallPath fallback. The last shows that a
// code with blanks arrives as one argument.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PurgentEntryTest,
    ::testing::Values(EntryCase{"Tool_is1", "Tool", "InstallLocation"},
                      EntryCase{"InstallShield_{3F2504E0-4F89-11D3-9A0C-0305E82C3301}",
                                "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", "InstallLocation"},
                      EntryCase{"{6E8B2C10-5A3D-4C2B-9F11-7A1B2C3D4E5F}.msq",
                                "{6E8B2C10-5A3D-4C2B-9F11-7A1B2C3D4E5F}", "InstallPath"},
                      EntryCase{"Name With Blank_is1", "Name With Blank", "InstallLocation"}),
    caseName);

TEST_F(PurgentTest, UnknownCodeRemovesNothing) {
  testing_::ScopedDesk desk(Json{{"registry", {{kList + "Tool_is1", entry("InstallLocation")}}}});
  EXPECT_EQ(runPurgent({"Nothing"}), 1);
  EXPECT_TRUE(keyExists("Tool_is1"));
  EXPECT_TRUE(std::filesystem::exists(folder_));
  EXPECT_EQ(lastJournal()["outcome"], "missing");
}

TEST_F(PurgentTest, RefusesCodesThatCouldReachOtherKeys) {
  testing_::ScopedDesk desk(Json{{"registry", {{kList + "Tool_is1", entry("InstallLocation")}}}});
  // One code for each reason to refuse: empty, a backslash, a slash, and a control character (a
  // newline is below 0x20).
  for (const std::string& code : std::vector<std::string>{"", "..\\Tool", "a/b", "bad\nname"}) {
    EXPECT_EQ(runPurgent({code}), 2) << code;
  }
  // This call and the next fail on the argument count, before a code is looked at, with the same
  // exit code 2.
  EXPECT_EQ(runPurgent({}), 2);
  EXPECT_EQ(runPurgent({"Tool", "extra"}), 2);
  EXPECT_TRUE(keyExists("Tool_is1"));
  EXPECT_TRUE(registry::openKey(
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall")
                  .has_value());
}

TEST_F(PurgentTest, NeverRemovesAFolderNearTheRoot) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  testing_::writeFile(std::string(home) + "/keep.txt", "keep");
  // Each entry meets a different guard: the home folder itself, a path that is not absolute,
  // "/tmp" with one level where two are needed, and a path that normalises to the folder above
  // home.
  testing_::ScopedDesk desk(Json{{"registry",
                                  {{kList + "Home_is1", Json{{"DisplayVersion", "1"}, {"InstallLocation", std::string(home) + "/"}}},
                                   {kList + "Rel_is1", Json{{"DisplayVersion", "1"}, {"InstallLocation", "relative/dir"}}},
                                   {kList + "Root_is1", Json{{"DisplayVersion", "1"}, {"InstallLocation", "/tmp/"}}},
                                   {kList + "AboveHome_is1", Json{{"DisplayVersion", "1"}, {"InstallLocation", std::string(home) + "/.."}}}}}});
  for (const std::string& code : std::vector<std::string>{"Home", "Rel", "Root", "AboveHome"}) {
    // A refused folder does not stop the run: the entry is still deleted and the exit code is 0,
    // so the refusal shows only in the journal detail.
    EXPECT_EQ(runPurgent({code}), 0) << code;
    EXPECT_EQ(lastJournal()["detail"]["folder"], "refused") << code;
    EXPECT_FALSE(keyExists(code + "_is1"));
  }
  EXPECT_TRUE(std::filesystem::exists(std::string(home) + "/keep.txt"));
}

TEST_F(PurgentTest, DeskInjectedExitCodeTouchesNothing) {
  // 7 is outside Purgent's own codes 0 to 3, so it can come only from the desk. The entry matches
  // the code and would be removed if the run went on.
  testing_::ScopedDesk desk(Json{{"purgent", {{"exitCode", 7}}},
                                 {"registry", {{kList + "Tool_is1", entry("InstallLocation")}}}});
  EXPECT_EQ(runPurgent({"Tool"}), 7);
  EXPECT_TRUE(keyExists("Tool_is1"));
  EXPECT_TRUE(std::filesystem::exists(folder_));
}

}  // namespace
