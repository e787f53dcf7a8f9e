// The installer query: the "\r\n" text, the desk's failures and time limit.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/desk.h"
#include "platform/installerquery.h"
#include "platform/testing/testenv.h"

namespace {

using platform::Json;
namespace installer = platform::installer;

// Upper case on purpose: the first test also asks with the same code in lower case, which matches
// only if case is ignored.
const char kUpgrade[] = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";

Json deskWith(const Json& installerPart) { return Json{{"installer", installerPart}}; }

TEST(InstallerQueryTest, PrintsEachRelatedProductWithCrLf) {
  platform::testing::ScopedDesk desk(deskWith(
      {{"relatedProducts", {{kUpgrade, {"{AAAAAAAA-0000-0000-0000-000000000001}", "{BBBBBBBB-0000-0000-0000-000000000002}"}}}}}));
  // Each code is 38 characters and "\r\n" adds 2, so a line is 40 and the two lines make the 80
  // that the lower-case query is checked for.
  EXPECT_EQ(installer::relatedProducts(kUpgrade, 10000),
            "{AAAAAAAA-0000-0000-0000-000000000001}\r\n{BBBBBBBB-0000-0000-0000-000000000002}\r\n");
  // Codes compare without regard to case.
  EXPECT_EQ(installer::relatedProducts("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}", 10000).size(), 80u);
  const auto lines = platform::readJournal();
  // One line for each of the two queries; lines[0] belongs to the first, so its target has the
  // upper-case spelling.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["facility"], "installer");
  EXPECT_EQ(lines[0]["target"], kUpgrade);
  EXPECT_EQ(lines[0]["detail"]["products"].size(), 2u);
}

TEST(InstallerQueryTest, NothingRelatedGivesEmptyText) {
  platform::testing::ScopedDesk desk(deskWith({{"relatedProducts", Json::object()}}));
  EXPECT_EQ(installer::relatedProducts(kUpgrade, 10000), "");
}

TEST(InstallerQueryTest, NoDeskIsAnEmptyMachine) {
  EXPECT_EQ(installer::relatedProducts(kUpgrade, 10000), "");
}

TEST(InstallerQueryTest, InjectedFailurePrintsNothing) {
  // A related product is listed, so the empty text can come only from the failure.
  platform::testing::ScopedDesk desk(
      deskWith({{"fail", true}, {"relatedProducts", {{kUpgrade, {"{X}"}}}}}));
  EXPECT_EQ(installer::relatedProducts(kUpgrade, 10000), "");
  // The returned text is "" for a failure and for nothing related alike; the journal outcome tells
  // them apart.
  EXPECT_EQ(platform::readJournal().back()["outcome"], "failed");
}

TEST(InstallerQueryTest, QueryPastTheTimeLimitIsEndedWithNoOutput) {
  // 100 s scaled by the tests' 0.01 is 1 s, past a 50 ms limit.
  platform::testing::ScopedDesk desk(
      deskWith({{"durationMs", 100000}, {"relatedProducts", {{kUpgrade, {"{X}"}}}}}));
  // Started after the desk is set up, so that only the query is timed.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(installer::relatedProducts(kUpgrade, 50), "");
  // 900 ms lies between the 50 ms limit and the 1 s the query would take, which shows that the
  // wait was cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(platform::readJournal().back()["outcome"], "timeout");
}

// A desk whose fields have the wrong kind answers as a machine with nothing
// related, never by throwing through the caller.
TEST(InstallerQueryTest, FieldsOfTheWrongKindAreIgnored) {
  for (const Json& part : {Json{{"durationMs", "long"}, {"relatedProducts", {{kUpgrade, {"{X}"}}}}},
                           Json{{"fail", "yes"}, {"relatedProducts", {{kUpgrade, {"{X}"}}}}},
                           Json{{"relatedProducts", {{kUpgrade, "{X}"}}}},
                           Json{{"relatedProducts", {{kUpgrade, {7, "{X}"}}}}},
                           Json{{"relatedProducts", Json::array({kUpgrade})}}, Json("installer")}) {
    platform::testing::ScopedDesk desk(deskWith(part));
    // Matches neither accepted result, so a call that throws fails the check below as well.
    std::string output = "<threw>";
    EXPECT_NO_THROW(output = installer::relatedProducts(kUpgrade, 10000)) << part.dump();
    // Two answers pass: nothing at all, or the valid code alone, as when the 7 beside "{X}" is
    // skipped.
    const bool neutral = output.empty() || output == "{X}\r\n";
    EXPECT_TRUE(neutral) << part.dump() << " gave " << output;
  }
}

}  // namespace
