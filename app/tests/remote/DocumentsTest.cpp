// CJsonObject, the catalogue document handlers and the server addresses.
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "LogCapture.h"
#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteInfo.h"

namespace {

// Uses EXPECT because ASSERT needs a function returning void. The object is returned even if
// parsing failed, so callers never get a null pointer.
std::shared_ptr<CJsonObject> parsed(const char* text) {
  auto json = std::make_shared<CJsonObject>();
  EXPECT_TRUE(json->parseFromText(text)) << text;
  return json;
}

// Goes through the serialised text, so tests check what would be written out and not what
// CJsonObject's own getters report.
QJsonObject asObject(CJsonObject& json) { return QJsonDocument::fromJson(json.toJson()).object(); }

TEST(CJsonObjectTest, WalkThroughNonObjectGivesDefault) {
  LogCapture log;
  auto json = parsed(R"({"a": 5})");
  QVariant value;
  // "a" holds a number, so the path cannot go on to "b". The call reports false and still fills
  // the value with the given default.
  EXPECT_FALSE(json->getValue({"a", "b"}, value, QStringLiteral("fallback")));
  EXPECT_EQ(value.toString(), "fallback");
  // The log names the whole path that was asked for, not just the key where the walk stopped.
  EXPECT_TRUE(log.has(R"(No such key in JSON object:  std::vector("a", "b"))"))
      << log.lines().join('\n').toStdString();
  EXPECT_FALSE(json->contains({"a", "b"}));
}

TEST(CJsonObjectTest, SetValueBuildsAndKeepsNestedObjects) {
  CJsonObject json;
  json.setValue({"a", "b", "c"}, QStringLiteral("text"));
  // The second write shares the parent "a" with the first and must add "d" beside "b" instead of
  // replacing the object.
  json.setValue({"a", "d"}, 3);
  const QJsonObject a = asObject(json).value("a").toObject();
  EXPECT_EQ(a.value("b").toObject().value("c").toString(), "text");
  EXPECT_EQ(a.value("d").toInt(), 3);
  EXPECT_EQ(json.getString({"a", "b", "c"}), "text");
}

TEST(CJsonObjectTest, SetValueReplacesNonObjectOnThePath) {
  auto json = parsed(R"({"a": 7})");
  // A value in the way of a path gives way: the 7 is lost and "a" becomes {"b": 1}.
  json->setValue({"a", "b"}, 1);
  EXPECT_EQ(asObject(*json).value("a").toObject().value("b").toInt(), 1);
}

TEST(CJsonObjectTest, ParseErrorKeepsPreviousObject) {
  LogCapture log;
  auto json = parsed(R"({"kept": true})");
  // A caller that reuses an object must look at the return value, since after a failure the old
  // content is still readable.
  EXPECT_FALSE(json->parseFromText("{not json"));
  EXPECT_TRUE(json->contains({"kept"}));
  EXPECT_TRUE(log.has("Failed to parse JSON:"));
}

TEST(CJsonObjectTest, TopLevelArrayParsesToEmptyObject) {
  auto json = parsed(R"({"x": 1})");
  // Valid JSON that is not an object counts as parsed, but the earlier "x" is gone and no keys are
  // left. Success therefore does not mean that any key is present.
  EXPECT_TRUE(json->parseFromText("[1, 2]"));
  EXPECT_TRUE(json->getKeys().isEmpty());
}

// The variant's type follows the JSON value: 600 gives LongLong, 600.5 gives Double and "600"
// stays a string. Handlers that convert values have to cope with each of these.
TEST(CJsonObjectTest, WholeNumbersAreInt64AndOthersDouble) {
  auto json = parsed(R"({"n": 600, "f": 600.5, "s": "600", "b": true})");
  QVariant v;
  json->getValue({"n"}, v, {});
  EXPECT_EQ(v.metaType().id(), QMetaType::LongLong);
  json->getValue({"f"}, v, {});
  EXPECT_EQ(v.metaType().id(), QMetaType::Double);
  json->getValue({"s"}, v, {});
  EXPECT_EQ(v.metaType().id(), QMetaType::QString);
  json->getValue({"b"}, v, {});
  EXPECT_EQ(v.metaType().id(), QMetaType::Bool);
}

// One row of the table. The type and supportAll values are compared only when parses is true; in
// failing rows they are placeholders. The warning must not be null, as its first character is
// read.
struct InfoCase {
  const char* name;
  const char* document;
  bool parses;
  int type;
  bool supportAll;
  const char* warning;  // expected warning, "" for none
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// InfoCase. Without it, failures would print the raw bytes of the struct.
void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class ApplicationInfoTableTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ApplicationInfoTableTest, Parses) {
  const InfoCase& c = GetParam();
  LogCapture log;
  CApplicationDataHandler handler;
  CApplicationBasicProperties record;
  // The document has no say over the name: the handler must leave alone what the caller put there.
  record.name = "Kept";
  const bool ok = handler.ParseApplicationBasicPropertiesFromJson(parsed(c.document), record);
  EXPECT_EQ(ok, c.parses);
  EXPECT_EQ(record.displayName, "Tuner");  // texts are read before any failure
  EXPECT_EQ(record.name, "Kept");
  if (c.parses) {
    EXPECT_EQ(record.type, c.type);
    EXPECT_EQ(record.isSupportAllMonitors, c.supportAll);
  }
  // An empty text skips the log check. Otherwise exactly one line must hold both the warning mark
  // and the text, so a warning logged twice fails too.
  if (*c.warning) {
    EXPECT_EQ(log.count({"W:", c.warning}), 1) << log.lines().join('\n').toStdString();
  }
}

// What decides is whether the value's kind can be converted, not whether the result makes sense:
// "2" gives 2 and the word "two" passes with 0, while an object, an array or a missing key fails.
// In the same way the string "true" counts as a boolean.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationInfoTableTest,
    ::testing::Values(
        InfoCase{"complete", R"({"displayName":"Tuner","type":2,"isSupportAllMonitors":true})",
                 true, 2, true, ""},
        InfoCase{"missingType", R"({"displayName":"Tuner","isSupportAllMonitors":true})", false,
                 0, false, "Fail to convert type value to int"},
        InfoCase{"typeAsString", R"({"displayName":"Tuner","type":"2","isSupportAllMonitors":false})",
                 true, 2, false, ""},
        InfoCase{"typeAsWord", R"({"displayName":"Tuner","type":"two","isSupportAllMonitors":false})",
                 true, 0, false, ""},
        InfoCase{"typeAsObject", R"({"displayName":"Tuner","type":{},"isSupportAllMonitors":false})",
                 false, 0, false, "Fail to convert type value to int"},
        InfoCase{"typeAsArray", R"({"displayName":"Tuner","type":[1],"isSupportAllMonitors":false})",
                 false, 0, false, "Fail to convert type value to int"},
        InfoCase{"supportAllAsString", R"({"displayName":"Tuner","type":1,"isSupportAllMonitors":"true"})",
                 true, 1, true, ""},
        InfoCase{"supportAllMissing", R"({"displayName":"Tuner","type":1})", false, 1, false,
                 "Fail to convert isSupportAllMonitors value to boolean"},
        InfoCase{"unknownKeysIgnored",
                 R"({"displayName":"Tuner","type":3,"isSupportAllMonitors":false,"sha256":"ab","x":{"y":1}})",
                 true, 3, false, ""}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST(ApplicationDataHandlerTest, ForceUpdateVersionOnlyWhenPresent) {
  CApplicationDataHandler handler;
  CApplicationBasicProperties with;
  // The document has no displayName and still parses; only type and isSupportAllMonitors are
  // required.
  ASSERT_TRUE(handler.ParseApplicationBasicPropertiesFromJson(
      parsed(R"({"type":1,"isSupportAllMonitors":false,"forceUpdateVersion":"1.2.0"})"), with));
  EXPECT_EQ(with.forceUpdateVersion, "1.2.0");
  CApplicationBasicProperties without;
  // A missing key leaves the field as it was, so a record reused for another application would
  // keep the earlier forced version.
  without.forceUpdateVersion = "old";
  ASSERT_TRUE(handler.ParseApplicationBasicPropertiesFromJson(
      parsed(R"({"type":1,"isSupportAllMonitors":false})"), without));
  EXPECT_EQ(without.forceUpdateVersion, "old");
}

// The cached form is deliberately smaller than the record: some fields are blanked, some left out,
// and the rest must survive being written and read again.
TEST(ApplicationDataHandlerTest, WritesCachedFormRoundTrip) {
  CApplicationDataHandler handler;
  CApplicationBasicProperties record;
  record.displayName = "ColorSense";
  record.description = "Calibration";
  record.iconUrl = "file:///cache/ColorSense/app.ico";
  record.programFilePath = "C:\\ColorSense.exe";
  record.exeFileName = "ColorSense.exe";
  record.downloadUrl = "https://x/setup.exe";
  record.latestVersion = "3.1.0";
  record.type = 3;
  record.installShieldProductCode = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";
  record.productCode = "{P}";
  record.forceUpdateVersion = "3.0.0";
  record.name = "ColorSense";
  auto json = std::make_shared<CJsonObject>();
  handler.WriteApplicationBasicPropertiesToJson(record, json);
  const QJsonObject written = asObject(*json);
  // The version and download address are filled in the record but written as empty texts, so a
  // cached list does not carry them.
  EXPECT_EQ(written.value("latestVersion").toString(), "");
  EXPECT_EQ(written.value("downloadUrl").toString(), "");
  // These two keys are missing altogether, unlike the blanked ones above.
  EXPECT_FALSE(written.contains("forceUpdateVersion"));
  EXPECT_FALSE(written.contains("name"));
  // The required values keep their JSON types: type is a number and not a text,
  // isSupportAllMonitors a boolean.
  EXPECT_TRUE(written.value("type").isDouble());
  EXPECT_TRUE(written.value("isSupportAllMonitors").isBool());

  CApplicationBasicProperties back;
  // The cached form must satisfy the same required keys as the server's document, since one parser
  // reads both.
  ASSERT_TRUE(handler.ParseApplicationBasicPropertiesFromJson(json, back));
  EXPECT_EQ(back.displayName, record.displayName);
  EXPECT_EQ(back.iconUrl, record.iconUrl);
  EXPECT_EQ(back.installShieldProductCode, record.installShieldProductCode);
  EXPECT_EQ(back.type, 3);
  // The name is not in the document, so whoever loads a record has to supply it from elsewhere.
  EXPECT_TRUE(back.name.isEmpty());
}

// One row of the table. A document that cannot be read is expected to give an empty list, and the
// warning is what tells it from a list that really is empty.
struct ListCase {
  const char* name;
  const char* document;
  QStringList names;
  const char* warning;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ApplicationListTableTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ApplicationListTableTest, Reads) {
  const ListCase& c = GetParam();
  LogCapture log;
  CApplicationListDataHandler handler;
  EXPECT_EQ(handler.getApplicationNameListFromJson(parsed(c.document)), c.names);
  if (*c.warning) {
    EXPECT_EQ(log.count({"W:", c.warning}), 1) << log.lines().join('\n').toStdString();
  }
}

// Numbers and booleans become text (1 gives "1", true gives "true"), while an object is skipped
// without ending the list. Duplicates stay. Names end up as folder names and address segments, so
// those with slashes or backslashes, dot names, empty names and names with control characters are
// dropped; an inner space is fine, as "Tuner 2" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationListTableTest,
    ::testing::Values(
        ListCase{"mixedElements", R"({"applicationList":["a",1,{"o":1},"b",true]})",
                 {"a", "1", "b", "true"}, ""},
        ListCase{"duplicatesKept", R"({"applicationList":["a","a"]})", {"a", "a"}, ""},
        ListCase{"missingKey", R"({"error":"maintenance"})", {}, "Fail to get value from json"},
        ListCase{"notAList", R"({"applicationList":"a"})", {}, "Fail to convert value to list"},
        ListCase{"empty", R"({"applicationList":[]})", {}, ""},
        ListCase{"unsafeNamesDropped",
                 R"({"applicationList":["ok","../etc","a/b","a\\b","..",".","","tab\tname","Tuner 2"]})",
                 {"ok", "Tuner 2"}, ""}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(ApplicationListDataHandlerTest, UnsafeNameIsLogged) {
  LogCapture log;
  CApplicationListDataHandler handler;
  handler.getApplicationNameListFromJson(parsed(R"({"applicationList":["../x"]})"));
  // Dropping a name is not an error for the caller, so the log is the only trace of it.
  EXPECT_TRUE(log.has("Application name dropped"));
}

TEST(ApplicationListDataHandlerTest, SetClearsAndWritesList) {
  CApplicationListDataHandler handler;
  auto json = parsed(R"({"other": 1})");
  // The whole object is cleared before the list is written, so "other" disappears. Keys that
  // should stay must be set after this call.
  handler.setApplicationNameListToJson({"A", "B"}, json);
  EXPECT_EQ(json->getKeys(), QStringList{"applicationList"});
  EXPECT_EQ(handler.getApplicationNameListFromJson(json), (QStringList{"A", "B"}));
}

TEST(SupportMonitorHandlerTest, LowerCasesAndReportsFaults) {
  CApplicationSupportMonitorHandler handler;
  // The stale entry shows that the set is replaced and not added to, on success as well as on
  // failure.
  QSet<QString> models{"stale"};
  EXPECT_TRUE(handler.parseSupportMonitorsFromJson(
      parsed(R"({"supportMonitor":["ModelA","Model-B 27",5]})"), models));
  // Names are stored in lower case, so lookups have to lower theirs as well. The number 5 becomes
  // the text "5".
  EXPECT_EQ(models, (QSet<QString>{"modela", "model-b 27", "5"}));
  // An empty list is a valid answer and returns true; only a missing key or a value that is not a
  // list returns false.
  EXPECT_TRUE(handler.parseSupportMonitorsFromJson(parsed(R"({"supportMonitor":[]})"), models));
  EXPECT_TRUE(models.isEmpty());

  // Created only now, so it holds just the messages of the failing calls.
  LogCapture log;
  models = {"stale"};
  EXPECT_FALSE(handler.parseSupportMonitorsFromJson(parsed(R"({"models":[]})"), models));
  EXPECT_TRUE(models.isEmpty());
  EXPECT_TRUE(log.has("Fail to get support monitor in json"));
  EXPECT_FALSE(handler.parseSupportMonitorsFromJson(parsed(R"({"supportMonitor":{}})"), models));
  EXPECT_TRUE(log.has("Fail to convert value to list"));
}

TEST(CRemoteInfoTest, DefaultRootOfficialChannel) {
  CRemoteInfo info;
  const QString root = CRemoteInfo::kDefaultRootUrl;
  EXPECT_EQ(info.getApplicationListUrl(), root + "/official/windows/applicationList.json");
  // The explore content is shared across platforms: its path has no "windows" part, unlike the
  // others.
  EXPECT_EQ(info.getExploreContentUrl(), root + "/official/explore/exploreContent.json");
  EXPECT_EQ(info.getSoftwareUpdateInfoUrl(), root + "/official/windows/softwareUpdateInfo.json");
  EXPECT_EQ(info.getApplicationInfoUrl("GameBoost"),
            root + "/official/windows/GameBoost/applicationInfo.json");
  EXPECT_EQ(info.getSupportMonitorUrl("GameBoost"),
            root + "/official/windows/GameBoost/supportMonitor.json");
}

TEST(CRemoteInfoTest, TestModeThenReplacementRoot) {
  CRemoteInfo info;
  // Both settings come before the first address is asked for; the next test shows what happens
  // otherwise.
  info.setTestMode(true);
  info.setRootUrl("https://127.0.0.1:8443");
  EXPECT_EQ(info.getApplicationListUrl(), "https://127.0.0.1:8443/test/windows/applicationList.json");
  EXPECT_EQ(info.getExploreContentUrl(), "https://127.0.0.1:8443/test/explore/exploreContent.json");
}

TEST(CRemoteInfoTest, TestModeAfterFirstAddressKeepsOfficial) {
  CRemoteInfo info;
  // Asking for the list address fixes it: the later switch to test mode does not change it. Each
  // address is fixed separately, so the explore address, first asked for afterwards, uses the test
  // channel.
  info.getApplicationListUrl();
  info.setTestMode(true);
  EXPECT_TRUE(info.getApplicationListUrl().contains("/official/"));
  EXPECT_TRUE(info.getExploreContentUrl().contains("/test/"));  // built on its own first use
}

TEST(CRemoteInfoTest, RootWithTrailingSlashIsUsedAsConfigured) {
  CRemoteInfo info;
  info.setRootUrl("https://host/");
  // The root is joined as it stands, so its trailing slash and the path's leading one both remain.
  EXPECT_EQ(info.getApplicationListUrl(), "https://host//official/windows/applicationList.json");
}

TEST(CRemoteInfoTest, NamesArePercentEncodedAsOneSegment) {
  CRemoteInfo info;
  info.setRootUrl("https://host");
  // The space becomes %20, the question mark %3F and the hash %23. Unescaped, the last two would
  // start a query or a fragment and cut the path short.
  EXPECT_EQ(info.getApplicationInfoUrl("Tuner 2?#"),
            "https://host/official/windows/Tuner%202%3F%23/applicationInfo.json");
}

}  // namespace

namespace {

// Every sample document cut at every length and with bytes changed (fixed
// seed): parsing and reading never crash and a failure leaves neutral values.
TEST(DocumentRobustnessTest, DamagedDocumentsGiveNeutralResults) {
  QStringList documents;
  // CATALOGUE_TREE has to be a string literal defined by the build, since QStringLiteral accepts
  // nothing else.
  QDirIterator it(QStringLiteral(CATALOGUE_TREE), {"*.json"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) documents << it.next();
  // A wrong directory would give no documents, and the loops below would then pass without testing
  // anything.
  ASSERT_GE(documents.size(), 10);
  LogCapture quiet;  // the damaged documents log a lot
  // The standard fixes the sequence of mt19937 for a given seed, so the random numbers are the
  // same in every run.
  std::mt19937 random(20261231);
  CApplicationDataHandler data;
  CApplicationListDataHandler list;
  CApplicationSupportMonitorHandler models;
  // Hides the parsed() helper inside this test; it counts the variants that were still valid JSON.
  int parsed = 0;
  for (const QString& path : documents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    std::vector<QByteArray> variants;
    // Cuts in steps of seven bytes, starting with the empty text: a document of 20 bytes gives
    // lengths 0, 7 and 14.
    for (int cut = 0; cut < original.size(); cut += 7) variants.push_back(original.left(cut));
    // Each of the 200 copies starts from the original, so damage does not add up. At most three
    // bytes differ, since a position can be drawn twice or a byte replaced by itself.
    for (int i = 0; i < 200; ++i) {
      QByteArray changed = original;
      for (int n = 0; n < 3; ++n) {
        // Needs a document that is not empty, because the position is taken modulo its size.
        changed[random() % changed.size()] = static_cast<char>(random() % 256);
      }
      variants.push_back(changed);
    }
    for (const QByteArray& text : variants) {
      auto json = std::make_shared<CJsonObject>();
      // Most handlers' input has passed this check in practice too, so only texts that still parse
      // go on.
      if (!json->parseFromText(text)) continue;
      ++parsed;
      CApplicationBasicProperties record;
      // The results are ignored here: missing keys and changed types are expected, and the calls
      // only have to return.
      data.ParseApplicationBasicPropertiesFromJson(json, record);
      list.getApplicationNameListFromJson(json);
      QSet<QString> set;
      models.parseSupportMonitorsFromJson(json, set);
      QVariant value;
      // Walks three levels down through whatever the damage left there, including values that are
      // not objects.
      json->getValue({"posts", "x", "y"}, value, QVariant());
    }
  }
  // Makes sure that at least one variant got past the parser, so the handlers were really
  // exercised.
  EXPECT_GT(parsed, 0);
}

}  // namespace
