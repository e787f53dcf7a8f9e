#pragma once
// "applicationList.json" <-> the list of application names. Stateless.
//
// Names become URL path segments and cache folder names, so only a single
// safe path segment is accepted (see isSafeApplicationName); any other name
// is dropped with a warning.

#include <QString>
#include <QStringList>

#include <memory>

class CJsonObject;

class CApplicationListDataHandler {
 public:
  virtual ~CApplicationListDataHandler();

  // The names of "applicationList", in order (numbers and booleans as text,
  // other elements skipped, duplicates kept). Empty (logged) when the key is
  // missing or not an array.
  virtual QStringList getApplicationNameListFromJson(
      const std::shared_ptr<CJsonObject>& kJsonObject);
  // Clears the object and sets "applicationList" to the names.
  virtual void setApplicationNameListToJson(const QStringList& kNames,
                                            const std::shared_ptr<CJsonObject>& kJsonObject);
};

// True for a non-empty name that is one path segment: no "/" or "\", not "."
// or "..", no control characters.
bool isSafeApplicationName(const QString& kName);
