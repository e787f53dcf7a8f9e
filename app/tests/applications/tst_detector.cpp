// The installed-application detector over a desk's registry and installer
// query.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "applications/CWindowsApplicationDetector.h"
#include "core/CQProcessConnector.h"
#include "core/CQSettingConnector.h"
#include "platform/desk.h"
#include "platform/testing/testenv.h"

namespace {

using platform::Json;

// Keys are made by appending to this path: product code Tuner is looked up as "Tuner_is1", an
// InstallShield code with the prefix "InstallShield_", and a related product with the ending
// ".msq".
const std::string kList =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The codes exist as character arrays because DetectCase holds plain pointers; the string objects
// beside them serve to build keys.
const char kUpgradeCode[] = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";
const QString kUpgrade = kUpgradeCode;
const char kProductCode[] = "{6E8B2C10-5A3D-4C2B-9F11-7A1B2C3D4E5F}";
const std::string kProduct = kProductCode;

// Counts over the whole journal, not since the last call, so a test compares totals.
int installerQueries() {
  int n = 0;
  for (const auto& line : platform::readJournal()) n += line["facility"] == "installer";
  return n;
}

// The detector is built before the test sets up its desk, so it has to read the registry at the
// time of the call.
class DetectorTest : public ::testing::Test {
 protected:
  CWindowsApplicationDetector detector{std::make_shared<CQSettingConnector>(),
                                       std::make_shared<CQProcessConnector>()};
};

// One desk, the codes to ask for and the expected find. The last three fields are compared only
// when installed is true.
struct DetectCase {
  const char* name;
  Json registry;
  Json relatedProducts;
  const char* productCode;
  const char* installShieldCode;
  bool installed;
  const char* version;
  const char* location;
  const char* foundCode;
};

class DetectorCaseTest : public DetectorTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectorCaseTest, Detects) {
  const DetectCase& c = GetParam();
  platform::testing::ScopedDesk desk(
      Json{{"registry", c.registry}, {"installer", {{"relatedProducts", c.relatedProducts}}}});
  // Same order as the catalogue record uses: the product code first, the InstallShield code only
  // when that found nothing and there is one.
  detector.detectByProductCode(c.productCode);
  if (!detector.isInstalled() && *c.installShieldCode) {
    detector.detectByInstallShieldProductCode(c.installShieldCode);
  }
  EXPECT_EQ(detector.isInstalled(), c.installed);
  if (!c.installed) return;
  EXPECT_EQ(detector.getVersion(), c.version);
  EXPECT_EQ(detector.getInstallLocation(), c.location);
  EXPECT_EQ(detector.getProductCode(), c.foundCode);
}

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

std::string caseName(const ::testing::TestParamInfo<DetectCase>& info) { return info.param.name; }

// Has to stand above the table: objects of one file are initialised in order, and the cases copy
// this one.
const Json kNoRelated = Json::object();

// Registry keys match in any case, so TUNER_IS1 is found and reported as the Tuner that was asked
// for, but the value name DisplayVersion must match exactly. InstallPath serves when
// InstallLocation is empty, and with neither the application still counts as installed. For
// related products the first code without an entry is passed over and the second one taken; the
// code reported is then that product's, not the upgrade code.
INSTANTIATE_TEST_SUITE_P(
    Entries, DetectorCaseTest,
    ::testing::Values(
        DetectCase{"NoEntry", Json::object(), kNoRelated, "Tuner", "", false, "", "", ""},
        DetectCase{"Inno",
                   {{kList + "Tuner_is1", {{"DisplayVersion", "2.1.0"}, {"InstallLocation", "/opt/t/"}}}},
                   kNoRelated, "Tuner", "", true, "2.1.0", "/opt/t/", "Tuner"},
        DetectCase{"InnoKeyCaseDiffers",
                   {{kList + "TUNER_IS1", {{"DisplayVersion", "2.1.0"}, {"InstallLocation", "/opt/t/"}}}},
                   kNoRelated, "Tuner", "", true, "2.1.0", "/opt/t/", "Tuner"},
        DetectCase{"InstallPathWhenLocationIsEmpty",
                   {{kList + "Tuner_is1",
                     {{"DisplayVersion", "1.0"}, {"InstallLocation", ""}, {"InstallPath", "/opt/p/"}}}},
                   kNoRelated, "Tuner", "", true, "1.0", "/opt/p/", "Tuner"},
        DetectCase{"NoFolderIsInstalledWithEmptyLocation",
                   {{kList + "Tuner_is1", {{"DisplayVersion", "1.0"}}}}, kNoRelated, "Tuner", "",
                   true, "1.0", "", "Tuner"},
        DetectCase{"KeyWithoutDisplayVersionIsNoEntry",
                   {{kList + "Tuner_is1", {{"displayversion", "1.0"}, {"InstallLocation", "/x/"}}}},
                   kNoRelated, "Tuner", "", false, "", "", ""},
        DetectCase{"InstallShield",
                   {{kList + "InstallShield_" + kUpgrade.toStdString(),
                     {{"DisplayVersion", "3.1.0"}, {"InstallLocation", "/opt/c/"}}}},
                   kNoRelated, "Colour", kUpgradeCode, true, "3.1.0", "/opt/c/",
                   kUpgradeCode},
        DetectCase{"RelatedProduct",
                   {{kList + kProduct + ".msq", {{"DisplayVersion", "3.2.0"}, {"InstallPath", "/opt/r/"}}}},
                   {{kUpgrade.toStdString(), {"{00000000-0000-0000-0000-000000000000}", kProduct}}},
                   "Colour", kUpgradeCode, true, "3.2.0", "/opt/r/",
                   kProductCode},
        DetectCase{"RelatedProductWithoutEntry", Json::object(),
                   {{kUpgrade.toStdString(), {kProduct}}}, "Colour", kUpgradeCode,
                   false, "", "", ""}),
    caseName);

