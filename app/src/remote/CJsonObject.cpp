/*
 * Holds one QJsonObject and resolves key paths in it. QJsonObject is a value type, so a nested
 * member is edited as a copy: setInto changes the copy and puts it back level by level up to the
 * root. Reads need no way back, so getValue and contains share the plain walk in parentOf and look
 * up the last key themselves.
 */
#include "remote/CJsonObject.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

// Walks every key but the last; a missing or non-object member gives an
// empty object, so the walk never fails half-way.
QJsonObject parentOf(const QJsonObject& root, const CJsonKeyPath& path) {
  QJsonObject current = root;
  // Written as i + 1 < size because size() - 1 would wrap around for an empty path.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    current = current.value(path[i]).toObject();
  }
  return current;
}

// Needs index < path.size(), which setValue ensures by turning away an empty path. For {"a", "b"}
// and 1 on an empty root, index 0 takes an empty child for "a", index 1 inserts "b", and the way
// back stores {"b": 1} under "a". Other members on the way are kept.
QJsonObject setInto(QJsonObject object, const CJsonKeyPath& path, size_t index,
                    const QJsonValue& value) {
  if (index + 1 == path.size()) {
    object.insert(path[index], value);
    return object;
  }
  const QJsonObject child = object.value(path[index]).toObject();
  object.insert(path[index], setInto(child, path, index + 1, value));
  return object;
}

}  // namespace

CJsonObject::CJsonObject() = default;

CJsonObject::~CJsonObject() = default;

bool CJsonObject::parseFromText(const QByteArray& kText) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(kText, &error);
  if (error.error != QJsonParseError::NoError) {
    qWarning() << "[ CJsonObject::parseFromText ]"
               << "Failed to parse JSON: " << error.errorString();
    return false;
  }
  object_ = document.isObject() ? document.object() : QJsonObject();
  return true;
}

QByteArray CJsonObject::toJson() { return QJsonDocument(object_).toJson(QJsonDocument::Indented); }

void CJsonObject::setValue(const CJsonKeyPath& kKeyPath, const QVariant& kValue) {
  if (kKeyPath.empty()) return;
  object_ = setInto(object_, kKeyPath, 0, QJsonValue::fromVariant(kValue));
}

bool CJsonObject::getValue(const CJsonKeyPath& kKeyPath, QVariant& kValue,
                           const QVariant& kDefaultValue) {
  if (!kKeyPath.empty()) {
    const QJsonObject parent = parentOf(object_, kKeyPath);
    // The iterator tells a missing member from one that holds null: the null member is found and
    // gives true.
    const auto found = parent.constFind(kKeyPath.back());
    if (found != parent.constEnd()) {
      kValue = found.value().toVariant();
      return true;
    }
  }
  kValue = kDefaultValue;
  qInfo() << "[ CJsonObject::getValue ]"
          << "No such key in JSON object: " << kKeyPath;
  return false;
}

QString CJsonObject::getString(const CJsonKeyPath& kKeyPath) {
  QVariant value;
  // A missing key, an array and an object all end as empty text; contains can tell the first from
  // the others.
  getValue(kKeyPath, value, QVariant());
  return value.toString();
}

QStringList CJsonObject::getKeys() { return object_.keys(); }

void CJsonObject::clear() { object_ = QJsonObject(); }

bool CJsonObject::contains(const CJsonKeyPath& kKeyPath) {
  if (kKeyPath.empty()) return false;
  return parentOf(object_, kKeyPath).contains(kKeyPath.back());
}

QStringList CJsonObject::scalarTexts(const QVariantList& kList) {
  QStringList texts;
  for (const QVariant& element : kList) {
    // Skipped elements leave no gap: ["a", null, 3] gives "a", "3", so positions need not match
    // the array.
    switch (element.metaType().id()) {
      case QMetaType::QString:
      case QMetaType::LongLong:
      case QMetaType::Int:
      case QMetaType::Double:
      case QMetaType::Bool:
        texts << element.toString();
        break;
      default:
        break;
    }
  }
  return texts;
}
