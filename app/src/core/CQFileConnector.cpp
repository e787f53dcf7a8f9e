#include "core/CQFileConnector.h"

CQFileConnector::CQFileConnector() = default;

CQFileConnector::~CQFileConnector() {
  if (file_.isOpen()) {
    file_.close();
  }
}

bool CQFileConnector::openWriteOnly() { return file_.open(QIODevice::WriteOnly); }
bool CQFileConnector::openReadOnly() { return file_.open(QIODevice::ReadOnly); }
bool CQFileConnector::isOpen() { return file_.isOpen(); }
qint64 CQFileConnector::write(const QByteArray& data) { return file_.write(data); }
qint64 CQFileConnector::write(const char* data, qint64 length) { return file_.write(data, length); }
void CQFileConnector::close() { file_.close(); }
bool CQFileConnector::flush() { return file_.flush(); }
bool CQFileConnector::exists(const QString& path) { return QFile::exists(path); }
void CQFileConnector::setFileName(const QString& name) { file_.setFileName(name); }
QString CQFileConnector::fileName() { return file_.fileName(); }
bool CQFileConnector::remove() { return file_.remove(); }
bool CQFileConnector::resize(qint64 size) { return file_.resize(size); }
QByteArray CQFileConnector::readAll() { return file_.readAll(); }
