// Firmware-version and model-name converters.

#include <gtest/gtest.h>

#include <string>

#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorModelNameConverter.h"

namespace {

struct FirmwareCase {
  const char* what;
  // Bits 8 to 15 carry the version number and bits 16 to 23 may carry the letter shown before it;
  // the lowest byte is ignored.
  int raw;
  const char* model;
  const char* expected;
};

// GoogleTest finds this by argument type and prints the label; without it a failing case would
// show as raw bytes.
void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.what; }

class MonitorFirmwareVersionConverter : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(MonitorFirmwareVersionConverter, Converts) {
  const FirmwareCase& c = GetParam();
  CMonitorFirmwareVersionConverter converter;
  EXPECT_EQ(converter.convert(c.raw, QString::fromUtf8(c.model)).toStdString(), c.expected)
      << c.what;
}

// In 0x1500 the version byte is 0x15: 21 as a binary number, but 15 when its hex digits are read
// as decimal, as for KW25QD. In 0x560F00 the byte 0x56 is the letter V, giving V015. The value
// -0xFFFF01 is 0xFF0000FF in 32 bits: it is not zero, yet its version byte is, so the result is
// M000 and not a dash.
INSTANTIATE_TEST_SUITE_P(
    Examples, MonitorFirmwareVersionConverter,
    ::testing::Values(
        FirmwareCase{"plain model, level 15", 0x0F00, "KW27Q", "M015"},
        FirmwareCase{"low byte takes no part", 0x0105, "KW27Q", "M001"},
        FirmwareCase{"zero is no version", 0, "KW27Q", "-"},
        FirmwareCase{"decimal-coded model reads digits", 0x1500, "KW25QD", "M015"},
        FirmwareCase{"same value elsewhere is binary", 0x1500, "KW27Q", "M021"},
        FirmwareCase{"decimal-coded match counts case", 0x1500, "kw25qd", "M021"},
        FirmwareCase{"prefix byte V", 0x560F00, "KW27Q", "V015"},
        FirmwareCase{"prefix byte wins over V list", 0x4D0F00, "KW32U", "M015"},
        FirmwareCase{"V list model", 0x0F00, "KW32U", "V015"},
        FirmwareCase{"V list, case ignored", 0x0F00, "kw32u pro", "V015"},
        FirmwareCase{"V list, zero", 0, "KW32U", "-"},
        FirmwareCase{"sample desk value of B", 0x560F00, "KW32U", "V015"},
        FirmwareCase{"unversioned model", 0x0F00, "KW24F", "-"},
        FirmwareCase{"unversioned inside a longer name", 0x560F00, "Gaming kw27s-x", "-"},
        FirmwareCase{"three digits kept", 0xFF00, "KW27Q", "M255"},
        FirmwareCase{"negative raw uses its bytes", -0xFFFF01, "KW27Q", "M000"}),
    [](const ::testing::TestParamInfo<FirmwareCase>& info) {
      // Test names may hold only letters, digits and underscores, so the index is used instead of
      // the label.
      return "case" + std::to_string(info.index);
    });

struct NameCase {
  const char* in;
  const char* out;
};

// The quotes make the empty input visible in a failure message.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }

class MonitorModelNameConverter : public ::testing::TestWithParam<NameCase> {};

TEST_P(MonitorModelNameConverter, RemovesSeries) {
  CMonitorModelNameConverter converter;
  EXPECT_EQ(converter.convert(QString::fromUtf8(GetParam().in)).toStdString(), GetParam().out);
}

// The word goes together with the space before it, in any letter case and at every place: "KW
// Series 27 Series" becomes "KW 27". Without a space before it, as in KW27QSeries, it stays.
INSTANTIATE_TEST_SUITE_P(Examples, MonitorModelNameConverter,
                         ::testing::Values(NameCase{"KW27Q Series", "KW27Q"},
                                           NameCase{"KW27Q series", "KW27Q"},
                                           NameCase{"KW27Q SERIES", "KW27Q"},
                                           NameCase{"KW27Q", "KW27Q"},
                                           NameCase{"KW Series 27 Series", "KW 27"},
                                           NameCase{"KW27QSeries", "KW27QSeries"},
                                           NameCase{"", ""}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(MonitorFirmwareProductData, SampleModelsSitWhereTheCatalogueExpects) {
  const CMonitorFirmwareProductData& data = monitorFirmwareProductData();
  EXPECT_EQ(data.unversionedModels.size(), 11);
  EXPECT_EQ(data.vPrefixModels.size(), 9);
  EXPECT_TRUE(data.vPrefixModels.contains(QStringLiteral("KW32U")));
  for (const QString& name : data.unversionedModels + data.vPrefixModels) {
    // The search runs this way round because the converter looks for a listed name inside the
    // model name. An entry such as KW27 would therefore also catch KW27Q.
    EXPECT_FALSE(QStringLiteral("KW27Q").contains(name, Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_FALSE(data.decimalCodedModel.contains(name, Qt::CaseInsensitive)) << name.toStdString();
  }
}

}  // namespace
