// libFuzzer target: any bytes as a catalogue document.
#include <QByteArray>
#include <QSet>
#include <QtGlobal>

#include <memory>

#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"

// Feeds one input to the JSON parser and, if it parses, passes the result through each document
// handler in turn. The record read from the document is then written back into the same object and
// serialized, so the writing side also runs on values taken from the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initializer runs once per process, so the message handler that discards Qt's log
  // output is installed on the first input only.
  static const bool quiet = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return true;
  }();
  (void)quiet;
  auto json = std::make_shared<CJsonObject>();
  if (!json->parseFromText(QByteArray(reinterpret_cast<const char*>(data), int(size)))) return 0;
  CApplicationBasicProperties record;
  CApplicationDataHandler().ParseApplicationBasicPropertiesFromJson(json, record);
  CApplicationListDataHandler().getApplicationNameListFromJson(json);
  QSet<QString> models;
  CApplicationSupportMonitorHandler().parseSupportMonitorsFromJson(json, models);
  CApplicationDataHandler().WriteApplicationBasicPropertiesToJson(record, json);
  json->toJson();
  return 0;
}
