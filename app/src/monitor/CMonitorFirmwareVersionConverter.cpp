#include "monitor/CMonitorFirmwareVersionConverter.h"

namespace {

const QString kPrefixM = QStringLiteral("M");
const QString kPrefixV = QStringLiteral("V");
const QString kNoVersion = QStringLiteral("-");

bool containsAny(const QString& text, const QStringList& names) {
  for (const QString& name : names) {
    if (text.contains(name, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

const CMonitorFirmwareProductData& monitorFirmwareProductData() {
  // Models of the KW line. Matching is by containment, case ignored, so a
  // name here also covers its variants ("KW32U" covers "KW32U Pro").
  static const CMonitorFirmwareProductData data{
      // Office and entry models whose scaler reports no usable level.
      {QStringLiteral("KW19B"), QStringLiteral("KW20B"), QStringLiteral("KW22M"),
       QStringLiteral("KW24B"), QStringLiteral("KW24F"), QStringLiteral("KW24V"),
       QStringLiteral("KW25S"), QStringLiteral("KW27B"), QStringLiteral("KW27F"),
       QStringLiteral("KW27S"), QStringLiteral("KW32B")},
      // UHD and ultra-wide models whose versions are published as "Vnnn".
      {QStringLiteral("KW27U"), QStringLiteral("KW28U"), QStringLiteral("KW32U"),
       QStringLiteral("KW34W"), QStringLiteral("KW38W"), QStringLiteral("KW43U"),
       QStringLiteral("KW45W"), QStringLiteral("KW49W"), QStringLiteral("KW55U")},
      // The one model whose firmware byte is binary-coded decimal.
      QStringLiteral("KW25QD"),
  };
  return data;
}

QString CMonitorFirmwareVersionConverter::convert(int raw, const QString& modelName) {
  const CMonitorFirmwareProductData& data = monitorFirmwareProductData();
  if (containsAny(modelName, data.unversionedModels)) return kNoVersion;

  QString prefix = containsAny(modelName, data.vPrefixModels) ? kPrefixV : kPrefixM;
  if (raw == 0) return kNoVersion;

  const unsigned value = static_cast<unsigned>(raw);
  int number = static_cast<int>((value >> 8) & 0xFFu);
  if (modelName == data.decimalCodedModel) {
    number = ((number >> 4) & 0x0F) * 10 + (number & 0x0F);
  }
  const unsigned prefixCode = (value >> 16) & 0xFFu;
  if (prefixCode != 0) prefix = QString(QChar(static_cast<char16_t>(prefixCode)));

  return prefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}
