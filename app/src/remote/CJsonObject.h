#pragma once
// One JSON object reached by key paths (outermost key first). Every document
// the program reads or writes goes through it: catalogue documents, the local
// cache, "config.json" and the analytics bodies.
//
// Failures are results (false, empty text) plus one log line; nothing throws.
// No lock: one thread at a time per instance. Shared by std::shared_ptr.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

using CJsonKeyPath = std::vector<QString>;

class CJsonObject {
 public:
  CJsonObject();
  virtual ~CJsonObject();

  // Replaces the held object by the document's top-level object (an array
  // document gives an empty object). On a parse error the held object stays
  // and the result is false.
  virtual bool parseFromText(const QByteArray& kText);
  // The held object as an indented document.
  virtual QByteArray toJson();
  // Stores the value under the path; intermediate members that are not
  // objects become objects. An empty path changes nothing.
  virtual void setValue(const CJsonKeyPath& kKeyPath, const QVariant& kValue);
  // True when the last key exists: kValue gets the member (arrays as lists,
  // objects as maps, whole numbers as qint64). Otherwise kValue gets the
  // default, an information line is logged and the result is false.
  virtual bool getValue(const CJsonKeyPath& kKeyPath, QVariant& kValue,
                        const QVariant& kDefaultValue);
  // The member as text; empty when missing.
  virtual QString getString(const CJsonKeyPath& kKeyPath);
  virtual QStringList getKeys();

  // The elements of a JSON array (as getValue hands it out) that are texts,
  // numbers or booleans, as texts; other elements are skipped.
  static QStringList scalarTexts(const QVariantList& kList);
  virtual void clear();
  // Whether the last key of the path exists; logs nothing.
  virtual bool contains(const CJsonKeyPath& kKeyPath);

 private:
  QJsonObject object_;
};