TEST_F(DetectorTest, OutputEndingInCrLfLeavesAnEmptyLastPartThatIsNoEntry) {
  // The query prints "{product}\r\n": the parts are the product and "".
  platform::testing::ScopedDesk desk(
      Json{{"registry", {{kList + "Unrelated.msq", {{"DisplayVersion", "9.9"}}}}},
           {"installer", {{"relatedProducts", {{kUpgrade.toStdString(), {kProduct}}}}}}});
  // The desk has an entry ending in ".msq", which is all that an empty part and the ending would
  // make up. It must not be taken for a match.
  detector.detectByProductCode("Colour");
  detector.detectByInstallShieldProductCode(kUpgrade);
  EXPECT_FALSE(detector.isInstalled());
  // Shows that the query really ran, so the miss comes from reading its output.
  EXPECT_EQ(installerQueries(), 1);
}

// The code becomes part of a command, so anything that is not exactly one braced GUID has to be
// turned down before the query starts.
TEST_F(DetectorTest, OnlyABracedGuidAsAWholeIsQueried) {
  platform::testing::ScopedDesk desk(
      Json{{"installer", {{"relatedProducts", {{kUpgrade.toStdString(), {kProduct}}}}}}});
  // Each code misses the form in its own way: no GUID, no braces, text after it, text before it, a
  // line feed at the end, a G among the hex digits, and nothing at all. The line feed matters
  // because a "$" in a regular expression also matches just before a final one.
  for (const QString& code : QStringList{"not-a-guid", "3F2504E0-4F89-11D3-9A0C-0305E82C3301",
        kUpgrade + "'; Remove-Item C:\\ -Recurse; '", "x" + kUpgrade, kUpgrade + "\n",
        "{3F2504E0-4F89-11D3-9A0C-0305E82C330G}", ""}) {
    detector.detectByInstallShieldProductCode(code);
    EXPECT_FALSE(detector.isInstalled()) << code.toStdString();
  }
  // isInstalled() would be false after a fruitless query as well; only the journal shows that none
  // was made.
  EXPECT_EQ(installerQueries(), 0);
  // Lower-case hex digits are a valid form and do reach the query.
  detector.detectByInstallShieldProductCode(kUpgrade.toLower());
  EXPECT_EQ(installerQueries(), 1);
}

// Only detectByProductCode() starts afresh. A caller that reuses the detector for another
// application has to begin with it, or the earlier find still shows.
TEST_F(DetectorTest, InstallShieldLookupDoesNotResetAnEarlierFind) {
  platform::testing::ScopedDesk desk(
      Json{{"registry", {{kList + "Tuner_is1", {{"DisplayVersion", "1.0"}, {"InstallLocation", "/t/"}}}}}});
  detector.detectByProductCode("Tuner");
  detector.detectByInstallShieldProductCode(kUpgrade);
  EXPECT_TRUE(detector.isInstalled());
  EXPECT_EQ(detector.getProductCode(), "Tuner");
}

TEST_F(DetectorTest, EmptyInstallFolderIsLogged) {
  platform::testing::ScopedDesk desk(
      Json{{"registry", {{kList + "Tuner_is1", {{"DisplayVersion", "1.0"}}}}}});
  // Opened before the detection, since it has to be listening when the line is written; the text
  // must match the message letter for letter.
  LogCapture log;
  detector.detectByProductCode("Tuner");
  EXPECT_TRUE(log.has("Install localtion is empty"));
}

// The key holds a valid entry, so only the failure to open it can lead to this result.
TEST_F(DetectorTest, UnreadableKeyCountsAsNotInstalled) {
  platform::testing::ScopedDesk desk(
      Json{{"registry", {{kList + "Tuner_is1", {{"DisplayVersion", "1.0"}}}}},
           {"registryFaults", {{"failOpen", {kList + "Tuner_is1"}}}}});
  detector.detectByProductCode("Tuner");
  EXPECT_FALSE(detector.isInstalled());
}

}  // namespace
